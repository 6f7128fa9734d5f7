#pragma once

#include "api/ApiClient.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

class GoogleSignIn;
class ModelRegistry;
struct Userdata;

// What the sign-in, registration and reset screens share: the server calls
// with their progress dialog and messages, the Google sign-in, and leaving
// the screen (closing it, or giving its place to another one). A screen that
// has nothing beneath it (`isRoot`) gives way to the main window instead of
// closing onto nothing.
class AccountScreenState : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool isRoot READ isRoot WRITE setIsRoot NOTIFY isRootChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool waitingForBrowser READ waitingForBrowser NOTIFY waitingForBrowserChanged)
public:
    AccountScreenState(ModelRegistry *registry, QObject *parent);
    ~AccountScreenState() override;

    bool isRoot() const { return m_isRoot; }
    void setIsRoot(bool root);
    bool busy() const { return m_busy; }
    bool waitingForBrowser() const { return m_waitingForBrowser; }

    // Google sign-in through the user's browser; ends with onSignedIn().
    Q_INVOKABLE void signInWithGoogle();
    // Closes the "Continue no navegador…" dialog: the attempt ends.
    Q_INVOKABLE void cancelGoogle();
    // The Google flow, for tests (port, browser address).
    GoogleSignIn *google();

Q_SIGNALS:
    void isRootChanged();
    void busyChanged();
    void waitingForBrowserChanged();
    // A sign-in succeeded and the user is stored (tests wait on it).
    void signedIn();

protected:
    using LoginCall = std::function<QCoro::Task<ApiResult<QJsonObject>>()>;

    // A sign-in request with the progress dialog; a success stores the user
    // and ends in onSignedIn(). A refusal shows "Error" with the service's
    // message; a failure or an answer without a readable "user" a message of
    // its own, and nothing is stored.
    QCoro::Task<void> sendLogin(LoginCall call);
    // Registration or reset: progress, then "Sucesso" or "Error" with the
    // service's message; the screen stays.
    QCoro::Task<void> sendAndReport(LoginCall call);
    // What a successful sign-in does to this screen.
    virtual void onSignedIn() = 0;

    // Removes this screen; the main window takes its place when it is the only one.
    void closeScreen();
    // This screen gives its place on the stack to `route`.
    void replaceWith(const QString &route);
    ModelRegistry *registry() const { return m_registry; }
    ApiClient *api() const;
    void showError(const QString &message);

private:
    QCoro::Task<void> runGoogle();
    void setBusy(bool busy);
    void setWaitingForBrowser(bool waiting);

    ModelRegistry *m_registry;
    GoogleSignIn *m_google = nullptr;
    bool m_isRoot = false;
    bool m_busy = false;
    bool m_waitingForBrowser = false;
};
