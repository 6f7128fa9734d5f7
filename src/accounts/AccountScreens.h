#pragma once

#include "accounts/AccountScreenState.h"

#include <QtQml/qqmlregistration.h>

// Sign-in ("/login" and, on the first run, "/OnboarderLoginScreen").
class LoginScreenRouteState : public AccountScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email MEMBER m_email NOTIFY formChanged)
    Q_PROPERTY(QString password MEMBER m_password NOTIFY formChanged)
    Q_PROPERTY(bool passwordShown MEMBER m_passwordShown NOTIFY formChanged)
    // The first run's screen: it leaves for the main window instead of closing.
    Q_PROPERTY(bool onboarding MEMBER m_onboarding NOTIFY formChanged)
public:
    explicit LoginScreenRouteState(QObject *parent = nullptr);
    explicit LoginScreenRouteState(ModelRegistry *registry, QObject *parent = nullptr);

    // Checks the form and, when it passes, signs in.
    Q_INVOKABLE void verifyFormAndSubmit();
    // A password sign-in when `type` is empty; the Google form is signInWithGoogle().
    QCoro::Task<void> loginUser(const QString &email, const QString &password);
    // "Pular Login".
    Q_INVOKABLE void skip();
    Q_INVOKABLE void openRegister();
    Q_INVOKABLE void openForgotPassword();

Q_SIGNALS:
    void formChanged();

protected:
    void onSignedIn() override;

private:
    QString m_email;
    QString m_password;
    bool m_passwordShown = false;
    bool m_onboarding = false;
};

// Registration ("/register").
class RegisterScreenRouteState : public AccountScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name MEMBER m_name NOTIFY formChanged)
    Q_PROPERTY(QString email MEMBER m_email NOTIFY formChanged)
    Q_PROPERTY(QString password MEMBER m_password NOTIFY formChanged)
    Q_PROPERTY(QString repeatedPassword MEMBER m_repeated NOTIFY formChanged)
    Q_PROPERTY(bool passwordShown MEMBER m_passwordShown NOTIFY formChanged)
public:
    explicit RegisterScreenRouteState(QObject *parent = nullptr);
    explicit RegisterScreenRouteState(ModelRegistry *registry, QObject *parent = nullptr);

    Q_INVOKABLE void verifyFormAndSubmit();
    QCoro::Task<void> registerUser(const QString &email, const QString &name, const QString &password);
    // The close button.
    Q_INVOKABLE void close();
    // "Já tem uma conta? Entre".
    Q_INVOKABLE void openLogin();

Q_SIGNALS:
    void formChanged();

protected:
    void onSignedIn() override;

private:
    QString m_name;
    QString m_email;
    QString m_password;
    QString m_repeated;
    bool m_passwordShown = false;
};

// Password reset ("/forgotpassword").
class ForgotPasswordScreenRouteState : public AccountScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email MEMBER m_email NOTIFY formChanged)
public:
    explicit ForgotPasswordScreenRouteState(QObject *parent = nullptr);
    explicit ForgotPasswordScreenRouteState(ModelRegistry *registry, QObject *parent = nullptr);

    Q_INVOKABLE void verifyFormAndSubmit();
    // The reset request (endpoint "resetPassword").
    QCoro::Task<void> registerUser(const QString &email);
    // "Ir para pagina de Login", and Esc.
    Q_INVOKABLE void openLogin();
    Q_INVOKABLE void close();

Q_SIGNALS:
    void formChanged();

protected:
    void onSignedIn() override {}

private:
    QString m_email;
};
