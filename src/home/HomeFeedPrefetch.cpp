/*
 * Requests the home feed ahead of the screen that shows it and keeps the answer for the first feed
 * that claims it. start() picks one of two routes: with a client maker, an EarlyFeed object does
 * the work on a separate thread and posts its results back; without one, askWhenReady() waits for
 * the first screen and the user, then ask() uses the registry's client. Both routes end in
 * takeEarlyAnswer(), which stores the answer and emits answered(). A feed calls claim() first and
 * takeAnswer() once the answer is there.
 */
#include "home/HomeFeedPrefetch.h"

#include "api/ApiAnswers.h"
#include "api/ApiClient.h"
#include "api/CoverImageProvider.h"
#include "catalogue/StripCards.h"
#include "shell/AppShell.h"
#include "shell/AppStateNotifier.h"
#include "shell/ModelRegistry.h"
#include "shell/PictureStore.h"
#include "shell/SignalOrGone.h"
#include "shell/UserStore.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QQmlNetworkAccessManagerFactory>
#include <QScreen>
#include <QThread>
#include <QUrl>

#include <cmath>

namespace {

// The early request's work on the prefetch's own thread: the user read, the feed
// asked for and handed over, then the first cards' pictures made. Deleted on that
// thread when it ends; whatever is still on its way then is dropped.
class EarlyFeed : public QObject
{
public:
    // startOwnThread() sets these fields before the thread starts and run() only reads them, so
    // they need no lock.
    HomeFeedPrefetch::ClientMaker makeClient;
    UserStore *users = nullptr;
    QQmlNetworkAccessManagerFactory *pictureAccess = nullptr;
    int windowWidth = 0;
    qreal devicePixelRatio = 1;
    // Called on the window's thread, through `target`, and only while it lives.
    QObject *target = nullptr;
    std::function<void(const QString &)> onUser;
    std::function<void(ApiResult<DiscoverAnswer>)> onAnswer;

    ~EarlyFeed() override
    {
        // The work, resumed by the drops below, sees this and ends.
        m_stopping = true;
        delete m_pictures;
        m_client.reset();
    }

    // Without a user store or a stored user the email stays empty, and the feed is requested with
    // that.
    QCoro::Task<void> run()
    {
        QString email;
        if (users) {
            auto pending = users->getUserData();
            const Result<std::optional<Userdata>> user = co_await pending;
            if (m_stopping)
                co_return;
            if (user.ok() && *user)
                email = (*user)->email;
        }
        // Posted before the answer, to the same target, so m_email is known by the time the answer
        // arrives.
        QMetaObject::invokeMethod(target, [f = onUser, email] { f(email); }, Qt::QueuedConnection);

        // Made here rather than in startOwnThread() so that the client belongs to the thread that
        // uses and destroys it.
        m_client = makeClient();
        ApiResult<DiscoverAnswer> result =
            ApiError{ApiError::Kind::Request, 0, QStringLiteral("no server client")};
        if (m_client) {
            auto pending = m_client->discover(email);
            result = co_await std::move(pending);
            if (m_stopping)
                co_return;
        }
        // Must be worked out before the answer is moved away below.
        const QList<HomeFeedPrefetch::Picture> pictures =
            result ? HomeFeedPrefetch::firstPictures(*result, windowWidth, devicePixelRatio)
                   : QList<HomeFeedPrefetch::Picture>();
        // Held by pointer because the lambda's call operator is const and could not move a
        // captured answer out.
        auto answer = std::make_shared<ApiResult<DiscoverAnswer>>(std::move(result));
        QMetaObject::invokeMethod(target, [f = onAnswer, answer] { f(std::move(*answer)); }, Qt::QueuedConnection);

        // Comes after the answer is posted, so the feed never waits for pictures.
        co_await makePictures(pictures);
        if (!m_stopping)
            QThread::currentThread()->quit();
    }

private:
    // The reference stays valid across the waits because run() holds the list in its own frame
    // while awaiting this.
    QCoro::Task<void> makePictures(const QList<HomeFeedPrefetch::Picture> &pictures)
    {
        if (!pictureAccess)
            co_return;
        m_pictures = pictureAccess->create(nullptr);
        // All asked for at once: the service answers them side by side.
        QList<QPointer<QNetworkReply>> replies;
        // Keeps asked[i] paired with replies[i]. If the second of three pictures is already in
        // store, replies[1] belongs to the third, which pictures[1] would get wrong.
        QList<HomeFeedPrefetch::Picture> asked;
        for (const HomeFeedPrefetch::Picture &p : pictures) {
            if (PictureStore::has(p.id, p.size.width(), p.size.height()))
                continue;
            replies.append(m_pictures->get(QNetworkRequest(QUrl(p.address))));
            asked.append(p);
        }
        for (qsizetype i = 0; i < replies.size(); ++i) {
            const bool finished = co_await replyFinished(replies[i].data());
            if (m_stopping)
                co_return;
            // Read again after the wait, since the reply may have been deleted meanwhile.
            QNetworkReply *reply = replies[i].data();
            if (!finished || !reply)
                continue;
            // The cover provider makes it as before, should this one fail.
            if (reply->error() == QNetworkReply::NoError)
                CoverImageProvider::prepare(reply, asked[i].id, asked[i].size, nullptr);
            reply->deleteLater();
        }
    }

