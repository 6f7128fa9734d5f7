#include "accounts/Onboarder.h"

#include "shell/AppStateNotifier.h"
#include "shell/Ports.h"

QList<Onboarder> Onboarder::getOnboardingItems()
{
    return {
        {QStringLiteral("Bem Vindo ao Tonvela"),
         QStringLiteral("Já pensou em encontrar Playbacks Profissionais com a Cifras e Letras Sincronizadas e ainda "
                        "ter a opção de mudar o tom, quando você muda o tom a cifra também mudar, e ainda pode usar "
                        "sem internet no modo OFFLINE?. Pois é agora isso já é possível com o Tonvela.")},
        {QStringLiteral("Escolha o Tom"),
         QStringLiteral("Agora Além do Tom Original o músico poderá escolher outra tonalidade do playbacks e junto a "
                        "cifra tambem mudará para o respectivo tom.  Com o melhor catálogo de Playbacks "
                        "Profissionais, e atualizações você será um sucesso em seus Shows.")},
        {QStringLiteral("Lista de Playbacks"),
         QStringLiteral("Crie suas playlists exclusivas para cada Show, Estilo ou Gênero.(Disponível também para "
                        "usar sem internet)")},
        {QStringLiteral("Iniciar"),
         QStringLiteral("Tudo pronto! Escolha um playback, ajuste o tom e cante com a cifra e a letra rolando no "
                        "tempo da música. Crie sua conta para guardar suas playlists na nuvem, ou comece agora "
                        "mesmo.")},
    };
}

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
    if (index < 0 || index >= m_pages.size())
        return;
    m_currentIndex = index;
    m_lastPage = index + 1 == m_pages.size();
    Q_EMIT currentIndexChanged();
}

void OnboarderPageState::next()
{
    if (m_lastPage) {
        leaveTo(QStringLiteral("/home"));
        return;
    }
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
