/*
 * Picks the screen the program opens with and remembers the main window's geometry, both through
 * Preferences. The choice of screen is made on request and announced by a signal, while the
 * geometry is read afresh from four integer keys at each call and saved under the same keys.
 * Without preferences, onboarding is chosen, the geometry is null and saving does nothing.
 */
#include "shell/AppShell.h"

#include "shell/ModelRegistry.h"
#include "shell/Preferences.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QTimer>

AppShell::AppShell(Preferences *preferences, QObject *parent) : QObject(parent), m_prefs(preferences) {}

AppShell *AppShell::create(QQmlEngine *, QJSEngine *)
{
    return qmlSharedModel<AppShell>();
}

AppShell::FirstScreen AppShell::chooseFirstScreen(const Preferences &prefs)
{
    // A flag that was never stored counts as not seen, so it leads to onboarding.
    return prefs.getBool(PrefKeys::userSeenOnboardingPage).value_or(false) ? FirstScreen::Home
                                                                           : FirstScreen::Onboarding;
}

void AppShell::getFirstScreen()
{
    QTimer::singleShot(0, this, [this] {
        const bool home = m_prefs && chooseFirstScreen(*m_prefs) == FirstScreen::Home;
        m_firstScreen = home ? QStringLiteral("/home") : QStringLiteral("onboarding");
        Q_EMIT firstScreenChanged();
    });
}

QRect AppShell::windowGeometry() const
{
    if (!m_prefs)
        return {};
    const auto x = m_prefs->getInt(QStringLiteral("window/x"));
    const auto y = m_prefs->getInt(QStringLiteral("window/y"));
    const auto w = m_prefs->getInt(QStringLiteral("window/width"));
    const auto h = m_prefs->getInt(QStringLiteral("window/height"));
    // One missing value or a side under 200 discards all four: a stored 199 by 780 gives a null
    // rectangle, and windowWidth() then falls back to 1100.
    if (!x || !y || !w || !h || *w < 200 || *h < 200)
        return {};
    return QRect(*x, *y, *w, *h);
}

int AppShell::windowWidth() const
{
    const QRect remembered = windowGeometry();
    return remembered.width() > 0 ? remembered.width() : defaultWindowSize().width();
}

void AppShell::saveWindowGeometry(int x, int y, int width, int height)
{
    if (!m_prefs)
        return;
    m_prefs->setInt(QStringLiteral("window/x"), x);
    m_prefs->setInt(QStringLiteral("window/y"), y);
    m_prefs->setInt(QStringLiteral("window/width"), width);
    m_prefs->setInt(QStringLiteral("window/height"), height);
    m_prefs->sync();
}

QString AppShell::version() const
{
    return QCoreApplication::applicationVersion();
}
