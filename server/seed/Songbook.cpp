// The demo catalogue: categories, songs with their lyrics, videos and people.
#include "Songbook.h"

#include "api/KeyVariants.h"

#include <iterator>

namespace tvs::seed {

namespace {

// A chord written relative to the key, so that one progression serves tracks in any tonic.
// chordOf() turns it into absolute pitch classes.
struct Degree
{
    // Semitones above the tonic, not scale steps: 9 with quality "m" is the minor chord on the
    // sixth degree, and 10 is the flat seventh used by the rock and forró progressions.
    int offset;
    const char *quality;
    int bass = -1; // offset of a slash bass, or -1
};

using Progression = std::vector<Degree>;

// The raw material from which tracks() builds the seven tracks of a style. The lists have
// different lengths and are read with different index rules there: tonics and titles directly by
// track number, progressions modulo their own size, and lyrics by couplet.
struct StyleEntry
{
    Style style;
    // Pitch classes from 0 to 11, one for each of the seven tracks. tracks() indexes this without
    // a bounds check, so a shorter list would be read past its end.
    std::vector<int> tonics;
    // Both ends are inclusive. tracks() divides by their difference plus one, so the low value
    // must not exceed the high one.
    int tempoLow, tempoHigh;
    // Must not be empty, because tracks() takes the track number modulo the size. The number of
    // progressions can otherwise be changed freely.
    std::vector<Progression> verses;
    std::vector<Progression> choruses;
    std::vector<std::string> titles;   // seven
    std::vector<std::string> verse;    // four couplets
    std::vector<std::string> chorus;   // four couplets
    std::string blurb;
};

// Built on the first call and handed out by reference, so callers can hold on to entries. The
// order matters: tracks() pairs entry c with entry c of categories(), and it also numbers the
// tracks in this order, so moving a style changes both the category and the ids of its songs.
const std::vector<StyleEntry> &styles()
{
    static const std::vector<StyleEntry> all = {
        {Style::Sertanejo,
         {7, 2, 9, 4, 0, 5, 10},
         120, 132,
         {{{0, ""}, {7, ""}, {9, "m"}, {5, ""}}, {{0, ""}, {5, ""}, {7, "7"}, {0, ""}}, {{9, "m"}, {5, ""}, {0, ""}, {7, ""}}},
         {{{5, ""}, {7, ""}, {0, ""}, {9, "m"}}, {{0, ""}, {7, "", 11}, {9, "m"}, {5, ""}}},
         {"Poeira na Janela", "Cartas pro Interior", "Coração de Estradeiro", "Rancho Azul", "Saudade Tem Endereço",
          "Boiada ao Entardecer", "Chapéu na Mão"},
         {"A poeira da estrada ficou na janela", "O rádio tocando a moda que era dela",
          "Na curva do rio eu deixei meu chapéu", "E a lua acendeu as estrelas do céu",
          "Meu pai me ensinou a ponteiar a viola", "Minha mãe rezava na porta da escola",
          "O trem apitou e eu fiquei na estação", "Guardando o seu nome no meu coração"},
         {"Saudade, saudade, não tem hora pra voltar", "Eu pego a estrada só pra ver você passar",
          "Se o peito apertar, eu canto mais alto", "Que o som da viola desfaz o asfalto",
          "Ô, lua bonita, ilumina o meu caminho", "Que eu volto pra casa, não quero ficar sozinho",
          "E quando o sol nascer lá no cafezal", "Eu vou te encontrar no arraial"},
         "Playback sertanejo com violão, baixo e bateria."},
        {Style::Gospel,
         {0, 2, 3, 5, 7, 8, 10},
         100, 108,
         {{{0, "maj7"}, {5, ""}, {9, "m7"}, {7, "sus4"}}, {{0, ""}, {0, "", 4}, {5, ""}, {7, ""}}, {{5, "maj7"}, {7, ""}, {4, "m7"}, {9, "m"}}},
         {{{5, ""}, {7, ""}, {9, "m7"}, {0, ""}}, {{2, "m7"}, {7, "7"}, {0, ""}, {5, ""}}},
         {"Luz Sobre as Águas", "Graça que Alcança", "Meu Refúgio", "Cântico da Manhã", "Caminho de Paz",
          "Mãos Estendidas", "Fonte Viva"},
         {"Quando a noite parecia não ter fim", "Tua luz veio brilhar dentro de mim",
          "Eu caminhei por vales sem temer", "Pois tua mão não deixou de me suster",
          "De manhã eu levanto pra cantar", "Teu amor é maior que o mar",
          "Cada passo que eu dou tem direção", "Tua palavra é lâmpada e canção"},
         {"Santo, santo, eu vou te louvar", "Com todo o meu ser eu quero te adorar",
          "Tu és a rocha, és o meu abrigo", "Em toda a tempestade estás comigo",
          "Aleluia, minha alma vai cantar", "Tua graça nunca vai me faltar",
          "Levanto as mãos, entrego o coração", "A ti, Senhor, a minha gratidão"},
         "Playback de louvor com teclado, pad e bateria suave."},
        {Style::Bossa,
         {2, 5, 0, 7, 9, 3, 10},
         112, 124,
         {{{0, "maj7"}, {9, "m7"}, {2, "m7"}, {7, "7"}}, {{2, "m7"}, {7, "7"}, {0, "maj7"}, {0, "6"}}, {{5, "maj7"}, {4, "m7"}, {9, "7"}, {2, "m7"}}},
         {{{5, "maj7"}, {7, "7"}, {4, "m7"}, {9, "m7"}}, {{2, "m7"}, {7, "9"}, {0, "maj7"}, {9, "7"}}},
         {"Varanda de Domingo", "Café com Chuva", "Maré Mansa", "Bicicleta Azul", "Janela pro Mar",
          "Cais do Entardecer", "Postal de Niterói"},
         {"A tarde caiu devagar na varanda", "O vento trazia um recado de banda",
          "Na xícara o café esfriou sem pressa", "E a chuva contava uma velha promessa",
          "Passei de bicicleta pela beira-mar", "Teu riso no ar me fez desacelerar",
          "O barco no cais esperando a maré", "E eu no compasso do teu balancê"},
         {"Deixa o samba te levar", "Que a maré mansa vem pra ficar", "Um violão e um luar",
          "É tudo que eu sei te dar", "Ai, quem me dera o tempo parar", "Nesse domingo à beira do mar",
          "Teu nome eu escrevo na areia", "E a onda canta a noite inteira"},
         "Playback de MPB com violão de nylon, baixo e percussão leve."},
        {Style::Samba,
         {0, 2, 7, 9, 5, 4, 10},
         120, 128,
         {{{0, ""}, {9, "7"}, {2, "m7"}, {7, "7"}}, {{0, "6"}, {4, "7"}, {9, "m7"}, {2, "7"}}, {{2, "m7"}, {7, "7"}, {0, "6"}, {9, "7"}}},
         {{{5, ""}, {7, "7"}, {0, ""}, {9, "m"}}, {{2, "m7"}, {7, "7"}, {0, "", 4}, {9, "7"}}},
         {"Roda no Quintal", "Batuque de Sábado", "Cavaquinho Chorão", "Feijoada na Laje", "Pandeiro Apaixonado",
          "Tamborim da Vila", "Fim de Tarde no Morro"},
         {"Chegou o sábado, a roda vai começar", "O cavaquinho já começou a chorar",
          "Tem feijoada servida no quintal", "O povo chegando, o clima é sem igual",
          "O pandeiro marca o passo do meu coração", "O surdo responde e balança o chão",
          "Eu vim de longe pra cantar com você", "Nesse batuque ninguém quer se esconder"},
         {"Vem pro samba, vem sambar", "Que a tristeza não tem vez nesse lugar",
          "Bate na palma, segura o refrão", "Que o pagode é remédio pro coração",
          "Laiá, laiá, a roda não pode parar", "Até o sol raiar a gente vai cantar",
          "Meu amor, me dá a mão", "Vamos juntos nesse tom"},
         "Playback de samba e pagode com cavaquinho, baixo e surdo."},
        {Style::Forro,
         {7, 2, 9, 0, 4, 5, 10},
         124, 132,
         {{{0, ""}, {5, ""}, {7, "7"}, {0, ""}}, {{0, ""}, {10, ""}, {5, ""}, {0, ""}}, {{0, ""}, {7, "7"}, {5, ""}, {7, "7"}}},
         {{{5, ""}, {0, ""}, {7, "7"}, {0, ""}}, {{9, "m"}, {5, ""}, {7, "7"}, {0, ""}}},
         {"Sanfona na Varanda", "Xote do Luar", "Poeira no Salão", "Fogueira de Junho", "Zabumba Faceira",
          "Triângulo Dourado", "Chinelo no Terreiro"},
         {"A sanfona chamou lá do fim da rua", "E a morena dançando debaixo da lua",
          "O salão levantou poeira de alegria", "O forró só acaba quando nasce o dia",
          "A fogueira acesa, o milho a assar", "Bandeirinha colorida balançando no ar",
          "O zabumba batendo no compasso do pé", "Quem não sabe dançar vem e dança até"},
         {"Arrasta o pé, arrasta o pé", "Que o xote é bom e a noite é de quem quer",
          "Segura a mão, não deixa escapar", "Que esse forró foi feito pra gente dançar",
          "Ô, sanfoneiro, toca mais uma", "Que o coração balança feito pluma",
          "E quando o galo cantar no terreiro", "Eu vou dançar contigo o tempo inteiro"},
         "Playback de forró com sanfona, zabumba e triângulo."},
        {Style::Rock,
         {4, 9, 2, 7, 0, 5, 11},
         116, 128,
         {{{0, ""}, {10, ""}, {5, ""}, {0, ""}}, {{9, "m"}, {5, ""}, {0, ""}, {7, ""}}, {{0, ""}, {7, ""}, {9, "m"}, {5, ""}}},
         {{{5, ""}, {0, ""}, {7, ""}, {9, "m"}}, {{0, ""}, {7, ""}, {5, ""}, {5, ""}}},
         {"Cidade Acordada", "Asfalto e Neon", "Noite Sem Fim", "Avenida Paralela", "Garagem 88", "Sinal Aberto",
          "Prédios de Vidro"},
         {"A cidade acordada não quer dormir", "Os faróis na avenida me mandam seguir",
          "Na garagem um amplificador ligado", "O som da guitarra grita do meu lado",
          "Prédios de vidro refletem o luar", "Eu tenho um segredo pra te contar",
          "O sinal abriu e eu não sei parar", "Meu coração acelera ao te olhar"},
         {"Vem comigo, a noite é nossa", "Não importa o que o mundo diz",
          "Aumenta o som, deixa tocar", "Hoje eu só quero ser feliz",
          "Oh, oh, a estrada é longa", "Mas eu não vou desistir",
          "Se a chuva cair, a gente dança", "Até o dia amanhecer aqui"},
         "Playback de pop rock com guitarra, baixo e bateria."},
    };
    return all;
}

// Moves a degree into the given key by adding semitones modulo 12. With tonic 7, offset 7 gives 14
// % 12 = 2, and a slash bass of 11 gives 18 % 12 = 6. A missing bass must stay -1 instead of going
// through the sum, where it would become a real pitch class.
Chord chordOf(int tonic, const Degree &d)
{
    return Chord{(tonic + d.offset) % 12, d.quality, d.bass < 0 ? -1 : (tonic + d.bass) % 12};
}

} // namespace

// The first six entries stand in the same order as styles(), since tracks() matches the two by
// position. The seventh has no style and so gets no tracks; the entries of videos() refer to it by
// id 7 and to its subcategories 701 to 703. New categories without a style belong after the
// musical ones.
std::vector<CategoryEntry> categories()
{
    return {
        {1, "Sertanejo", 0xFFB5651D, {{101, "Universitário"}, {102, "Raiz"}, {103, "Modão"}}},
        {2, "Gospel", 0xFF3F51B5, {{201, "Louvor"}, {202, "Adoração"}, {203, "Congregacional"}}},
        {3, "MPB", 0xFF00897B, {{301, "Bossa Nova"}, {302, "Clássicos"}, {303, "Nova MPB"}}},
        {4, "Pagode & Samba", 0xFFE53935, {{401, "Samba de Raiz"}, {402, "Pagode Romântico"}, {403, "Partido Alto"}}},
        {5, "Forró", 0xFFF9A825, {{501, "Pé de Serra"}, {502, "Xote"}, {503, "Baião"}}},
        {6, "Pop Rock", 0xFF6A1B9A, {{601, "Rock Nacional"}, {602, "Pop"}, {603, "Baladas"}}},
        {7, "Vídeo Aulas", 0xFF37474F, {{701, "Técnica Vocal"}, {702, "Aquecimento"}, {703, "Ao Vivo"}}},
    };
}

// Combines the style material into seven tracks per style, 42 in all. Nothing here is random:
// every choice follows from the style index and the track number j, so repeated calls give the
// same ids, keys, chords and lyrics.
std::vector<TrackEntry> tracks()
{
    // Key variants besides "0", taken in this order for tracks with fewer keys.
    // Each is a variant of the key table (api/KeyVariants.h) other than the base key.
    static constexpr int extra[] = {2, -2, -3, 1, -1, 3, -4};
    // Together with the check below this ties the list to the key table: one entry for each
    // variant except the base key. Adding a variant to the table stops the build here until the
    // list is extended, and the literal 7s used with the list further down must then follow.
    static_assert(std::size(extra) == KeyVariants::count - 1);
    // Compared by value: GCC's UBSan build cannot fold a pointer test in a constant expression.
    static_assert([] {
        // Rejects a shift of 0, which every track already has, and a shift that the table does not
        // contain. A repeated value would pass, so keep the entries distinct by hand.
        for (int shift : extra) {
            bool known = false;
            for (const auto &v : KeyVariants::table)
                known = known || v.semitones == shift;
            if (shift == 0 || !known)
                return false;
        }
        return true;
    }());
    std::vector<TrackEntry> out;
    const auto cats = categories();
    // Runs on across the styles: the first gets 1 to 7, the second 8 to 14. Inserting a style or
    // changing the seven therefore renumbers all tracks after it.
    int id = 1;
    for (size_t c = 0; c < styles().size(); ++c) {
        const StyleEntry &st = styles()[c];
        for (int j = 0; j < 7; ++j, ++id) {
            Song s;
            s.id = id;
            s.title = st.titles[size_t(j)];
            s.style = st.style;
            s.tonic = st.tonics[size_t(j)];
            // Spreads the tempos in steps of five and wraps inside the inclusive range. For 120 to
            // 132 the divisor is 13, so j = 2 gives 130 and j = 3 gives 120 + 15 % 13 = 122.
            s.tempo = st.tempoLow + (j * 5) % (st.tempoHigh - st.tempoLow + 1);
            // Verse and chorus progressions rotate independently. With three verses and two
            // choruses the pair repeats only after six tracks, so within a style just the first
            // and the seventh share both.
            for (const Degree &d : st.verses[size_t(j) % st.verses.size()])
                s.verse.push_back(chordOf(s.tonic, d));
            for (const Degree &d : st.choruses[size_t(j) % st.choruses.size()])
                s.chorus.push_back(chordOf(s.tonic, d));
            // Two couplets of verse, then two of chorus.
            const int v1 = j % 4, v2 = (j + 1) % 4, c1 = (j * 3) % 4, c2 = (j * 3 + 1) % 4;
            for (int k : {v1, v2})
                for (int l = 0; l < 2; ++l)
                    s.lines.push_back(st.verse[size_t(2 * k + l)]);
            for (int k : {c1, c2})
                for (int l = 0; l < 2; ++l)
                    s.lines.push_back(st.chorus[size_t(2 * k + l)]);
            // The base key comes first and is present on every track, including those for which
            // the count below is 0.
            s.shifts = {0};
            // The first track of each style comes in all eight keys; the rest in one to four.
            const int count = j == 0 ? 7 : j % 4;
            // Starting at j gives neighbouring tracks different keys. Track j = 3 takes three
            // entries from index 3 on, which are 1, -1 and 3. As the count never exceeds the seven
            // entries, the wrap-around cannot pick the same shift twice for one track.
            for (int k = 0; k < count; ++k)
                s.shifts.push_back(extra[(size_t(k) + size_t(j)) % 7]);
            // Tracks go round the subcategories of their category. Each has three, the same period
            // as the featured flag below, so the featured tracks, j = 0, 3 and 6, all land in the
            // first subcategory.
            const auto &subs = cats[c].subs;
            out.push_back(TrackEntry{s, cats[c].id, subs[size_t(j) % subs.size()].first, st.blurb, j % 3 == 0});
        }
    }
    return out;
}

// The type string selects the branch in makeVideo(): the HLS and DASH types are packaged as such,
// while mp4_video and video_link both become a plain MP4. Ids start at 101, clear of the track ids
// 1 to 42. An id also names the media directory and sets the key of the lesson audio, so changing
// one affects the output.
std::vector<VideoEntry> videos()
{
    return {
        {101, "Aquecimento vocal: lábios e língua", "mp4_video",
         "Cinco minutos de vibração de lábios e língua para começar o ensaio.", 7, 702, 12, {}},
        {102, "Respiração para cantores", "mp4_video",
         "Como apoiar a voz no diafragma sem tensão no pescoço.", 7, 701, 10, {}},
        {103, "Afinação com escalas maiores", "m3u8_video",
         "Escalas maiores em tempo lento para treinar a afinação.", 7, 701, 12, {}},
        {104, "Extensão vocal sem esforço", "mpd_video",
         "Sirenes e glissandos para ganhar extensão com segurança.", 7, 701, 12, {}},
        {105, "Tonvela: como escolher o tom", "youtube_video",
         "Um passeio pelos tons de cada playback.", 7, 703, 0, "tvlDemoTom1"},
        {106, "Ensaio aberto gravado", "video_link",
         "Trecho de um ensaio aberto com a banda da casa.", 7, 703, 10, {}},
    };
}

// Each id becomes the directory name under live and also sets the key of the loop in
// makeLiveLoop(), so ids must be unique.
std::vector<LiveEntry> liveChannels()
{
    return {
        {1, "Rádio Tonvela ao vivo", "Playbacks tocando o dia inteiro."},
        {2, "Ensaio Aberto", "A banda da casa ensaiando ao vivo."},
    };
}

// The addresses use example.com, a domain reserved for examples, so they cannot belong to a real
// mailbox.
std::vector<PersonEntry> commenters()
{
    return {
        {"juliana.alves@example.com", "Juliana Alves"},
        {"marcos.lima@example.com", "Marcos Lima"},
        {"patricia.souza@example.com", "Patrícia Souza"},
        {"rafael.costa@example.com", "Rafael Costa"},
        {"beatriz.nunes@example.com", "Beatriz Nunes"},
    };
}

// Built once and returned by reference, unlike the lists above, which are made anew on each call.
// The texts name no song, so they can stand under any track.
const std::vector<std::string> &commentTexts()
{
    static const std::vector<std::string> texts = {
        "Que playback lindo! Cantei no culto de domingo e todo mundo elogiou.",
        "O tom -2 ficou perfeito pra minha voz.",
        "A cifra está certinha, obrigado!",
        "Alguém sabe se tem esse em tom mais agudo?",
        "Usei no casamento da minha prima, emocionou geral 😍",
        "A introdução é curtinha, dá pra entrar no tempo tranquilo.",
        "Esse arranjo de bateria ficou muito bom.",
        "Poderiam colocar mais músicas nesse estilo?",
        "Ensaiei a semana inteira com esse playback.",
        "Letra sincronizada ajuda demais!",
        "O baixo está bem marcado, ótimo pra ensaiar.",
        "Melhor app de playback que já usei.",
    };
    return texts;
}

// Short answers worded to follow a comment instead of opening a thread, which is why they are kept
// apart from commentTexts().
const std::vector<std::string> &replyTexts()
{
    static const std::vector<std::string> texts = {
        "Concordo!",
        "Aqui também funcionou muito bem.",
        "Tenta o tom +2, ficou ótimo pra mim.",
        "Valeu pela dica!",
        "Verdade, a cifra ajuda muito.",
        "Também cantei esse no domingo 🙌",
    };
    return texts;
}

} // namespace tvs::seed
