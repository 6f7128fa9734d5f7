/*
 * Connects the downloads screen to the downloads model and the players. The route arguments may
 * carry an entry to start downloading, and a tap on a finished entry builds a queue of finished
 * entries of the same kind. Audio hands its queue to the shared player before the player page
 * opens, while other kinds send theirs along as route arguments.
 */
#include "collection/DownloaderState.h"

#include "api/Media.h"
#include "library/Downloads.h"
#include "library/DownloadsModel.h"
#include "player/AudioPlayerModel.h"
#include "shell/ModelRegistry.h"
#include "shell/Ports.h"
#include "shell/RouteArguments.h"

#include <QCoroTask>

DownloaderState::DownloaderState(QObject *parent) : DownloaderState(ModelRegistry::current(), parent) {}

DownloaderState::DownloaderState(ModelRegistry *registry, QObject *parent) : QObject(parent), m_registry(registry) {}

void DownloaderState::setFilter(const QString &filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    Q_EMIT filterChanged();
}

void DownloaderState::open(const QVariant &routeArguments)
{
    QVariant item;
    // The arguments may be the C++ record or a map with an "item" key; any other type leaves
    // `item` invalid, and nothing is started.
    if (routeArguments.metaType() == QMetaType::fromType<ScreenArguements>())
        item = routeArguments.value<ScreenArguements>().item;
    else if (routeArguments.metaType() == QMetaType::fromType<QVariantMap>())
        item = routeArguments.toMap().value(QStringLiteral("item"));
    // The type must match exactly and no conversion is tried, so opening the screen without an
    // entry to download ends here.
    if (!m_registry || item.metaType() != QMetaType::fromType<Downloads>())
        return;
    if (auto *model = m_registry->get<DownloadsModel>())
        model->initDownloads(item.value<Downloads>());
}

bool DownloaderState::matches(const QString &title, const QString &filter)
{
    // Both sides are lowered, so "LOVE" finds "Lovely Day".
    return filter.isEmpty() || title.toLower().contains(filter.toLower());
}

void DownloaderState::openEntry(const Downloads &entry)
{
    if (!m_registry || !entry.isFinished())
        return;
    auto *model = m_registry->get<DownloadsModel>();
    if (!model)
        return;
    Navigator *navigator = m_registry->services().navigator;
    const Media item = Downloads::mapMediaFromDownload(entry);
    // Only finished entries of the tapped kind can be played one after the other.
    QList<Downloads> playable;
    for (const Downloads &d : model->downloads()) {
        // Kinds are compared ignoring case, so an "Audio" and an "audio" entry share a queue, in
        // the order of the model's list.
        if (d.isFinished() && d.mediaType.toLower() == entry.mediaType.toLower())
            playable.append(d);
    }
    const QList<Media> queue = Downloads::mapMediaListFromDownloadList(playable);
    if (entry.mediaType.toLower() == QLatin1String("audio")) {
        // The player gets the whole queue and the tapped item separately, so playing need not
        // begin with the first entry. The page is pushed without arguments, since the queue is
        // already with the player.
        if (auto *player = m_registry->get<AudioPlayerModel>())
            player->preparePlaylist(queue, item);
        if (navigator)
            navigator->push(QStringLiteral("/playerpage"));
        return;
    }
    ScreenArguements args;
    args.item = QVariant::fromValue(item);
    for (const Media &m : queue) {
        if (m.mediaType == entry.mediaType)
            args.list.append(QVariant::fromValue(m));
    }
    if (navigator)
        navigator->push(QStringLiteral("/videoplayer"), QVariant::fromValue(args));
}

QVariant DownloaderState::mediaOf(const Downloads &entry) const
{
    return QVariant::fromValue(Downloads::mapMediaFromDownload(entry));
}
