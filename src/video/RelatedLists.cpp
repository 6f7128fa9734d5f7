/*
 * Filters records by id through one template that copies the entries whose id differs from the
 * item's, so the caller's list stays as it was.
 */
#include "video/RelatedLists.h"

#include "api/LiveStreams.h"
#include "api/Media.h"

namespace {
template <typename T>
QList<T> withoutId(const QList<T> &list, qint64 id)
{
    QList<T> out;
    // Room for the whole list, since perhaps no entry matches.
    out.reserve(list.size());
    for (const T &entry : list) {
        if (entry.id != id)
            out.append(entry);
    }
    return out;
}
} // namespace

namespace Utility {
QList<Media> removeCurrentMediaFromList(const QList<Media> &list, const Media &item)
{
    return withoutId(list, item.id);
}

QList<LiveStreams> removeCurrentLiveStreamsFromList(const QList<LiveStreams> &list, const LiveStreams &item)
{
    return withoutId(list, item.id);
}
} // namespace Utility
