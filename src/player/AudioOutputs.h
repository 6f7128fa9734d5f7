#pragma once

#include <QLatin1String>

class AudioOutput;
class Preferences;
class QObject;

// Which audio output the program plays through: the GStreamer output (local key
// shift, tempo, loops) unless TONVELA_AUDIO_OUTPUT or the preference names Qt Multimedia.
// Both live in the media module, loaded with the first track.
namespace AudioOutputs {
// Preference: "gstreamer" (default) or "qt".
inline constexpr QLatin1String preferenceKey{"audio_output"};
using Maker = AudioOutput *(*)(bool qtMultimedia, QObject *parent);
// Called by the media module as it loads (or as a test links it in).
void provide(Maker maker);
// The output itself when the module is linked in; else one that loads the module
// when a track is first opened (and, without it, never starts, as for a failed source).
AudioOutput *make(Preferences *preferences, QObject *parent);
} // namespace AudioOutputs
