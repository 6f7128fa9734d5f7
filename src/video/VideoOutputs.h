#pragma once

class QObject;
class VideoOutput;

// The platform's video output. Qt Multimedia lives in the media module, loaded
// with the first video, so a start that plays nothing never maps its libraries.
namespace VideoOutputs {
using Maker = VideoOutput *(*)(QObject *parent);
// Called by the media module as it loads (or as a test links it in).
void provide(Maker maker);
// Without the module, an output that says the video cannot be played.
VideoOutput *make(QObject *parent);
} // namespace VideoOutputs
