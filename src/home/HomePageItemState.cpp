/*
 * Keeps the home screen's selected tab and runs its exit and sign-out dialogs. Tab changes are
 * applied after a short delay. Both dialogs are coroutines that wait for the user's answer, during
 * which the screen may be destroyed, so they check a guarded pointer before acting on it.
 */
#include "home/HomePageItemState.h"

#include "player/AudioPlayerModel.h"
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
    // With this object as context, the timer is dropped if the screen goes first. Quick taps on 1
    // and then 3 each fire in turn, ending on 3.
    QTimer::singleShot(tabSelectDelayMs, this, [this, index] {
        if (m_pageIndex == index)
            return;
        m_pageIndex = index;
        Q_EMIT pageIndexChanged();
    });
}

void HomePageItemState::requestExit()
{
    // The pointer is passed as a parameter, not captured: parameters are copied into the
    // coroutine's frame, while captures would die with the temporary lambda at the first wait.
    [](QPointer<HomePageItemState> self) -> QCoro::Task<void> {
        if (!self || self->m_exitDialogOpen)
            co_return;
        // Further exit requests are ignored until the dialog is answered.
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
    // A shared model: it outlives this screen.
    AudioPlayerModel *player = m_registry->get<AudioPlayerModel>();
    const QString title = QStringLiteral("Saia do aplicativo!");
    if (!player || !player->hasCurrentMedia()) {
        const QString question = QStringLiteral("Você deseja fechar o aplicativo?");
        const bool ok = co_await alerts->confirm(title, question);
        co_return ok;
    }
    const QString message = QStringLiteral(
        "No momento, você está reproduzindo um áudio. Sair do aplicativo interromperá a reprodução do áudio. "
        "Se você não deseja interromper a reprodução, apenas minimize o aplicativo com o botão central ou "
        "clique no botão Ok para encerrar o aplicativo agora.");
    const bool ok = co_await alerts->confirm(title, message);
    // Awaited before returning, so exitAccepted is emitted only after this stop has finished.
    if (ok)
        co_await player->_stopBackgroundAudio();
    co_return ok;
}

void HomePageItemState::showLogoutAlert()
{
    logout();
}

QCoro::Task<void> HomePageItemState::logout()
{
    QPointer<HomePageItemState> self(this);
    ModelRegistry *registry = m_registry;
    const bool ok =
        co_await registry->services().alerts->confirm(QStringLiteral("Deseja Sair de Sua Conta?"), QString(), true);
    // If the screen is gone by the time of the answer, the user stays signed in even after
    // confirming.
    if (ok && self)
        registry->get<AppStateNotifier>()->unsetUserData();
}
