#include "player/AudioOutputs.h"

#include "player/GstAudioOutput.h"
#include "player/QtAudioOutput.h"
#include "shell/Logging.h"
#include "shell/Preferences.h"

AudioOutput *AudioOutputs::make(Preferences *preferences, QObject *parent)
{
    // The environment (TONVELA_AUDIO_OUTPUT) overrides the preference, as for the deployment settings.
    QString chosen = qEnvironmentVariable("TONVELA_AUDIO_OUTPUT").trimmed().toLower();
    if (chosen.isEmpty() && preferences)
        chosen = preferences->getString(preferenceKey).value_or(QString()).trimmed().toLower();
    if (chosen == u"qt") {
        qCInfo(lcPlayer) << "audio output = Qt Multimedia (chosen)";
        return new QtAudioOutput(parent);
    }
    // The GStreamer output checks its elements on the first play and falls back by itself.
    return new GstAudioOutput(parent);
}
