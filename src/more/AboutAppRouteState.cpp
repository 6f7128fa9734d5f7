/*
 * Carries out the account, library backup, theme, feedback and terms actions of a screen, reaching
 * the shared models and services through the registry. Backup, restore, account deletion and
 * sign-out run as coroutines whose tasks the calling methods drop, so their outcome shows only
 * through signals, dialogs and shared state. m_busy marks a running library job or deletion, and
 * both refuse to start while it is set. The object can be destroyed during a co_await, so
 * QPointers are checked before members are touched again.
 */
#include "more/AboutAppRouteState.h"

#include "api/ApiClient.h"
#include "library/LibraryBackup.h"
#include "shell/AppStateNotifier.h"
#include "shell/DeploymentSettings.h"
#include "shell/Logging.h"
#include "shell/ModelRegistry.h"
#include "shell/Ports.h"

#include <QCoroTask>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUrlQuery>

#ifndef TONVELA_VERSION
// Used only when the build does not define the version; the macro must be a string literal for
// QStringLiteral to accept it.
#define TONVELA_VERSION ""
#endif

AboutAppRouteState::AboutAppRouteState(QObject *parent) : AboutAppRouteState(ModelRegistry::current(), parent) {}

AboutAppRouteState::AboutAppRouteState(ModelRegistry *registry, QObject *parent)
    : QObject(parent), m_registry(registry)
{
    if (m_registry) {
        // The theme is kept in AppStateNotifier, not here, so a change made elsewhere also reaches
        // this object's listeners.
        connect(m_registry->get<AppStateNotifier>(), &AppStateNotifier::themeIndexChanged, this,
                &AboutAppRouteState::darkThemeChanged);
    }
}

QString AboutAppRouteState::version() const
{
    return QStringLiteral(TONVELA_VERSION);
}

bool AboutAppRouteState::darkTheme() const
{
    return m_registry && m_registry->get<AppStateNotifier>()->themeIndex() == int(AppTheme::Dark);
}

bool AboutAppRouteState::signedIn() const
{
    return m_registry && m_registry->get<AppStateNotifier>()->signedIn();
}

void AboutAppRouteState::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void AboutAppRouteState::setDarkTheme(bool on)
{
    // Switching off selects White, whichever theme was active before.
    if (m_registry)
        m_registry->get<AppStateNotifier>()->setTheme(on ? AppTheme::Dark : AppTheme::White);
}

void AboutAppRouteState::backupfiles()
{
    if (!m_registry)
        return;
    // A signed-out user is only sent to the login page; the backup does not start by itself
    // afterwards.
    if (!signedIn())
        m_registry->services().navigator->push(QStringLiteral("/login"));
    else
        runBackup();
}

void AboutAppRouteState::restorefiles()
{
    if (!m_registry)
        return;
    if (!signedIn())
        m_registry->services().navigator->push(QStringLiteral("/login"));
    else
        runRestore();
}

void AboutAppRouteState::runBackup()
{
    runLibrary(false);
}

void AboutAppRouteState::runRestore()
{
    runLibrary(true);
}

// Runs one backup or restore and yields its result, or false at once when there is no registry or
// something is already running. There is no suspension between the m_busy test and setBusy(true),
// so a second tap cannot slip in between.
QCoro::Task<bool> AboutAppRouteState::runLibrary(bool restore)
{
    if (!m_registry || m_busy)
        co_return false;
    QPointer<AboutAppRouteState> self(this);
    // The job is a child of this object and is deleted with it; the QPointer then turns null and
    // deleteLater is skipped.
    QPointer<LibraryBackup> job(new LibraryBackup(*m_registry, this));
    job->setKinds(m_backupTypes);
    job->setRestoreMode(LibraryBackup::Restore::ReplacePresent);
    setBusy(true);
    const bool done = restore ? co_await job->restorefiles() : co_await job->backupfiles();
    if (job)
        job->deleteLater();
    if (self)
        setBusy(false);
    co_return done;
}

void AboutAppRouteState::deleteAccountAlert()
{
    deleteAccount();
}

