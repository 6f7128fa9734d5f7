#pragma once

#include <QtCore/qcontainerfwd.h>

struct Media;
struct LiveStreams;

namespace Utility {
// The list without the entries whose id equals the item's, order kept.
QList<Media> removeCurrentMediaFromList(const QList<Media> &list, const Media &item);
QList<LiveStreams> removeCurrentLiveStreamsFromList(const QList<LiveStreams> &list, const LiveStreams &item);
} // namespace Utility
