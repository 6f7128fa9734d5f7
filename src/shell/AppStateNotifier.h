#pragma once

#include "shell/Userdata.h"
#include "shell/AppTheme.h"
#include "shell/ModelRegistry.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;
namespace QCoro {
template <typename T>
class Task;
}

// Application-wide settings and the sign-in state: the theme in force,
// whether the preferences have been read, and the signed-in user. Each property
// has its own signal, sent only when its value moves; changed() follows any change.
class AppStateNotifier : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(int themeIndex READ themeIndex NOTIFY themeIndexChanged)
    Q_PROPERTY(ThemeData themeData READ themeData NOTIFY themeDataChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY signedInChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY userNameChanged)
    Q_PROPERTY(QString userEmail READ userEmail NOTIFY userEmailChanged)
    Q_PROPERTY(bool userLoaded READ userLoaded NOTIFY userLoadedChanged)
public:
    explicit AppStateNotifier(const Services &services, QObject *parent = nullptr);
    ~AppStateNotifier() override;

    static AppStateNotifier *create(QQmlEngine *, QJSEngine *) { return qmlSharedModel<AppStateNotifier>(); }

    bool isLoading() const { return m_isLoading; }
    int themeIndex() const { return m_themeIndex; }
    ThemeData themeData();
    const std::optional<Userdata> &user() const { return m_user; }
    bool signedIn() const { return m_user.has_value(); }
    QString userName() const { return m_user ? m_user->name : QString(); }
    QString userEmail() const { return m_user ? m_user->email : QString(); }
    // The "email" parameter of catalogue calls: the user's address, or "null".
    QString emailOrNull() const;
    bool userLoaded() const { return m_userLoaded; }

    Q_INVOKABLE void setTheme(int theme);
    Q_INVOKABLE void setUserSeenOnboardingPage();
    void setUserData(const Userdata &user);
    Q_INVOKABLE void unsetUserData();

    QCoro::Task<void> getUserData();

Q_SIGNALS:
    // Every change of any field.
    void changed();
    void isLoadingChanged();
    void themeIndexChanged();
    void themeDataChanged();
    void signedInChanged();
    void userNameChanged();
    void userEmailChanged();
    void userLoadedChanged();

private:
    // The values listeners were last told about.
    struct Shown
    {
        bool isLoading = true;
        int themeIndex = 0;
        ThemeData themeData;
        std::optional<Userdata> user;
        bool userLoaded = false;
    };
    Shown shownNow() const;
    // Sends the signal of each property whose value differs from what was last
    // told, then changed() if any did.
    void notifyChanges();
    void _loadAppSettings();
    void applyAppSettings();

    Services m_services;
    std::optional<Userdata> m_user;
    std::optional<ThemeData> m_themeData;
    int m_themeIndex = 0;
    bool m_isLoading = true;
    bool m_userLoaded = false;
    // Counts sign-ins and sign-outs, so a slow read of the stored row never undoes one.
    int m_userGeneration = 0;
    Shown m_shown;
};
