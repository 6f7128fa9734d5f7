/*
 * Turns a route's Media record and list into what the player screen shows. Route arguments and a
 * pick from the related list both end in show(), which rebuilds the related list, chooses the
 * video area from the record's type and passes a source or a YouTube id to the base class. The
 * route's list is kept whole, as each change of entry filters it anew.
 */
#include "video/VideoPlayerState.h"

#include "video/RelatedLists.h"

#include <QDir>
#include <QStandardPaths>

VideoPlayerState::VideoPlayerState(QObject *parent) : VideoScreenState(parent), m_localFolder(defaultLocalFolder())
{
}

QString VideoPlayerState::defaultLocalFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/tonvela");
}

QString VideoPlayerState::videoAreaFor(const QString &videoType)
{
    static const QStringList outputTypes = {QStringLiteral("mp4_video"), QStringLiteral("video_link"),
                                            QStringLiteral("mpd_video"), QStringLiteral("m3u8_video")};
    if (outputTypes.contains(videoType))
        return QStringLiteral("output");
    if (videoType == QLatin1String("youtube_video"))
        return QStringLiteral("youtube");
    return QStringLiteral("unsupported");
}

QUrl VideoPlayerState::sourceFor(const Media &item, const QString &localFolder)
{
    // The flag picks the meaning of streamUrl: a network address when set, otherwise a file name
    // below the folder.
    if (item.http) {
        const QUrl url(item.streamUrl, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        // Only network addresses: a "file:" address from the server must not reach the disk.
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            return url;
        return {};
    }
    // A stored name such as "../x" must not leave the downloads folder.
    const QString folder = QDir::cleanPath(localFolder);
    // Cleaning resolves the dots before the prefix test: with folder "/d/tonvela", "../x" becomes
    // "/d/x" and yields an empty URL.
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + item.streamUrl);
    if (item.streamUrl.isEmpty() || !path.startsWith(folder + QLatin1Char('/')))
        return {};
    return QUrl::fromLocalFile(path);
}

void VideoPlayerState::readArguments(const QVariant &item, const QVariantList &list)
{
    m_routeList.clear();
    for (const QVariant &v : list) {
        if (v.canConvert<Media>())
            m_routeList.append(v.value<Media>());
    }
    // An item that holds no Media gives a default-constructed record here.
    show(item.value<Media>());
}

void VideoPlayerState::playVideoItem(int row)
{
    if (row < 0 || row >= m_relatedItems.size())
        return;
    // A copy: the related list is rebuilt while the entry is read.
    show(Media(m_relatedItems.at(row)));
}

void VideoPlayerState::show(const Media &entry)
{
    // Filtering the route's list brings back the entry just left: with 1, 2, 3, moving from 1 to 2
    // turns "2, 3" into "1, 3". Both members are set before showEntry(), which emits the
    // currentChanged their properties notify with.
    m_relatedItems = Utility::removeCurrentMediaFromList(m_routeList, entry);
    m_currentVideo = entry;
    const QString area = videoAreaFor(entry.videoType);
    showEntry(area, area == QLatin1String("output") ? sourceFor(entry, m_localFolder) : QUrl(),
              area == QLatin1String("youtube") ? entry.streamUrl : QString());
}

void VideoPlayerState::togglePanel1()
{
    m_descriptionOpen = !m_descriptionOpen;
    Q_EMIT descriptionOpenChanged();
}

QVariantList VideoPlayerState::relatedItemsForQml() const
{
    QVariantList out;
    out.reserve(m_relatedItems.size());
    for (const Media &m : m_relatedItems)
        out.append(QVariant::fromValue(m));
    return out;
}
