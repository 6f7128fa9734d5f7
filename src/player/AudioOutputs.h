#pragma once

#include <QLatin1String>

class AudioOutput;
class Preferences;
class QObject;

// Which audio output the program plays through: the GStreamer output (local key
// shift, tempo, loops) unless TONVELA_AUDIO_OUTPUT or the preference names Qt Multimedia.
namespace AudioOutputs {
// Preference: "gstreamer" (default) or "qt".
inline constexpr QLatin1String preferenceKey{"audio_output"};
AudioOutput *make(Preferences *preferences, QObject *parent);
} // namespace AudioOutputs
