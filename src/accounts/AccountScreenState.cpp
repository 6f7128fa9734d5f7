/*
 * Runs the account requests shared by the screens as coroutines on the event loop. A request marks
 * the screen busy, opens the progress dialog, waits for the answer, closes the dialog and then
 * reports or stores the result. The Google flow adds a browser step and a profile request in
 * front, then joins the same sign-in path. The screen can be destroyed during a wait, so its
 * members are touched afterwards only once a guarded pointer shows it still exists.
 */
#include "accounts/AccountScreenState.h"

#include "accounts/AccountForms.h"
#include "accounts/GoogleSignIn.h"
#include "shell/AppStateNotifier.h"
#include "shell/DeploymentSettings.h"
#include "shell/Logging.h"
#include "shell/ModelRegistry.h"
#include "shell/Ports.h"

#include <QCoroTask>
#include <QJsonObject>

namespace {

QString failureText(const ApiError &error)
{
    // These kinds mean that an answer came but could not be read; the rest are reported as a
    // connection problem.
    switch (error.kind) {
    case ApiError::Kind::Charset:
    case ApiError::Kind::Json:
    case ApiError::Kind::Mapping:
        return QString::fromUtf16(AccountForms::kBadAnswer);
    default:
        return QString::fromUtf16(AccountForms::kNoConnection);
    }
}

} // namespace

AccountScreenState::AccountScreenState(ModelRegistry *registry, QObject *parent)
    : QObject(parent), m_registry(registry)
{
}

AccountScreenState::~AccountScreenState() = default;

void AccountScreenState::setIsRoot(bool root)
{
    // Notifying only on a real change keeps QML bindings from being evaluated again for nothing.
    if (m_isRoot == root)
        return;
    m_isRoot = root;
    Q_EMIT isRootChanged();
}

void AccountScreenState::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void AccountScreenState::setWaitingForBrowser(bool waiting)
{
    if (m_waitingForBrowser == waiting)
        return;
    m_waitingForBrowser = waiting;
    Q_EMIT waitingForBrowserChanged();
}

ApiClient *AccountScreenState::api() const
{
    return m_registry ? m_registry->services().api : nullptr;
}

void AccountScreenState::showError(const QString &message)
{
    if (m_registry)
        m_registry->services().alerts->show(QStringLiteral("Error"), message);
}

void AccountScreenState::closeScreen()
{
    if (!m_registry)
        return;
    // A root screen has nothing beneath it to return to, so popping it would leave the stack
    // empty.
    if (m_isRoot)
        m_registry->services().navigator->replace(QStringLiteral("/home"));
    else
        m_registry->services().navigator->pop();
}

void AccountScreenState::replaceWith(const QString &route)
{
    if (!m_registry)
        return;
    Navigator *nav = m_registry->services().navigator;
    if (m_isRoot) {
        nav->replace(route);
    } else {
        // Popping first removes this screen from beneath the new one, so going back from `route`
        // does not return here.
        nav->pop();
        nav->push(route);
    }
}

// `call` is taken by value: it then lives in the coroutine frame, and the lambda's captures stay
// valid while the request it started is suspended.
QCoro::Task<void> AccountScreenState::sendLogin(LoginCall call)
{
    // A second submit during a request is dropped. `api()` is also null without a registry, so
    // this test covers the uses of `m_registry` below.
    if (m_busy || !api())
        co_return;
    QPointer<AccountScreenState> self(this);
    // The dialogs outlive any screen; guarded all the same.
    QPointer<Alerts> alerts = m_registry->services().alerts;
    setBusy(true);
    alerts->showProgressDialog(QString::fromUtf16(AccountForms::kProcessing));
    auto pending = call();
    const ApiResult<QJsonObject> answer = co_await std::move(pending);
    // Closed before the test of `self`, or the dialog would stay open when the screen went away
    // during the request.
    if (alerts)
        alerts->closeProgressDialog();
    if (!self || !alerts)
        co_return;
    setBusy(false);
    if (!answer) {
        alerts->show(QStringLiteral("Error"), failureText(answer.error()));
        co_return;
    }
    if (AccountForms::refused(*answer)) {
        alerts->show(QStringLiteral("Error"), AccountForms::message(*answer));
        co_return;
    }
    const Result<Userdata> user = AccountForms::userFromLogin(*answer);
    if (!user) {
        // The log gets the exact reason, such as a missing "email"; the user gets the general
        // text.
        qCWarning(lcAccounts).noquote() << "loginUser =" << user.error().message;
        alerts->show(QStringLiteral("Error"), QString::fromUtf16(AccountForms::kBadAnswer));
        co_return;
    }
    // The user is stored before the signal and the hook, so whatever they trigger already finds
    // the signed-in state. `onSignedIn()` comes last because it may remove this screen.
    m_registry->get<AppStateNotifier>()->setUserData(*user);
    Q_EMIT signedIn();
    onSignedIn();
}

