/*
 * Tracks the current introduction page and decides where to go when the user leaves.
 * onPageViewChange() records the index and whether it is the last; next() relies on both. Every
 * exit runs through leaveTo(), which marks the introduction as seen before replacing the route.
 */
#include "accounts/OnboarderPageState.h"

#include "accounts/Onboarder.h"
#include "shell/AppStateNotifier.h"
#include "shell/Ports.h"

OnboarderPageState::OnboarderPageState(QObject *parent) : OnboarderPageState(ModelRegistry::current(), parent) {}

OnboarderPageState::OnboarderPageState(ModelRegistry *registry, QObject *parent)
    : QObject(parent), m_registry(registry), m_pages(Onboarder::getOnboardingItems())
{
}

QVariantList OnboarderPageState::items() const
{
    QVariantList out;
    for (const Onboarder &p : m_pages)
        out << QVariantMap{{QStringLiteral("title"), p.title}, {QStringLiteral("hint"), p.hint}};
    return out;
}

void OnboarderPageState::onPageViewChange(int index)
{
    // An index outside the list keeps the previous page.
    if (index < 0 || index >= m_pages.size())
        return;
    m_currentIndex = index;
    // With four pages, index 3 is the last.
    m_lastPage = index + 1 == m_pages.size();
    Q_EMIT currentIndexChanged();
}

void OnboarderPageState::next()
{
    if (m_lastPage) {
        leaveTo(QStringLiteral("/home"));
        return;
    }
    // m_currentIndex stays as it is until onPageViewChange() reports the move.
    Q_EMIT advanceRequested(m_currentIndex + 1);
}

void OnboarderPageState::close()
{
    leaveTo(QStringLiteral("/home"));
}

void OnboarderPageState::createAccount()
{
    leaveTo(QStringLiteral("/OnboarderLoginScreen"));
}

void OnboarderPageState::leaveTo(const QString &route)
{
    if (!m_registry)
        return;
    // Stored without waiting: the navigation does not depend on it.
    m_registry->get<AppStateNotifier>()->setUserSeenOnboardingPage();
    m_registry->services().navigator->replace(route);
}
