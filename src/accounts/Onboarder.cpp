/*
 * Supplies the fixed texts of the introduction, built into the program and returned as a new list
 * on each call.
 */
#include "accounts/Onboarder.h"

// List order is page order, and OnboarderPageState takes its page count from here: the last entry
// is the one whose next() leaves the introduction, so a new page belongs before it. Each entry is
// filled by position, title first and hint second, so reordering the struct's fields would swap
// the texts without a compile error.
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