    std::unique_ptr<ApiClient> m_client;
    QNetworkAccessManager *m_pictures = nullptr;
    bool m_stopping = false;
};

} // namespace

HomeFeedPrefetch::HomeFeedPrefetch(ModelRegistry *registry, QObject *parent) : QObject(parent), m_registry(registry) {}

HomeFeedPrefetch::HomeFeedPrefetch(ModelRegistry *registry, ClientMaker ownThreadClient, QObject *parent)
    : QObject(parent), m_registry(registry), m_ownThreadClient(std::move(ownThreadClient))
{
}

// The thread must have ended before its QThread is deleted, and wait() blocks until it has. After
// that the work no longer uses the registry's services either.
HomeFeedPrefetch::~HomeFeedPrefetch()
{
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
        delete m_thread;
    }
}

// Runs once, but a call made without a registry or client leaves m_started unset, so a later call
// can still succeed.
void HomeFeedPrefetch::start()
{
    if (m_started || !m_registry || !m_registry->services().api)
        return;
    m_started = true;
    if (m_ownThreadClient) {
        // The first screen as AppShell will choose it, from the same preferences.
        const Preferences *prefs = m_registry->services().preferences;
        if (!prefs || AppShell::chooseFirstScreen(*prefs) != AppShell::FirstScreen::Home) {
            m_givenUp = true;
            return;
        }
        // Set before the user is known. A claim arriving in that gap still fails, because m_email
        // is empty and matches no email, not even a signed-out user's empty string.
        m_asked = true;
        startOwnThread();
        return;
    }
    auto *shell = m_registry->get<AppShell>();
    auto *state = m_registry->get<AppStateNotifier>();
    if (!shell || !state)
        return;
    connect(shell, &AppShell::firstScreenChanged, this, &HomeFeedPrefetch::askWhenReady);
    connect(state, &AppStateNotifier::userLoadedChanged, this, &HomeFeedPrefetch::askWhenReady);
    // Covers the case where both facts were known before the signals were connected.
    askWhenReady();
}

void HomeFeedPrefetch::startOwnThread()
{
    // Has no parent, as moveToThread() refuses an object with one.
    auto *work = new EarlyFeed;
    work->makeClient = m_ownThreadClient;
    work->users = m_registry->services().users;
    work->pictureAccess = m_registry->services().pictureAccess;
    const AppShell *shell = m_registry->get<AppShell>();
    work->windowWidth = shell ? shell->windowWidth() : AppShell::defaultWindowSize().width();
    const QScreen *screen = QGuiApplication::primaryScreen();
    work->devicePixelRatio = screen ? screen->devicePixelRatio() : 1.0;
    work->target = this;
    // Both callbacks run on the window's thread, so m_email and m_answer are touched from that
    // thread alone.
    work->onUser = [this](const QString &email) { m_email = email; };
    work->onAnswer = [this](ApiResult<DiscoverAnswer> result) { takeEarlyAnswer(std::move(result)); };

    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("early feed"));
    work->moveToThread(m_thread);
    // With work as context and already moved, run() executes on the new thread, not on this one.
    connect(m_thread, &QThread::started, work, [work] { work->run(); });
    connect(m_thread, &QThread::finished, work, &QObject::deleteLater);
    m_thread->start();
}

