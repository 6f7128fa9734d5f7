#pragma once

#include <QtGlobal>

// Events of the local library on the process-wide event bus.

// A download started from a playlist's screen has finished.
struct OnPlaylistItemDownloaded
{
    qint64 playlistId = 0;
};

// An item was removed from a playlist.
struct OnPlaylistMediaDeleted
{
};
