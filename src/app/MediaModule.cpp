// The media module's entry: the outputs over GStreamer and Qt Multimedia hand
// their makers to the core as this file's objects load (dlopen, or linked in).
#include "player/AudioOutputs.h"
#include "player/GstAudioOutput.h"
#include "player/QtAudioOutput.h"
#include "video/QtVideoOutput.h"
#include "video/VideoOutputs.h"

namespace {

AudioOutput *makeAudio(bool qtMultimedia, QObject *parent)
{
    if (qtMultimedia)
        return new QtAudioOutput(parent);
    // The GStreamer output checks its elements on the first play and falls back by itself.
    return new GstAudioOutput(parent);
}

VideoOutput *makeVideo(QObject *parent)
{
    return new QtVideoOutput(parent);
}

const bool provided = [] {
    AudioOutputs::provide(&makeAudio);
    VideoOutputs::provide(&makeVideo);
    return true;
}();

} // namespace
