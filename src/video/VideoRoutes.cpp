/*
 * Opens other screens for QML by packing records into ScreenArguements and pushing a route on the
 * registry's navigator. Each method first checks that there is a navigator and that the variant
 * converts to the record it needs; otherwise the call ends silently.
 */
#include "video/VideoRoutes.h"

#include "api/LiveStreams.h"
#include "api/Media.h"
#include "library/Downloads.h"
#include "shell/ModelRegistry.h"
#include "shell/Navigator.h"
#include "shell/RouteArguments.h"

VideoRoutes::VideoRoutes(ModelRegistry *registry, QObject *parent) : QObject(parent), m_registry(registry) {}

VideoRoutes *VideoRoutes::create(QQmlEngine *, QJSEngine *)
{
    // Made without a parent, as the QML engine owns the singleton this returns.
    return new VideoRoutes(ModelRegistry::current());
}

void VideoRoutes::openAddToPlaylist(const QVariant &item)
{
    Navigator *navigator = m_registry ? m_registry->services().navigator : nullptr;
    if (!navigator || !item.canConvert<Media>())
        return;
    ScreenArguements args;
    // Wrapped again so the argument holds a Media itself, even when the incoming variant was only
    // convertible to one.
    args.item = QVariant::fromValue(item.value<Media>());
    navigator->push(QStringLiteral("/addplaylists"), QVariant::fromValue(args));
}

void VideoRoutes::openDownload(const QVariant &item)
{
    Navigator *navigator = m_registry ? m_registry->services().navigator : nullptr;
    if (!navigator || !item.canConvert<Media>())
        return;
    const Media media = item.value<Media>();
    // A downloaded file is already here.
    if (!media.http)
        return;
    ScreenArguements args;
    args.item = QVariant::fromValue(
        Downloads::mapCurrentDownloadMedia(media, media.streamUrl, media.lyrics, media.chord));
    navigator->push(QStringLiteral("/downloader"), QVariant::fromValue(args));
}

void VideoRoutes::openLive(const QVariantList &list, const QVariant &stream)
{
    Navigator *navigator = m_registry ? m_registry->services().navigator : nullptr;
    if (!navigator || !stream.canConvert<LiveStreams>())
        return;
    ScreenArguements args;
    args.item = QVariant::fromValue(stream.value<LiveStreams>());
    // Entries of another type are left out, while the order of the rest is kept.
    for (const QVariant &v : list) {
        if (v.canConvert<LiveStreams>())
            args.list.append(QVariant::fromValue(v.value<LiveStreams>()));
    }
    navigator->push(QStringLiteral("/livetvplayer"), QVariant::fromValue(args));
}
