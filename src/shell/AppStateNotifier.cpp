#include "shell/AppStateNotifier.h"

#include "shell/UserStore.h"
#include "shell/Logging.h"
#include "shell/Preferences.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QCoroTimer>
#include <QTimer>

#include <chrono>

AppStateNotifier::AppStateNotifier(const Services &services, QObject *parent)
    : QObject(parent), m_services(services)
{
    _loadAppSettings();
    getUserData();
}

AppStateNotifier::~AppStateNotifier() = default;

ThemeData AppStateNotifier::themeData()
{
    if (!m_themeData)
        m_themeData = AppTheme::appThemeData(AppTheme::White);
    return *m_themeData;
}

QString AppStateNotifier::emailOrNull() const
{
    return m_user && !m_user->email.isEmpty() ? m_user->email : QStringLiteral("null");
}

QCoro::Task<void> AppStateNotifier::_loadAppSettings()
{
    QPointer<AppStateNotifier> self(this);
    // Reading settings is asynchronous so the first frame is never held up by it.
    QTimer tick;
    tick.setSingleShot(true);
    tick.start(0);
    co_await tick;
    if (!self)
        co_return;
    if (m_services.preferences) {
        if (const auto stored = m_services.preferences->getInt(PrefKeys::themePreference)) {
            // Only 0 and 1 are ever written; anything else falls back to White.
            m_themeIndex = (*stored >= 0 && *stored < AppTheme::count) ? *stored : 0;
        } else if (m_services.preferences->contains(PrefKeys::themePreference)) {
            qCWarning(lcShell) << "unreadable theme_preference =" << m_services.preferences->getString(PrefKeys::themePreference).value_or(QString());
        }
    }
    m_themeData = AppTheme::appThemeData(AppTheme::Value(m_themeIndex));
    m_isLoading = false;
    Q_EMIT changed();
}

QCoro::Task<void> AppStateNotifier::getUserData()
{
    QPointer<AppStateNotifier> self(this);
    std::optional<Userdata> user;
    if (m_services.users) {
        auto result = co_await m_services.users->getUserData();
        if (!self)
            co_return;
        if (result.ok())
            user = *result;
        else
            qCWarning(lcShell) << "getUserData =" << result.error().message;
    }
    m_user = user;
    m_userLoaded = true;
    Q_EMIT changed();
}

void AppStateNotifier::setTheme(int theme)
{
    const int index = (theme >= 0 && theme < AppTheme::count) ? theme : 0;
    m_themeData = AppTheme::appThemeData(AppTheme::Value(index));
    m_themeIndex = index;
    Q_EMIT changed();
    if (m_services.preferences)
        m_services.preferences->setInt(PrefKeys::themePreference, index);
}

void AppStateNotifier::setUserSeenOnboardingPage()
{
    if (m_services.preferences) {
        m_services.preferences->setBool(PrefKeys::userSeenOnboardingPage, true);
        m_services.preferences->sync();
    }
}

void AppStateNotifier::setUserData(const Userdata &user)
{
    if (m_services.users) {
        m_services.users->deleteUserData();
        m_services.users->insertUser(user);
    }
    m_user = user;
    Q_EMIT changed();
}

void AppStateNotifier::unsetUserData()
{
    if (m_services.users)
        m_services.users->deleteUserData();
    m_user.reset();
    Q_EMIT changed();
}

