/*
 * Keeps the counters of one media item in step with the server: the item's own numbers stand until
 * a reply replaces them. The requests run as coroutines that end early when the registry, the API
 * client or the item is missing. They all work from m_media, so it has to be set first. A like
 * changes the counters locally before it is sent, while the comment count can also come back from
 * the comments route.
 */
#include "player/MediaPlayerModel.h"

#include "api/ApiClient.h"
#include "shell/AppStateNotifier.h"
#include "shell/Logging.h"
#include "shell/Ports.h"
#include "shell/Preferences.h"
#include "shell/RouteArguments.h"

#include <QCoroTask>
#include <QPointer>

namespace {
// A missing registry or notifier gives nullopt, so it reads as signed out.
std::optional<Userdata> signedInUser(ModelRegistry *registry)
{
    if (!registry)
        return std::nullopt;
    auto *state = registry->get<AppStateNotifier>();
    return state ? state->user() : std::nullopt;
}
} // namespace

// The user is read once here and not refreshed later, which is what lets signedIn be a CONSTANT
// property.
MediaPlayerModel::MediaPlayerModel(QObject *parent)
    : MediaPlayerModel(ModelRegistry::current(), signedInUser(ModelRegistry::current()), std::nullopt, parent)
{
}

MediaPlayerModel::MediaPlayerModel(ModelRegistry *registry, std::optional<Userdata> user, std::optional<Media> item,
                                   QObject *parent)
    : QObject(parent), m_registry(registry), m_user(std::move(user))
{
    getMediaAutoPlay();
    if (item)
        setMediaLikesCommentsCount(*item);
}

MediaPlayerModel::~MediaPlayerModel() = default;

void MediaPlayerModel::setMediaLikesCommentsCount(const Media &item)
{
    m_media = item;
    m_totalComments = int(item.commentsCount);
    m_totalLikes = int(item.likesCount);
    m_isLiked = item.userLiked;
    // Both coroutines start running at the call and carry on after their Task is dropped. They
    // read m_media straight away, so it is assigned above.
    updateViewsCount();
    getMediaLikesCommentsCount();
}

QCoro::Task<void> MediaPlayerModel::getMediaLikesCommentsCount()
{
    ApiClient *api = m_registry ? m_registry->services().api : nullptr;
    if (!api || !m_media)
        co_return;
    // The model can be destroyed while the request is out; the pointer then turns null and no
    // member may be touched.
    QPointer<MediaPlayerModel> self(this);
    const QString email = m_user ? m_user->email : QString();
    const qint64 asked = m_media->id;
    const auto answer = co_await api->getMediaTotalLikesAndComments(asked, email);
    if (!self)
        co_return;
    // Pointed at another item meanwhile: these counts are not the ones on screen.
    if (!m_media || m_media->id != asked)
        co_return;
    if (!answer) {
        qCWarning(lcPlayer) << "getmediatotallikesandcomments =" << answer.error().message;
        co_return;
    }
    m_totalComments = int(answer->totalComments);
    m_totalLikes = int(answer->totalLikes);
    m_isLiked = answer->isLiked;
    Q_EMIT changed();
}

QCoro::Task<void> MediaPlayerModel::updateViewsCount()
{
    ApiClient *api = m_registry ? m_registry->services().api : nullptr;
    if (!api || !m_media)
        co_return;
    // Nothing after the wait uses a member, so there is no QPointer guard here.
    const auto answer = co_await api->updateMediaTotalViews(m_media->id);
    if (answer)
        qCDebug(lcPlayer) << "update_media_total_views =" << *answer;
    else
        qCWarning(lcPlayer) << "update_media_total_views =" << answer.error().message;
}

void MediaPlayerModel::likePost(const QString &action)
{
    if (!m_user || !m_media)
        return;
    if (action == u"like") {
        m_totalLikes += 1;
        m_isLiked = true;
    } else {
        m_totalLikes -= 1;
        m_isLiked = false;
    }
    Q_EMIT changed();
    ApiClient *api = m_registry ? m_registry->services().api : nullptr;
    if (!api)
        return;
    // The lambda captures nothing and takes its values as parameters: those are copied into the
    // coroutine's frame, while captures would die with the temporary lambda during the wait. A
    // failed request is only logged, and the local count stays as changed.
    [](ApiClient *api, qint64 id, QString email, QString action) -> QCoro::Task<void> {
        const auto answer = co_await api->likeUnlikeMedia(id, email, action);
        if (answer)
            qCDebug(lcPlayer) << "likeunlikemedia =" << *answer;
        else
            qCWarning(lcPlayer) << "likeunlikemedia =" << answer.error().message;
    }(api, m_media->id, m_user->email, action);
}

QCoro::Task<void> MediaPlayerModel::navigatetoCommentsScreen()
{
    Navigator *navigator = m_registry ? m_registry->services().navigator : nullptr;
    if (!navigator || !m_media)
        co_return;
    QPointer<MediaPlayerModel> self(this);
    CommentsArguement args;
    args.item = QVariant::fromValue(*m_media);
    args.count = m_totalComments;
    const QString route = QStringLiteral("/comments");
    const QVariant arguments = QVariant::fromValue(args);
    const QVariant result = co_await navigator->pushForResult(route, arguments);
    if (!self)
        co_return;
    bool ok = false;
    const int count = result.toInt(&ok);
    // toInt gives 0 for something that is not a number, so without this check a screen closed
    // without a count would reset the total to 0.
    if (!result.isValid() || result.isNull() || !ok)
        co_return;
    m_totalComments = count;
    Q_EMIT changed();
}

void MediaPlayerModel::openComments()
{
    navigatetoCommentsScreen();
}

void MediaPlayerModel::getMediaAutoPlay()
{
    Preferences *prefs = m_registry ? m_registry->services().preferences : nullptr;
    if (prefs) {
        // With nothing stored, m_autoPlay keeps its current value, which starts as true.
        if (const auto stored = prefs->getBool(PrefKeys::autoPlayMedia))
            m_autoPlay = *stored;
    }
    Q_EMIT changed();
}

void MediaPlayerModel::setMediaAutoPlay(bool value)
{
    if (Preferences *prefs = m_registry ? m_registry->services().preferences : nullptr)
        prefs->setBool(PrefKeys::autoPlayMedia, value);
    m_autoPlay = value;
    Q_EMIT changed();
}
