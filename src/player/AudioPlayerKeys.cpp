// The key logic of AudioPlayerModel: which key variant plays, the key chips,
// the remembered key per item and the lyrics-view settings.
#include "player/AudioPlayerModel.h"

#include "api/KeyVariants.h"
#include "lyrics/ChordTranspose.h"
#include "lyrics/LyricsModelBuilder.h"

#include "shell/Ports.h"
#include "shell/Preferences.h"

#include <QCoroTask>
#include <QPointer>

namespace {
// Colours are kept as decimal text: "4294901760" gives 0xFFFF0000, and so does "-65536" once cut
// to 32 bits. A missing store, a missing key or text that is no number gives nullopt, and the
// caller then keeps the colour it has.
std::optional<QRgb> readArgb(Preferences *prefs, QLatin1String key)
{
    if (!prefs)
        return std::nullopt;
    const auto text = prefs->getString(key);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 v = text->trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // Written as the unsigned 32-bit value; a signed one reads the same.
    return QRgb(quint32(v));
}

// 0 to 2 pass through; anything else, such as 7 or -1 from the store, becomes 1.
int normalisedAlignment(int a)
{
    return (a >= 0 && a <= 2) ? a : 1;
}
} // namespace

// Expects startAudioPlayBack to have put the item's own source, sheets and semitone 0 in place
// first; those stand when no remembered key applies.
QCoro::Task<void> AudioPlayerModel::setPlayablePitch(Media item)
{
    m_pitchChips.clear();
    for (const PitchKey &key : PitchKeys::table()) {
        if (!key.availableIn(item))
            continue;
        const QString label = key.label;
        co_await checkIfPitchIsSaved(item, label, item.*key.source, item.*key.lyrics, item.*key.chord);
    }
    // A remembered key the catalogue lacks plays the nearest studio key, shifted here.
    if (m_services.preferences && chipsForEveryKey(item)) {
        const auto stored = m_services.preferences->getString(PitchKeys::rememberKey(item));
        const auto semitones = stored ? PitchKeys::semitonesOf(*stored) : std::nullopt;
        // Equal semitones mean that the loop above already took the studio recording, or that the
        // remembered key is the item's own, so nothing is left to shift.
        if (semitones && *semitones != m_currentSemitones)
            chooseKey(item, *semitones);
    }
    notifyChanges();
}

// Asking for the key nearest to 0 tests that there is a studio recording to shift from at all.
// buildChipWidgets relies on that when it dereferences its own lookups.
bool AudioPlayerModel::chipsForEveryKey(const Media &item) const
{
    return item.http && m_remoteAudio && m_remoteAudio->canTransform() &&
           PitchKeys::nearestStudioKey(item, 0) != nullptr;
}

// Splits the wanted key into a studio recording and a rest for the output: wanting 3 with the
// nearest recording at 2 gives shift 1. The chord sheet moves by the same shift to match what is
// heard, while the lyrics are taken as they are. Without a studio key nothing changes.
void AudioPlayerModel::chooseKey(const Media &item, int semitones)
{
    const PitchKey *studio = PitchKeys::nearestStudioKey(item, semitones);
    if (!studio)
        return;
    const int studioSemitones = PitchKeys::semitonesOf(*studio);
    m_currentStreamLink = item.*studio->source;
    m_currentLyrics = item.*studio->lyrics;
    m_currentShift = semitones - studioSemitones;
    m_currentChord = ChordTranspose::sheet(item.*studio->chord, m_currentShift);
    m_currentSemitones = semitones;
}

// Takes over this key's recording and sheets only when its label is exactly the stored one;
// otherwise the current choice stays untouched.
QCoro::Task<void> AudioPlayerModel::checkIfPitchIsSaved(const Media &item, const QString &label,
                                                        const QString &source, const QString &lyrics,
                                                        const QString &chord)
{
    if (!m_services.preferences)
        co_return;
    const auto stored = m_services.preferences->getString(PitchKeys::rememberKey(item));
    if (!stored || *stored != label)
        co_return;
    m_currentStreamLink = source;
    m_currentLyrics = lyrics;
    m_currentChord = chord;
    // The recording is already in this key, so the output must not shift it again.
    m_currentShift = 0;
    if (const KeyVariants::Variant *v = KeyVariants::byLabel(label.toStdString()))
        m_currentSemitones = v->semitones;
    notifyChanges();
}

