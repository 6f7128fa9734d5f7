/*
 * Splits the broadcasts passed to the screen into the one being shown and the rest. Both the route
 * arguments and a tap on a related row end in show(), which rebuilds the related list and tells
 * the base class what to display.
 */
#include "video/LiveTVPlayerState.h"

#include "video/RelatedLists.h"

LiveTVPlayerState::LiveTVPlayerState(QObject *parent) : VideoScreenState(parent) {}

QString LiveTVPlayerState::videoAreaFor(const QString &type)
{
    if (type == QLatin1String("m3u8") || type == QLatin1String("rtmp"))
        return QStringLiteral("output");
    if (type == QLatin1String("youtube"))
        return QStringLiteral("youtube");
    return QStringLiteral("none");
}

void LiveTVPlayerState::readArguments(const QVariant &item, const QVariantList &list)
{
    m_routeList.clear();
    for (const QVariant &v : list) {
        // Values of other types are skipped.
        if (v.canConvert<LiveStreams>())
            m_routeList.append(v.value<LiveStreams>());
    }
    // An item of another type yields a default-constructed entry.
    show(item.value<LiveStreams>());
}

void LiveTVPlayerState::playVideoItem(int row)
{
    if (row < 0 || row >= m_relatedItems.size())
        return;
    // A copy: the related list is rebuilt while the entry is read.
    show(LiveStreams(m_relatedItems.at(row)));
}

void LiveTVPlayerState::show(const LiveStreams &entry)
{
    // Built from the whole route list each time, so the entry shown before can return to the
    // related ones.
    m_relatedItems = Utility::removeCurrentLiveStreamsFromList(m_routeList, entry);
    m_current = entry;
    const QString area = videoAreaFor(entry.type);
    const QUrl source(entry.source, QUrl::StrictMode);
    // Both fields above are already updated when this runs. At most one of the two sources is
    // filled: the URL for "output", the raw text for "youtube", neither for "none".
    showEntry(area, area == QLatin1String("output") ? source : QUrl(),
              area == QLatin1String("youtube") ? entry.source : QString());
}

QVariantList LiveTVPlayerState::relatedItemsForQml() const
{
    QVariantList out;
    out.reserve(m_relatedItems.size());
    for (const LiveStreams &s : m_relatedItems)
        out.append(QVariant::fromValue(s));
    return out;
}
