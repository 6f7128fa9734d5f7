/*
 * Holds the theme, the loading flags and the signed-in user, and turns changes to them into one
 * signal per property. A method that changes state sets its fields first and then calls
 * notifyChanges(), which compares them with the snapshot in m_shown. Construction starts two
 * independent reads, the preferences and the stored user; isLoading and userLoaded report the end
 * of each.
 */
#include "shell/AppStateNotifier.h"

#include "shell/UserStore.h"
#include "shell/Logging.h"
#include "shell/Preferences.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QTimer>
#include <QVarLengthArray>

#include <chrono>

AppStateNotifier::AppStateNotifier(const Services &services, QObject *parent)
    : QObject(parent), m_services(services)
{
    // The baseline has to exist before getUserData() runs: without a user store that coroutine
    // reaches notifyChanges() before the constructor returns, and a default Shown has an empty
    // theme that would count as a change.
    m_shown = shownNow();
    _loadAppSettings();
    getUserData();
}

AppStateNotifier::~AppStateNotifier() = default;

ThemeData AppStateNotifier::themeData()
{
    // Reached when the theme is asked for before applyAppSettings() has run. shownNow()
    // substitutes the same White, so filling the cache here is not seen as a change.
    if (!m_themeData)
        m_themeData = AppTheme::appThemeData(AppTheme::White);
    return *m_themeData;
}

AppStateNotifier::Shown AppStateNotifier::shownNow() const
{
    return Shown{.isLoading = m_isLoading,
                 .themeIndex = m_themeIndex,
                 // Before the settings are read the theme reads as White.
                 .themeData = m_themeData ? *m_themeData : AppTheme::appThemeData(AppTheme::White),
                 .user = m_user,
                 .userLoaded = m_userLoaded};
}

void AppStateNotifier::notifyChanges()
{
    using Signal = void (AppStateNotifier::*)();
    const Shown now = shownNow();
    // A reference, not a copy: every comparison must be finished before m_shown is overwritten
    // below.
    const Shown &was = m_shown;
    QVarLengthArray<Signal, 8> moved;
    const auto check = [&moved](bool differs, Signal signal) {
        if (differs)
            moved.append(signal);
    };
    // Signed out and an empty name compare equal, so signing in a user without a name sends
    // signedInChanged but not userNameChanged.
    const auto nameOf = [](const Shown &s) {
        return s.user ? s.user->name : QString();
    };
    const auto emailOf = [](const Shown &s) {
        return s.user ? s.user->email : QString();
    };
    check(now.isLoading != was.isLoading, &AppStateNotifier::isLoadingChanged);
    check(now.themeIndex != was.themeIndex, &AppStateNotifier::themeIndexChanged);
    check(!(now.themeData == was.themeData), &AppStateNotifier::themeDataChanged);
    check(now.user.has_value() != was.user.has_value(), &AppStateNotifier::signedInChanged);
    check(nameOf(now) != nameOf(was), &AppStateNotifier::userNameChanged);
    check(emailOf(now) != emailOf(was), &AppStateNotifier::userEmailChanged);
    check(now.userLoaded != was.userLoaded, &AppStateNotifier::userLoadedChanged);
    // Stored before anything is sent: a listener that changes the state again is
    // compared against what it has just been told.
    m_shown = now;
    // The list is local, so a listener that changes state again runs a nested notifyChanges()
    // without disturbing this loop.
    for (const Signal signal : moved)
        Q_EMIT(this->*signal)();
    if (!moved.isEmpty())
        Q_EMIT changed();
}

QString AppStateNotifier::emailOrNull() const
{
    return m_user && !m_user->email.isEmpty() ? m_user->email : QStringLiteral("null");
}

void AppStateNotifier::_loadAppSettings()
{
    // Reading settings waits for the event loop so the first frame is never held
    // up by it; a notifier gone before then simply drops the read.
    QTimer::singleShot(0, this, [this] { applyAppSettings(); });
}

void AppStateNotifier::applyAppSettings()
{
    if (m_services.preferences) {
        // A missing key leaves the index at 0 silently; only a key that exists but yields no
        // integer is logged.
        if (const auto stored = m_services.preferences->getInt(PrefKeys::themePreference)) {
            // Only 0 and 1 are ever written; anything else falls back to White.
            m_themeIndex = (*stored >= 0 && *stored < AppTheme::count) ? *stored : 0;
        } else if (m_services.preferences->contains(PrefKeys::themePreference)) {
            qCWarning(lcShell) << "unreadable theme_preference =" << m_services.preferences->getString(PrefKeys::themePreference).value_or(QString());
        }
    }
    m_themeData = AppTheme::appThemeData(AppTheme::Value(m_themeIndex));
    m_isLoading = false;
    notifyChanges();
}

QCoro::Task<void> AppStateNotifier::getUserData()
{
    // The notifier may be destroyed while the read is suspended, so no member may be touched after
    // co_await until this pointer has been tested.
    QPointer<AppStateNotifier> self(this);
    // For example, a read starts at generation 0 and setUserData() raises it to 1; on resuming, 0
    // and 1 differ and the row is dropped.
    const int generation = m_userGeneration;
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
    // A sign-in or sign-out while the row was read is newer than the row.
    if (generation == m_userGeneration)
        m_user = user;
    // Set after a failed read or without a store as well, so whoever waits for it is not left
    // waiting.
    m_userLoaded = true;
    notifyChanges();
}

void AppStateNotifier::setTheme(int theme)
{
    // An unknown index becomes White: setTheme(2) applies and stores 0.
    const int index = (theme >= 0 && theme < AppTheme::count) ? theme : 0;
    m_themeData = AppTheme::appThemeData(AppTheme::Value(index));
    m_themeIndex = index;
    notifyChanges();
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
        // The delete names no user, so it has to be issued before the insert rather than after it.
        m_services.users->deleteUserData();
        m_services.users->insertUser(user);
    }
    ++m_userGeneration;
    m_user = user;
    notifyChanges();
}

void AppStateNotifier::unsetUserData()
{
    if (m_services.users)
        m_services.users->deleteUserData();
    // Without this, a read begun before the sign-out would bring the user back when it resumes.
    ++m_userGeneration;
    m_user.reset();
    notifyChanges();
}

