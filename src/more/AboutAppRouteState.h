#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class ModelRegistry;
namespace QCoro {
template <typename T>
class Task;
}

// The More screen: theme, backup and restore, account deletion, sign-out or
// sign-up, the version, feedback and the terms.
class AboutAppRouteState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(bool darkTheme READ darkTheme NOTIFY darkThemeChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit AboutAppRouteState(QObject *parent = nullptr);
    explicit AboutAppRouteState(ModelRegistry *registry, QObject *parent = nullptr);

    QString version() const;
    bool darkTheme() const;
    bool busy() const { return m_busy; }
    // What the backup sends ("playlist").
    QStringList backupTypes() const { return m_backupTypes; }

    Q_INVOKABLE void setDarkTheme(bool on);
    // "Fazer Backup" / "Restaurar Backup": the sign-in screen when signed out.
    Q_INVOKABLE void backupfiles();
    Q_INVOKABLE void restorefiles();
    // "Excluir Conta": asks, then deletes the account at the service.
    Q_INVOKABLE void deleteAccountAlert();
    // "Sair do aplicativo": asks, then signs out.
    Q_INVOKABLE void signOut();
    // "Crie uma conta ou Entre com Seu login".
    Q_INVOKABLE void signUp();
    Q_INVOKABLE void sendFeedback();
    Q_INVOKABLE void openBrowserTab();
    Q_INVOKABLE void back();

    // The e-mail composer's address for "Feedback".
    QUrl feedbackUrl() const;

    // The library's backup and restore for the signed-in user, at once (no
    // confirmation here); a restore puts back entries already present.
    void runBackup();
    void runRestore();
    QCoro::Task<bool> runLibrary(bool restore);

    QCoro::Task<void> deleteAccount();
    QCoro::Task<void> confirmSignOut();

Q_SIGNALS:
    void darkThemeChanged();
    void busyChanged();

private:
    void setBusy(bool busy);
    bool signedIn() const;

    ModelRegistry *m_registry;
    QStringList m_backupTypes{QStringLiteral("playlist")};
    bool m_busy = false;
};
