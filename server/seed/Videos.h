#pragma once

#include "Songbook.h"

#include <QString>

#include <cstdint>

namespace tvs::seed {

struct VideoResult
{
    QString stream;   // stored address ("/media/..."), or the YouTube id
    QString download; // "" when the item is not offered for download
    int durationMs = 0;
    bool made = false;  // generated now (not already on disk)
    QString keepPrefix; // media-relative file or folder this item owns
};

// Makes the files of one video item when they are missing.
bool makeVideo(const VideoEntry &entry, uint32_t color, VideoResult *out, QString *error);
// The recorded loop a live channel replays (media/live/<id>/loop.m3u8 and segments).
bool makeLiveLoop(const LiveEntry &entry, uint32_t color, bool *made, QString *error);

} // namespace tvs::seed