// May be called several times, in either order of the two signals, and acts only when both facts
// are known. start() has checked that shell and state exist before connecting.
void HomeFeedPrefetch::askWhenReady()
{
    if (m_asked || m_claimed || m_givenUp)
        return;
    auto *shell = m_registry->get<AppShell>();
    auto *state = m_registry->get<AppStateNotifier>();
    if (shell->firstScreen().isEmpty() || !state->userLoaded())
        return;
    disconnect(shell, nullptr, this, nullptr);
    disconnect(state, nullptr, this, nullptr);
    if (shell->firstScreen() != QLatin1String("/home")) {
        m_givenUp = true;
        return;
    }
    m_asked = true;
    ask(state->userEmail());
}

// Takes the email by value so that it outlives the caller. m_email is set before the wait, letting
// a feed claim the request while it is still under way.
QCoro::Task<void> HomeFeedPrefetch::ask(QString email)
{
    QPointer<HomeFeedPrefetch> self(this);
    m_email = email;
    ApiResult<DiscoverAnswer> result = co_await m_registry->services().api->discover(email);
    if (self)
        takeEarlyAnswer(std::move(result));
}

// Stores failures as well: a feed that claimed the request shows that error instead of asking
// again.
void HomeFeedPrefetch::takeEarlyAnswer(ApiResult<DiscoverAnswer> result)
{
    // The feed went its own way meanwhile: nobody will read it.
    if (m_claimed && !m_handedOver)
        return;
    m_answer = std::make_unique<ApiResult<DiscoverAnswer>>(std::move(result));
    Q_EMIT answered();
}

// A refusal is final for the run. If the request was for one user and the first feed has another
// email, that feed asks itself, a stored answer is dropped, and one still coming is discarded in
// takeEarlyAnswer().
bool HomeFeedPrefetch::claim(const QString &email)
{
    const bool first = !m_claimed;
    m_claimed = true;
    // Not asked (yet), or for someone else: the feed asks itself, and nothing is kept.
    if (!first || !m_asked || m_email != email) {
        m_answer.reset();
        return false;
    }
    m_handedOver = true;
    return true;
}

// Hands the answer out once; a second call gets the error.
ApiResult<DiscoverAnswer> HomeFeedPrefetch::takeAnswer()
{
    if (!m_answer)
        return ApiError{ApiError::Kind::Request, 0, QStringLiteral("the early feed request did not finish")};
    ApiResult<DiscoverAnswer> out = std::move(*m_answer);
    m_answer.reset();
    return out;
}

QList<HomeFeedPrefetch::Picture> HomeFeedPrefetch::firstPictures(const DiscoverAnswer &answer, int windowWidth,
                                                                 qreal devicePixelRatio)
{
    // As CachedImage sizes and names them: pixels rounded up, the radius to the nearest.
    const int radius = int(std::lround(StripCards::radius * devicePixelRatio));
    QList<Picture> out;
    const auto add = [&](const QString &address, int side) {
        if (address.isEmpty())
            return;
        // Id and size must equal what the card requests, or the prepared picture is not found. A
        // side of 75 at ratio 1.5 gives 112.5, hence 113 pixels.
        const int pixels = int(std::ceil(side * devicePixelRatio));
        out.append({address, CoverImageProvider::roundedId(QUrl(address).toString(), radius), QSize(pixels, pixels)});
    };
    const qsizetype categories = StripCards::shownCount(windowWidth, StripCards::categoryPictureSide);
    // Bounded by the answer too, which may hold fewer items than fit. An item without an address
    // still uses up its place, so four places with one empty address give three pictures.
    for (qsizetype i = 0; i < categories && i < answer.categories.size(); ++i)
        add(answer.categories[i].thumbnail, StripCards::categoryPictureSide);
    const qsizetype latest = StripCards::shownCount(windowWidth, StripCards::mediaPictureSide);
    for (qsizetype i = 0; i < latest && i < answer.latestAudios.size(); ++i)
        add(answer.latestAudios[i].coverPhoto, StripCards::mediaPictureSide);
    return out;
}
