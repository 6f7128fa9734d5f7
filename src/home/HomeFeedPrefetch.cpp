#include "home/HomeFeedPrefetch.h"

#include "api/ApiClient.h"
#include "shell/AppShell.h"
#include "shell/AppStateNotifier.h"
#include "shell/ModelRegistry.h"

#include <QCoroTask>
#include <QPointer>

HomeFeedPrefetch::HomeFeedPrefetch(ModelRegistry *registry, QObject *parent) : QObject(parent), m_registry(registry) {}

HomeFeedPrefetch::~HomeFeedPrefetch() = default;

void HomeFeedPrefetch::start()
{
    if (m_started || !m_registry || !m_registry->services().api)
        return;
    m_started = true;
    auto *shell = m_registry->get<AppShell>();
    auto *state = m_registry->get<AppStateNotifier>();
    if (!shell || !state)
        return;
    connect(shell, &AppShell::firstScreenChanged, this, &HomeFeedPrefetch::askWhenReady);
    connect(state, &AppStateNotifier::userLoadedChanged, this, &HomeFeedPrefetch::askWhenReady);
    askWhenReady();
}

void HomeFeedPrefetch::askWhenReady()
{
    if (m_asked || m_claimed || m_givenUp)
        return;
    auto *shell = m_registry->get<AppShell>();
    auto *state = m_registry->get<AppStateNotifier>();
    if (shell->firstScreen().isEmpty() || !state->userLoaded())
        return;
    disconnect(shell, nullptr, this, nullptr);
    disconnect(state, nullptr, this, nullptr);
    if (shell->firstScreen() != QLatin1String("/home")) {
        m_givenUp = true;
        return;
    }
    m_asked = true;
    ask(state->userEmail());
}

QCoro::Task<void> HomeFeedPrefetch::ask(QString email)
{
    QPointer<HomeFeedPrefetch> self(this);
    m_email = email;
    ApiResult<DiscoverAnswer> result = co_await m_registry->services().api->discover(email);
    // Gone, or the feed went its own way meanwhile: nobody will read it.
    if (!self || (m_claimed && !m_handedOver))
        co_return;
    m_answer = std::make_unique<ApiResult<DiscoverAnswer>>(std::move(result));
    Q_EMIT answered();
}

bool HomeFeedPrefetch::claim(const QString &email)
{
    const bool first = !m_claimed;
    m_claimed = true;
    // Not asked (yet), or for someone else: the feed asks itself, and nothing is kept.
    if (!first || !m_asked || email != m_email) {
        m_answer.reset();
        return false;
    }
    m_handedOver = true;
    return true;
}

ApiResult<DiscoverAnswer> HomeFeedPrefetch::takeAnswer()
{
    if (!m_answer)
        return ApiError{ApiError::Kind::Request, 0, QStringLiteral("the early feed request did not finish")};
    ApiResult<DiscoverAnswer> out = std::move(*m_answer);
    m_answer.reset();
    return out;
}