// Asks first, then calls the service, and clears the local user data only at the end, so a refusal
// leaves the user signed in.
QCoro::Task<void> AboutAppRouteState::deleteAccount()
{
    if (!m_registry || m_busy || !signedIn())
        co_return;
    QPointer<AboutAppRouteState> self(this);
    QPointer<Alerts> alerts = m_registry->services().alerts;
    ApiClient *api = m_registry->services().api;
    auto asking = alerts->confirm(
        QStringLiteral("Excluir Conta"),
        QStringLiteral("Qquando você excluir sua conta, seus dados serão excluídos do nosso servidor e você não "
                       "poderá acessar nossos serviços novamente"),
        true);
    const bool ok = co_await std::move(asking);
    // The dialog may stay open for long, so the sign-in is tested again along with the answer and
    // the objects' lifetime.
    if (!self || !alerts || !ok || !api || !signedIn())
        co_return;
    AppStateNotifier *state = m_registry->get<AppStateNotifier>();
    // Taken before anything changes; the session token goes with the call.
    const QString email = state->userEmail();
    setBusy(true);
    alerts->showProgressDialog(QStringLiteral("Processando ... Por favor aguarde..."));
    auto sending = api->deleteAccount(email);
    const ApiResult<QString> answer = co_await std::move(sending);
    // Comes before the check on self, so the progress dialog closes even if this object was
    // destroyed during the call.
    if (alerts)
        alerts->closeProgressDialog();
    if (!self || !alerts)
        co_return;
    setBusy(false);
    // Only a deletion the service confirmed signs the user out and says so.
    QString refusal;
    // A failed call has no body to read, so it gets a fixed message; a reply with status "error"
    // supplies its own.
    if (!answer) {
        refusal = QStringLiteral("Não foi possível excluir a conta agora. Verifique sua conexão e tente novamente.");
    } else {
        const QJsonObject o = QJsonDocument::fromJson(answer->toUtf8()).object();
        if (o.value(QLatin1String("status")).toString() == u"error")
            refusal = o.value(QLatin1String("message")).toString();
    }
    if (!refusal.isEmpty()) {
        qCWarning(lcMore) << "deleteaccount = refused";
        alerts->show(QStringLiteral("Error"), refusal);
        co_return;
    }
    // Signs out only the account that was deleted: if another user signed in while the call ran,
    // the emails differ and that session stays.
    if (state->userEmail() == email)
        state->unsetUserData();
    alerts->show(QStringLiteral("Sucesso"), QStringLiteral("Conta excluída com sucesso"));
}

void AboutAppRouteState::signOut()
{
    confirmSignOut();
}

QCoro::Task<void> AboutAppRouteState::confirmSignOut()
{
    if (!m_registry || !signedIn())
        co_return;
    QPointer<AboutAppRouteState> self(this);
    auto asking = m_registry->services().alerts->confirm(QStringLiteral("Deseja Sair de Sua Conta?"), QString(), true);
    const bool ok = co_await std::move(asking);
    // The user data is cleared only after a yes, and only if this object outlived the dialog.
    if (self && ok)
        m_registry->get<AppStateNotifier>()->unsetUserData();
}

void AboutAppRouteState::signUp()
{
    if (m_registry)
        m_registry->services().navigator->push(QStringLiteral("/register"));
}

QUrl AboutAppRouteState::feedbackUrl() const
{
    // Builds a mailto URL from parts, leaving QUrl to encode the spaces and accents of the
    // subject. Without a registry or settings the mail has a subject but no recipient.
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(m_registry && m_registry->services().settings ? m_registry->services().settings->contactEmail
                                                              : QString());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Comentários e recomendações para este aplicativo."));
    url.setQuery(query);
    return url;
}

void AboutAppRouteState::sendFeedback()
{
    const QUrl url = feedbackUrl();
    // openUrl returns false when the desktop cannot open the link; that is only logged, and the
    // user sees no message.
    if (!QDesktopServices::openUrl(url))
        qCWarning(lcMore).noquote() << "Unable to open URL" << url.toString();
}

void AboutAppRouteState::openBrowserTab()
{
    // Unlike the feedback mail, the terms page has no form without settings, so nothing is opened.
    if (!m_registry || !m_registry->services().settings)
        return;
    const QUrl terms = m_registry->services().settings->termsUrl();
    if (!QDesktopServices::openUrl(terms))
        qCWarning(lcMore).noquote() << "Unable to open URL" << terms.toString();
}

void AboutAppRouteState::back()
{
    if (m_registry)
        m_registry->services().navigator->pop();
}
