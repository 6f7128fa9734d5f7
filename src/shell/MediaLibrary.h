#pragma once

// The media module (libtonvela_media.so, beside the program): the audio and
// video outputs over GStreamer and Qt Multimedia, with those libraries. Loaded
// on the first track or video, not at start.
namespace MediaLibrary {
// Loads it once; true when it loaded. A failure is logged once.
bool load();
} // namespace MediaLibrary
