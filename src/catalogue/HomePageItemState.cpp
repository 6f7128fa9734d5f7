/*
 * Holds the home page's current tab and runs its exit and logout questions. Tab changes are
 * applied after a short delay; the two questions are coroutines that wait for the user's answer
 * and check that this object still exists before acting on it.
 */
#include "catalogue/HomePageItemState.h"

#include "shell/AppStateNotifier.h"
#include "shell/Ports.h"

#include <QCoroTask>
#include <QPointer>
#include <QTimer>

HomePageItemState::HomePageItemState(QObject *parent) : HomePageItemState(ModelRegistry::current(), parent) {}

HomePageItemState::HomePageItemState(ModelRegistry *registry, QObject *parent)
    : QObject(parent), m_registry(registry)
{
}

void HomePageItemState::selectTab(int index)
{
    if (index < 0 || index > 4)
        return;
    // Having this object as context cancels the call if it is destroyed first. The index is
    // compared when the timer fires, so a second quick tap on the same tab changes nothing.
    QTimer::singleShot(tabSelectDelayMs, this, [this, index] {
        if (m_pageIndex == index)
            return;
        m_pageIndex = index;
        Q_EMIT pageIndexChanged();
    });
}

void HomePageItemState::requestExit()
{
    // The pointer is passed as a parameter because parameters are kept in the coroutine's frame,
    // while captures would vanish with the temporary lambda at the first wait.
    [](QPointer<HomePageItemState> self) -> QCoro::Task<void> {
        if (!self || self->m_exitDialogOpen)
            co_return;
        // Set before the wait, so another exit request returns at once instead of opening a second
        // dialog.
        self->m_exitDialogOpen = true;
        const bool ok = co_await self->confirmExit();
        if (!self)
            co_return;
        self->m_exitDialogOpen = false;
        if (ok)
            Q_EMIT self->exitAccepted();
    }(this);
}

QCoro::Task<bool> HomePageItemState::confirmExit()
{
    Alerts *alerts = m_registry->services().alerts;
    const bool ok = co_await alerts->confirm(QStringLiteral("Saia do aplicativo!"),
                                             QStringLiteral("Você deseja fechar o aplicativo?"));
    co_return ok;
}

void HomePageItemState::showLogoutAlert()
{
    logout();
}

QCoro::Task<void> HomePageItemState::logout()
{
    QPointer<HomePageItemState> self(this);
    // Kept as a local so the code after the wait does not depend on a member of an object that may
    // be gone.
    ModelRegistry *registry = m_registry;
    const bool ok =
        co_await registry->services().alerts->confirm(QStringLiteral("Deseja Sair de Sua Conta?"), QString(), true);
    if (ok && self)
        registry->get<AppStateNotifier>()->unsetUserData();
}