void AudioPlayerModel::buildChipWidgets(const Media &item)
{
    m_pitchChips.clear();
    m_everyKey = chipsForEveryKey(item);
    if (m_everyKey) {
        // Every key: the studio one where the catalogue has it, else the nearest shifted here.
        for (int s = PitchKeys::lowest; s <= PitchKeys::highest; ++s) {
            const PitchKey *studio = PitchKeys::nearestStudioKey(item, s);
            // With the nearest recording at 0, s = -2 gives shift -2; a key with its own recording
            // gives 0.
            const int shift = s - PitchKeys::semitonesOf(*studio);
            m_pitchChips.append(PitchChip{item, PitchKeys::labelOf(s), item.*studio->source, item.*studio->lyrics,
                                          ChordTranspose::sheet(item.*studio->chord, shift), s, shift});
        }
        notifyChanges();
        return;
    }
    for (const PitchKey &key : PitchKeys::table()) {
        if (key.availableIn(item))
        {
            PitchChip chip = getChip(item, key.label, item.*key.source, item.*key.lyrics, item.*key.chord);
            // getChip fills only the item, label, source and sheets. stepKey finds the selected
            // chip by its semitones, so they have to be set here.
            chip.semitones = PitchKeys::semitonesOf(key);
            m_pitchChips.append(chip);
        }
    }
    // A single key needs no choice.
    if (m_pitchChips.size() == 1)
        m_pitchChips.clear();
    notifyChanges();
}

PitchChip AudioPlayerModel::getChip(const Media &item, const QString &label, const QString &source,
                                    const QString &lyrics, const QString &chord) const
{
    return PitchChip{item, label, source, lyrics, chord};
}

void AudioPlayerModel::tapChip(int index)
{
    if (index < 0 || index >= m_pitchChips.size())
        return;
    // A copy, because buildChipWidgets below clears the list this chip comes from.
    const PitchChip chip = m_pitchChips.at(index);
    const bool keep = m_rehearsal->keepPositionOnKeySwitch();
    // The same recording in another local shift: the output moves the pitch as it plays.
    const bool sameRecording = keep && m_everyKey && !m_isLoading && m_currentMedia &&
                               m_currentMedia->id == chip.item.id && chip.streamUrl == m_currentStreamLink;
    const qint64 at = m_rehearsal->trackTime();
    // From here on the current link equals the chip's, so sameRecording has to be worked out
    // before this line.
    m_currentStreamLink = chip.streamUrl;
    m_currentLyrics = chip.lyrics;
    m_currentChord = chip.chord;
    m_currentSemitones = chip.semitones;
    m_currentShift = chip.shift;
    if (m_services.preferences)
        m_services.preferences->setString(PitchKeys::rememberKey(chip.item), chip.label);
    // Only the pitch and the chord sheet differ, so the source stays open and the lyric model
    // alone is rebuilt.
    if (sameRecording) {
        m_remoteAudio->setSemitones(m_currentShift);
        m_lyricModel = LyricsModelBuilder::create()
                           .bindLyricToMain(m_currentChord)
                           .bindLyricToExt(m_currentLyrics)
                           .getModel();
        notifyChanges();
        return;
    }
    notifyChanges();
    // playAudioNow takes this start position and resets it to 0. A chip of another item starts
    // from the top, since the old position means nothing there.
    m_nextStartMs = keep && m_currentMedia && m_currentMedia->id == chip.item.id ? at : 0;
    playAudioNow(chip.item);
    if (chip.item.http)
        buildChipWidgets(chip.item);
}

// Moves by chips, not by semitones; the two agree only when there is a chip for every key.
void AudioPlayerModel::stepKey(int step)
{
    if (m_pitchChips.isEmpty())
        return;
    int selected = -1;
    for (int i = 0; i < m_pitchChips.size(); ++i) {
        if (m_pitchChips.at(i).semitones == m_currentSemitones)
            selected = i;
    }
    // Stops at both ends: with five chips, index 4 and step 1 stay at 4, and no tap follows. When
    // no chip matches the current key, the first one is taken.
    const int target = selected < 0 ? 0 : qBound(0, selected + step, int(m_pitchChips.size()) - 1);
    if (target != selected)
        tapChip(target);
}