QCoro::Task<void> AccountScreenState::sendAndReport(LoginCall call)
{
    if (m_busy || !api())
        co_return;
    QPointer<AccountScreenState> self(this);
    // The dialogs outlive any screen; guarded all the same.
    QPointer<Alerts> alerts = m_registry->services().alerts;
    setBusy(true);
    alerts->showProgressDialog(QString::fromUtf16(AccountForms::kProcessing));
    auto pending = call();
    const ApiResult<QJsonObject> answer = co_await std::move(pending);
    if (alerts)
        alerts->closeProgressDialog();
    if (!self || !alerts)
        co_return;
    setBusy(false);
    if (!answer)
        alerts->show(QStringLiteral("Error"), failureText(answer.error()));
    else if (AccountForms::refused(*answer))
        alerts->show(QStringLiteral("Error"), AccountForms::message(*answer));
    else
        alerts->show(QStringLiteral("Sucesso"), AccountForms::message(*answer));
}

GoogleSignIn *AccountScreenState::google()
{
    // Created on first use and owned by this object, so it goes away with the screen. Without a
    // registry or settings the result stays null, and `runGoogle()` then does nothing.
    if (!m_google && m_registry && m_registry->services().settings)
        m_google = new GoogleSignIn(*m_registry->services().settings, this);
    return m_google;
}

void AccountScreenState::signInWithGoogle()
{
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    runGoogle();
}

void AccountScreenState::cancelGoogle()
{
    if (m_google)
        m_google->cancel();
    setWaitingForBrowser(false);
}

QCoro::Task<void> AccountScreenState::runGoogle()
{
    GoogleSignIn *flow = google();
    // `busy` is still false while the browser is open, so `running()` is what stops a second
    // attempt in that phase.
    if (m_busy || !flow || flow->running() || !api())
        co_return;
    QPointer<AccountScreenState> self(this);
    setWaitingForBrowser(true);
    auto authorizing = flow->authorize();
    const auto tokens = co_await std::move(authorizing);
    if (!self)
        co_return;
    setWaitingForBrowser(false);
    // An attempt that ends without tokens, a cancelled one for instance, shows no message.
    if (!tokens)
        co_return;

    // The dialogs outlive any screen; guarded all the same.
    QPointer<Alerts> alerts = m_registry->services().alerts;
    setBusy(true);
    alerts->showProgressDialog(QString::fromUtf16(AccountForms::kProcessing));
    // The access token fetches the profile here; the ID token is what goes to the service below,
    // with the email and name.
    auto fetching = flow->profileFromAccessToken(tokens->accessToken);
    const auto profile = co_await std::move(fetching);
    if (alerts)
        alerts->closeProgressDialog();
    if (!self || !alerts)
        co_return;
    // Must be cleared before `sendLogin()`, which returns at once while the screen is busy. It
    // sets the flag again and opens a progress dialog of its own.
    setBusy(false);
    if (!profile) {
        alerts->show(QStringLiteral("Error"), QString::fromUtf16(AccountForms::kNoConnection));
        co_return;
    }
    const GoogleLogin login{profile->email, profile->name, tokens->idToken};
    ApiClient *client = api();
    // Named: GCC 12 mishandles a temporary that lives across a co_await.
    auto signing = sendLogin([client, login] { return client->loginUser(login); });
    co_await std::move(signing);
}
