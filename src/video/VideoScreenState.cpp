/*
 * Runs the one video controller of a screen and keeps its surface, the YouTube player and the
 * screen saver hold in step with it. Route arguments enter through setArguments(), which leaves
 * unpacking them to the derived screen's readArguments(); showEntry() then swaps the old entry for
 * the new one. The output factory is shared by all screens of the process.
 */
#include "video/VideoScreenState.h"

#include "shell/DeploymentSettings.h"
#include "shell/ModelRegistry.h"
#include "shell/RouteArguments.h"
#include "shell/ScreenAwake.h"
#include "video/VideoOutputs.h"
#include "video/YoutubeEmbed.h"

#include <QUrlQuery>

namespace {
VideoScreenState::OutputFactory &factory()
{
    // A static inside the function is built on first use, so the order in which other statics
    // start does not matter.
    static VideoScreenState::OutputFactory f;
    return f;
}
} // namespace

void VideoScreenState::setOutputFactory(OutputFactory f)
{
    factory() = std::move(f);
}

VideoScreenState::VideoScreenState(QObject *parent) : QObject(parent)
{
    if (ModelRegistry *r = ModelRegistry::current(); r && r->services().settings)
        m_embedBase = r->services().settings->youtubeEmbed;
}

VideoScreenState::~VideoScreenState()
{
    // The hold is registered under this object's address, so it is given up before the object
    // goes.
    ScreenAwake::instance().setHeld(this, false);
    if (m_output)
        m_output->setSurface(nullptr);
}

void VideoScreenState::setSurface(QObject *surface)
{
    if (m_surface == surface)
        return;
    m_surface = surface;
    if (m_output)
        m_output->setSurface(surface);
    Q_EMIT surfaceChanged();
}

void VideoScreenState::setArguments(const QVariant &arguments)
{
    // Nothing is emitted here: the property's currentChanged comes from showEntry().
    m_arguments = arguments;
    const auto args = arguments.value<ScreenArguements>();
    readArguments(args.item, args.list);
}

void VideoScreenState::pauseVideo()
{
    if (m_output)
        m_output->pause();
    if (m_videoArea == QLatin1String("youtube"))
        Q_EMIT pauseRequested();
}

QUrl VideoScreenState::youtubeEmbedUrl() const
{
    return YoutubeEmbed::pageUrl(m_embedBase, m_youtubeId, liveEntries());
}

bool VideoScreenState::youtubeEmbeddable() const
{
    // The problem is looked for (and logged) only once a YouTube page is wanted.
    return m_videoArea == QLatin1String("youtube") && !youtubeEmbedUrl().isEmpty() && YoutubeEmbed::problem().isEmpty();
}

void VideoScreenState::showEntry(const QString &videoArea, const QUrl &source, const QString &youtubeId)
{
    if (m_output) {
        // The old controller is paused first, then let go: only one decodes at a time.
        m_output->pause();
        m_output->setSurface(nullptr);
        // Deletion waits for the event loop, since this may run inside one of the old controller's
        // own signals.
        m_output->deleteLater();
        m_output = nullptr;
    }
    // The old YouTube player pauses before the area makes the next one.
    if (m_videoArea == QLatin1String("youtube"))
        Q_EMIT pauseRequested();
    m_videoArea = videoArea;
    m_youtubeId = youtubeId;
    if (videoArea == QLatin1String("output")) {
        // The surface and the connection are set before open(), so a change reported during
        // opening is already heard.
        m_output = factory() ? factory()(this) : VideoOutputs::make(this);
        if (m_surface)
            m_output->setSurface(m_surface);
        // No screen saver while a video plays on this screen.
        connect(m_output, &VideoOutput::changed, this, &VideoScreenState::keepScreenAwake);
        m_output->open(source);
    }
    // With no output the hold is released, for instance when a YouTube entry follows a playing
    // file.
    keepScreenAwake();
    Q_EMIT outputChanged();
    Q_EMIT currentChanged();
}

void VideoScreenState::keepScreenAwake()
{
    ScreenAwake::instance().setHeld(this, m_output && m_output->playing());
}

QUrl VideoScreenState::youtubeWatchUrl(const QString &idOrAddress)
{
    if (idOrAddress.isEmpty())
        return {};
    const QUrl given(idOrAddress, QUrl::StrictMode);
    const QString scheme = given.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return given;
    QUrl url(QStringLiteral("https://www.youtube.com/watch"));
    QUrlQuery query;
    // Encoded so that the id stays one value: "a&b" becomes "a%26b".
    query.addQueryItem(QStringLiteral("v"), QString::fromUtf8(QUrl::toPercentEncoding(idOrAddress)));
    url.setQuery(query);
    return url;
}