QVariantList AudioPlayerModel::pitchChipsForQml() const
{
    QVariantList list;
    list.reserve(m_pitchChips.size());
    for (const PitchChip &chip : m_pitchChips) {
        QVariantMap m;
        m.insert(QStringLiteral("label"), chip.label);
        // With a chip for every key, neighbours can share one studio recording, so the link would
        // mark several as selected; the semitones tell them apart.
        m.insert(QStringLiteral("selected"), m_everyKey ? chip.semitones == m_currentSemitones
                                                        : chip.streamUrl == m_currentStreamLink);
        m.insert(QStringLiteral("shifted"), chip.shift != 0);
        m.insert(QStringLiteral("semitones"), chip.semitones);
        list.append(m);
    }
    return list;
}

// A setting that is missing from the store leaves the member at its default, and the view is built
// even without a store.
QCoro::Task<void> AudioPlayerModel::initlyricsui()
{
    if (Preferences *prefs = m_services.preferences) {
        if (const auto font = prefs->getReal(PrefKeys::lyricFont))
            m_lyricsFont = *font;
        if (const auto c = readArgb(prefs, PrefKeys::lyricsColors))
            m_lyricsColor = QColor::fromRgba(*c);
        if (const auto c = readArgb(prefs, PrefKeys::chordsColors))
            m_chordsColor = QColor::fromRgba(*c);
        if (const auto a = prefs->getInt(PrefKeys::lyricsAlignment))
            m_lyricsAlignment = normalisedAlignment(*a);
    }
    rebuildLyricUi();
    co_return;
}

// The setters below change one member and then call this, so the view settings always come from
// all four members together.
void AudioPlayerModel::rebuildLyricUi()
{
    m_lyricUi = UINetease::fromSettings(m_lyricsFont, m_lyricsColor, m_chordsColor, m_lyricsAlignment);
    refreshLyric();
    notifyChanges();
}

void AudioPlayerModel::refreshLyric()
{
    m_lyricUi = UINetease(m_lyricUi);
    notifyChanges();
}

// Takes the size as given; the limits are kept by increaseLyricsFont and decreaseLyricsFont.
void AudioPlayerModel::setLyricsFont(double size)
{
    if (m_services.preferences)
        m_services.preferences->setReal(PrefKeys::lyricFont, size);
    m_lyricsFont = size;
    rebuildLyricUi();
}

void AudioPlayerModel::setLyricsAlignment(int alignment)
{
    if (m_services.preferences)
        m_services.preferences->setInt(PrefKeys::lyricsAlignment, alignment);
    // The store gets the value as passed, the member the normalised one; initlyricsui normalises
    // again when it reads the store.
    m_lyricsAlignment = normalisedAlignment(alignment);
    rebuildLyricUi();
}

void AudioPlayerModel::setLyricsColors(QRgb argb)
{
    if (m_services.preferences)
        m_services.preferences->setString(PrefKeys::lyricsColors, QString::number(quint32(argb)));
    m_lyricsColor = QColor::fromRgba(argb);
    rebuildLyricUi();
}

void AudioPlayerModel::setChordsColors(QRgb argb)
{
    if (m_services.preferences)
        m_services.preferences->setString(PrefKeys::chordsColors, QString::number(quint32(argb)));
    m_chordsColor = QColor::fromRgba(argb);
    rebuildLyricUi();
}

void AudioPlayerModel::increaseLyricsFont()
{
    if (m_lyricsFont >= maxLyricsFont) {
        if (m_services.toasts)
            m_services.toasts->showToast(QStringLiteral("Fonte Máxima alcançada"));
        return;
    }
    setLyricsFont(m_lyricsFont + 1);
}

void AudioPlayerModel::decreaseLyricsFont()
{
    if (m_lyricsFont <= minLyricsFont) {
        if (m_services.toasts)
            m_services.toasts->showToast(QStringLiteral("Fonte Minima alcançada"));
        return;
    }
    setLyricsFont(m_lyricsFont - 1);
}

// The offset is not part of m_lyricsPositionMs, so that value does not move here. The position
// signal is sent by hand to make listeners place the lyrics anew.
void AudioPlayerModel::additemsecs()
{
    if (m_lyricsOffset >= maxLyricsOffset)
        return;
    m_lyricsOffset += lyricsOffsetStep;
    notifyChanges();
    Q_EMIT lyricsPositionChanged();
    m_rehearsal->lyricsOffsetChanged();
}

void AudioPlayerModel::reitemsecs()
{
    if (m_lyricsOffset <= -maxLyricsOffset)
        return;
    m_lyricsOffset -= lyricsOffsetStep;
    notifyChanges();
    Q_EMIT lyricsPositionChanged();
    m_rehearsal->lyricsOffsetChanged();
}
