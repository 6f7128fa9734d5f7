/*
 * Connects the sign-in, registration and reset forms to the shared account requests. A submit goes
 * through the matching form check, shows the first problem or starts the request, and leaves the
 * outcome to the base class. Sign-in requests end in `onSignedIn()`, which leaves the screen,
 * while registration and reset just report the service's message. The other actions close the
 * screen or give its place to another route.
 */
#include "accounts/AccountScreens.h"

#include "accounts/AccountForms.h"
#include "shell/ModelRegistry.h"
#include "shell/Ports.h"

#include <QCoroTask>
#include <QJsonObject>

// --- sign-in

LoginScreenRouteState::LoginScreenRouteState(QObject *parent)
    : LoginScreenRouteState(ModelRegistry::current(), parent)
{
}

// Takes the registry explicitly; the constructor above passes the current one.
LoginScreenRouteState::LoginScreenRouteState(ModelRegistry *registry, QObject *parent)
    : AccountScreenState(registry, parent)
{
}

void LoginScreenRouteState::verifyFormAndSubmit()
{
    if (busy())
        return;
    const QString email = m_email.trimmed();
    if (const QString problem = AccountForms::checkSignIn(email, m_password); !problem.isEmpty()) {
        showError(problem);
        return;
    }
    loginUser(email, m_password);
}

// A plain function, not a coroutine: it returns the task of `sendLogin()`. The lambda copies the
// arguments, so the caller's strings need not outlive the call.
QCoro::Task<void> LoginScreenRouteState::loginUser(const QString &email, const QString &password)
{
    ApiClient *client = api();
    // Handed on, not awaited here: GCC 12 mishandles a temporary that lives across a co_await.
    return sendLogin([client, email, password] { return client->loginUser(email, password); });
}

void LoginScreenRouteState::onSignedIn()
{
    // Nothing of the password outlives the sign-in.
    m_password.clear();
    Q_EMIT formChanged();
    // Signing in leaves the screen in the same way as skipping it.
    skip();
}

void LoginScreenRouteState::skip()
{
    // During onboarding the main window takes over even if `isRoot` is false; otherwise
    // `closeScreen()` decides between "/home" and a pop.
    if (m_onboarding && registry())
        registry()->services().navigator->replace(QStringLiteral("/home"));
    else
        closeScreen();
}

void LoginScreenRouteState::openRegister()
{
    replaceWith(QStringLiteral("/register"));
}

void LoginScreenRouteState::openForgotPassword()
{
    replaceWith(QStringLiteral("/forgotpassword"));
}

// --- registration

RegisterScreenRouteState::RegisterScreenRouteState(QObject *parent)
    : RegisterScreenRouteState(ModelRegistry::current(), parent)
{
}

RegisterScreenRouteState::RegisterScreenRouteState(ModelRegistry *registry, QObject *parent)
    : AccountScreenState(registry, parent)
{
}

void RegisterScreenRouteState::verifyFormAndSubmit()
{
    if (busy())
        return;
    // The address is checked as typed, so a leading space fails as an invalid email.
    if (const QString problem = AccountForms::checkRegistration(m_name, m_email, m_password, m_repeated);
        !problem.isEmpty()) {
        showError(problem);
        return;
    }
    // Email comes before name here, the reverse of the check above. Both are QString, so the
    // compiler would not notice a swap.
    registerUser(m_email, m_name, m_password);
}

QCoro::Task<void> RegisterScreenRouteState::registerUser(const QString &email, const QString &name,
                                                         const QString &password)
{
    ApiClient *client = api();
    return sendAndReport([client, email, name, password] { return client->registerUser(email, name, password); });
}

// Reached through the Google sign-in; registering with the form goes through `sendAndReport()`,
// which does not call it.
void RegisterScreenRouteState::onSignedIn()
{
    close();
}

void RegisterScreenRouteState::close()
{
    closeScreen();
}

void RegisterScreenRouteState::openLogin()
{
    replaceWith(QStringLiteral("/login"));
}

// --- password reset

ForgotPasswordScreenRouteState::ForgotPasswordScreenRouteState(QObject *parent)
    : ForgotPasswordScreenRouteState(ModelRegistry::current(), parent)
{
}

ForgotPasswordScreenRouteState::ForgotPasswordScreenRouteState(ModelRegistry *registry, QObject *parent)
    : AccountScreenState(registry, parent)
{
}

void ForgotPasswordScreenRouteState::verifyFormAndSubmit()
{
    if (busy())
        return;
    if (const QString problem = AccountForms::checkReset(m_email); !problem.isEmpty()) {
        showError(problem);
        return;
    }
    registerUser(m_email);
}

// Despite its name it requests a password reset and creates no account. The screen stays open
// after the answer.
QCoro::Task<void> ForgotPasswordScreenRouteState::registerUser(const QString &email)
{
    ApiClient *client = api();
    return sendAndReport([client, email] { return client->resetPassword(email); });
}

void ForgotPasswordScreenRouteState::openLogin()
{
    replaceWith(QStringLiteral("/login"));
}

void ForgotPasswordScreenRouteState::close()
{
    closeScreen();
}
