/*
 * Plays one item of a playlist at a time through an AudioOutput and keeps the state that the
 * screens show. Starting an item runs through startAudioPlayBack, which settles the key, and
 * playAudioNow, which opens the source; the output then reports duration, position and state back
 * to the on...Changed handlers. Methods change members first and then call notifyChanges, which
 * compares them with the last snapshot and signals only the differences. Positions take a separate
 * path, through audioProgress and sinkProgress. The Rehearsal object is told of opened items,
 * positions and play changes along the way.
 */
#include "player/AudioPlayerModel.h"

#include "library/Downloads.h"
#include "lyrics/ChordTranspose.h"
#include "lyrics/LyricsModelBuilder.h"
#include "player/CoverColor.h"
#include "player/AudioOutputs.h"
#include "shell/AppTheme.h"
#include "shell/MyColors.h"
#include "shell/Logging.h"
#include "shell/Ports.h"
#include "shell/Preferences.h"
#include "shell/RouteArguments.h"

#include <QCoroTask>
#include <QDir>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QVarLengthArray>

#include <cmath>
#include <utility>

// m_lyricUi is built from the font, colour and alignment members, so they have to be declared
// before it.
AudioPlayerModel::AudioPlayerModel(const Services &services, QObject *parent)
    : QObject(parent), m_services(services), m_dominantColor(MyColors::primary()),
      m_lyricsColor(QColor::fromRgba(defaultLyricsColor)), m_chordsColor(QColor::fromRgba(defaultChordsColor)),
      m_lyricUi(UINetease::fromSettings(m_lyricsFont, m_lyricsColor, m_chordsColor, m_lyricsAlignment))
{
    m_coverFetcher = new CoverColorFetcher(services.pictureAccess, this);
    // Has to exist before initplayer, which hands it the output, and before notifyChanges can
    // report a change of playing.
    m_rehearsal = new Rehearsal(this, services.preferences, services.toasts);
    createFolderInAppDocDir();
    initlyricsui();
    getRepeatMode();
    Q_EMIT audioProgress(0.0);
    initplayer();
    // Nobody listens yet: what a listener first reads is what it was told.
    m_shown = shownNow();
}

AudioPlayerModel::~AudioPlayerModel()
{
    dispose();
}

// The output becomes a child of this object and is used without null checks from here on, so a
// factory has to return a real one.
void AudioPlayerModel::initplayer()
{
    // The output itself touches the media framework only when it first plays.
    m_remoteAudio = m_services.audioOutputFactory ? m_services.audioOutputFactory(this)
                                                 : AudioOutputs::make(m_services.preferences, this);
    connect(m_remoteAudio, &AudioOutput::durationChanged, this, &AudioPlayerModel::onDurationChanged);
    connect(m_remoteAudio, &AudioOutput::positionChanged, this, &AudioPlayerModel::onPositionChanged);
    connect(m_remoteAudio, &AudioOutput::stateChanged, this, &AudioPlayerModel::onStateChanged);
    m_rehearsal->outputChanged(m_remoteAudio);
    m_isPlaying = false;
}

// The queue has to be in place before the item starts, because playAudioNow looks the item up in
// it by id.
void AudioPlayerModel::preparePlaylist(const QList<Media> &queue, const Media &item)
{
    m_playlist = queue;
    Q_EMIT playlistChanged();
    startAudioPlayBack(item);
}

// The item is taken by value: callers pass *m_currentMedia or an entry of m_playlist, and the
// coroutine goes on using it while m_currentMedia is assigned anew.
QCoro::Task<void> AudioPlayerModel::startAudioPlayBack(Media item)
{
    QPointer<AudioPlayerModel> self(this);
    if (m_currentMedia)
        m_remoteAudio->pause();
    m_currentStreamLink = item.streamUrl;
    m_currentLyrics = item.lyrics;
    m_currentChord = item.chord;
    // Back to the item's own key, so that a shift from the previous song does not carry over.
    // setPlayablePitch may then replace the source, sheets and key with the remembered ones.
    m_currentSemitones = 0;
    m_currentShift = 0;
    if (item.http) {
        co_await setPlayablePitch(item);
        if (!self)
            co_return;
        buildChipWidgets(item);
    } else {
        // A downloaded item plays in the key it was stored with.
        m_pitchChips.clear();
        notifyChanges();
    }
    co_await playAudioNow(item);
}

// Opens whatever source, sheets and shift the m_current... members hold, so callers set those
// first. startAudioPlayBack does it for a new item, tapChip for another key of the same one.
QCoro::Task<void> AudioPlayerModel::playAudioNow(Media item)
{
    if (m_currentMedia)
        m_remoteAudio->pause();
    m_currentMedia = item;
    m_lyricModel =
        LyricsModelBuilder::create().bindLyricToMain(m_currentChord).bindLyricToExt(m_currentLyrics).getModel();
    notifyChanges();
    setCurrentMediaPosition();

    // Taken once and cleared, so that a position kept for a key switch cannot leak into the next
    // item.
    const qint64 startMs = std::exchange(m_nextStartMs, 0);
    // Holds until the output reports a duration.
    m_isLoading = true;
    m_isPlaying = false;
    notifyChanges();
    m_positionSeconds = double(startMs / 1000);
    Q_EMIT audioProgress(m_positionSeconds);
    // A source opens at 0 (the lyrics from the top), or where a key switch left the song.
    setLyricsPositionMs(startMs / 1000 * 1000);

    extractDominantImageColor(item.coverPhoto);
    // Lets the first duration report of this opening apply the auto-play setting.
    m_durationHandled = false;

    // For a downloaded item the link is a path relative to the library folder, not an address.
    const QUrl source = item.http ? QUrl(m_currentStreamLink)
                                  : QUrl::fromLocalFile(m_localFolder + QLatin1Char('/') + m_currentStreamLink);
    // Set before the source opens, so that it does not start in the previous item's key. A shift
    // of 0 is sent too, which clears an earlier one.
    m_remoteAudio->setSemitones(m_currentShift);
    if (startMs > 0)
        m_remoteAudio->playFrom(source, startMs);
    else
        m_remoteAudio->play(source);
    m_rehearsal->itemOpened(item.id, startMs);
    co_return;
}

// The order matters: a press during the count-in cancels it, and only a press that would start
// playback looks at the number of count-in bars.
void AudioPlayerModel::onPressed()
{
    if (!m_currentMedia)
        return;
    if (m_rehearsal->countingIn())
        m_rehearsal->cancelCountIn();
    else if (m_isPlaying)
        _pauseBackgroundAudio();
    else if (m_rehearsal->countInBars() > 0)
        m_rehearsal->countInAndPlay();
    else
        _resumeBackgroundAudio();
}

// Resumes without a count-in, unlike onPressed, and does nothing if the song already plays.
void AudioPlayerModel::resumeNow()
{
    if (m_currentMedia && !m_isPlaying)
        _resumeBackgroundAudio();
}

QCoro::Task<void> AudioPlayerModel::_pauseBackgroundAudio()
{
    m_remoteAudio->pause();
    // Set at once rather than on the output's report, so the button answers immediately; a later
    // Paused report then finds nothing changed.
    m_isPlaying = false;
    notifyChanges();
    co_return;
}

QCoro::Task<void> AudioPlayerModel::_resumeBackgroundAudio()
{
    m_remoteAudio->resume();
    m_isPlaying = true;
    notifyChanges();
    co_return;
}

// Without a current item, later presses, relative seeks and a Completed report are ignored.
QCoro::Task<void> AudioPlayerModel::_stopBackgroundAudio()
{
    m_remoteAudio->pause();
    m_currentMedia.reset();
    notifyChanges();
    co_return;
}

// Wraps around at both ends. The remainder of a negative number is negative in C++, hence the
// added n: with 5 items, position 0 and step -1 give (-1 + 5) % 5 = 4. A list of one item or none
// has no neighbour.
std::optional<Media> AudioPlayerModel::neighbour(int step) const
{
    const int n = int(m_playlist.size());
    if (n <= 1)
        return std::nullopt;
    const int index = ((m_currentMediaPosition + step) % n + n) % n;
    return m_playlist.at(index);
}

std::optional<Media> AudioPlayerModel::nextItem() const
{
    return neighbour(1);
}

std::optional<Media> AudioPlayerModel::previousItem() const
{
    return neighbour(-1);
}

QCoro::Task<void> AudioPlayerModel::skipNext()
{
    if (const auto item = nextItem())
        co_await startAudioPlayBack(*item);
}

QCoro::Task<void> AudioPlayerModel::skipPrevious()
{
    if (const auto item = previousItem())
        startAudioPlayBack(*item);
    co_return;
}

void AudioPlayerModel::startItem(const Media &item)
{
    startAudioPlayBack(item);
}

QVariant AudioPlayerModel::skipNextItem()
{
    // Asked before skipping, because the skip moves m_currentMediaPosition and the answer would
    // then be one item too far.
    const auto item = nextItem();
    skipNext();
    return item ? QVariant::fromValue(*item) : QVariant();
}

QVariant AudioPlayerModel::skipPreviousItem()
{
    const auto item = previousItem();
    skipPrevious();
    return item ? QVariant::fromValue(*item) : QVariant();
}

void AudioPlayerModel::changeRepeat()
{
    m_isRepeatMode = !m_isRepeatMode;
    notifyChanges();
    if (m_services.preferences)
        m_services.preferences->setBool(PrefKeys::repeatMode, m_isRepeatMode);
}

void AudioPlayerModel::getRepeatMode()
{
    if (!m_services.preferences)
        return;
    if (const auto stored = m_services.preferences->getBool(PrefKeys::repeatMode))
        m_isRepeatMode = *stored;
}

// NaN and infinity are dropped, since converting them to an integer is undefined. The output gets
// whole seconds, so 12.7 seeks to 12, while 12.7 is shown until the next report. There is no upper
// limit here.
void AudioPlayerModel::seekTo(double seconds)
{
    if (!std::isfinite(seconds))
        return;
    seconds = qMax(0.0, seconds);
    m_positionSeconds = seconds;
    m_remoteAudio->seek(qint64(seconds));
    m_rehearsal->positionReported(qint64(seconds) * 1000);
    Q_EMIT audioProgress(seconds);
}

// A duration of 0 means not known yet, and then only the lower limit applies. At 175 of 180
// seconds, a step of 10 ends at 180.
void AudioPlayerModel::seekBy(double seconds)
{
    if (!m_currentMedia)
        return;
    double target = m_positionSeconds + seconds;
    if (m_durationSeconds > 0)
        target = qMin(target, m_durationSeconds);
    seekTo(qMax(0.0, target));
}

// An item that is not in the playlist counts as position 0, so the next one after it is the second
// entry. Of duplicate ids, the first is taken.
void AudioPlayerModel::setCurrentMediaPosition()
{
    m_currentMediaPosition = 0;
    if (!m_currentMedia)
        return;
    for (int i = 0; i < m_playlist.size(); ++i) {
        if (m_playlist.at(i).id == m_currentMedia->id) {
            m_currentMediaPosition = i;
            return;
        }
    }
}

QCoro::Task<void> AudioPlayerModel::extractDominantImageColor(QString address)
{
    QPointer<AudioPlayerModel> self(this);
    // Counted before the empty check, so that an item without a cover also outdates a fetch still
    // under way.
    const quint64 request = ++m_colorRequest;
    if (address.isEmpty()) {
        m_dominantColor = MyColors::primary();
        notifyChanges();
        co_return;
    }
    const CoverColorFetcher::Answer answer = co_await m_coverFetcher->fetch(address);
    // self is tested first, because m_colorRequest may not be read once the model is gone. A newer
    // request means that the answer belongs to an earlier cover.
    if (!self || request != m_colorRequest)
        co_return;
    switch (answer.outcome) {
    case CoverColorFetcher::Outcome::Unreachable:
        // An unreachable picture keeps the colour already shown.
        co_return;
    case CoverColorFetcher::Outcome::NoColour:
        m_dominantColor = MyColors::primary();
        break;
    case CoverColorFetcher::Outcome::Colour:
        m_dominantColor = answer.colour;
        break;
    }
    notifyChanges();
}

// A failure is only logged; the path is set either way, as playAudioNow builds local file
// addresses from it.
QCoro::Task<void> AudioPlayerModel::createFolderInAppDocDir()
{
    const QString path =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/tonvela");
    QDir dir(path);
    if (!dir.exists() && !QDir().mkpath(path))
        qCWarning(lcPlayer) << "cannot create the library folder =" << path;
    m_localFolder = dir.absolutePath();
    co_return;
}

void AudioPlayerModel::downloadCurrentMedia()
{
    // A downloaded item is already here.
    if (!m_currentMedia || !m_currentMedia->http)
        return;
    ScreenArguements args;
    // A shifted key is stored as its studio key, with that key's sheet.
    const QString chord = m_currentShift ? ChordTranspose::sheet(m_currentChord, -m_currentShift) : m_currentChord;
    // The link is the unshifted studio recording, and a downloaded item plays with shift 0. A
    // sheet shown at shift 2 is therefore moved by -2 first, or its chords would not fit the
    // stored sound.
    args.item = QVariant::fromValue(
        Downloads::mapCurrentDownloadMedia(*m_currentMedia, m_currentStreamLink, m_currentLyrics, chord));
    if (Navigator *navigator = m_services.navigator)
        navigator->push(QStringLiteral("/downloader"), QVariant::fromValue(args));
}

void AudioPlayerModel::setShowList(bool value)
{
    m_showList = value;
    notifyChanges();
}

// Position and duration in one string: 12000 and 180000 give "12000-180000".
QString AudioPlayerModel::positionText(qint64 ms, qint64 durationMs)
{
    return QString::number(ms) + QLatin1Char('-') + QString::number(durationMs);
}

// Reads the part before the first dash, or the whole text when there is none. Text that is no
// number gives 0, and so does a negative position, whose leading minus is taken for the dash.
qint64 AudioPlayerModel::positionFromText(const QString &text)
{
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    bool ok = false;
    const qint64 ms = (dash < 0 ? text : text.left(dash)).toLongLong(&ok);
    return ok ? ms : 0;
}

// Repeated reports within one second give the same text and stop here. As the duration is part of
// the text, a new duration sends the same position again.
void AudioPlayerModel::sinkProgress(qint64 ms)
{
    if (m_disposed)
        return;
    const QString text = positionText(ms, m_curSongDurationMs);
    if (text == m_lastPositionText)
        return;
    m_lastPositionText = text;
    Q_EMIT positionTextChanged(text);
    setLyricsPositionMs(positionFromText(text));
}

void AudioPlayerModel::setLyricsPositionMs(qint64 ms)
{
    if (ms == m_lyricsPositionMs)
        return;
    m_lyricsPositionMs = ms;
    Q_EMIT lyricsPositionChanged();
}

// Only silences sinkProgress; the output and its connections are left as they are.
void AudioPlayerModel::dispose()
{
    m_disposed = true;
}

// May arrive more than once for one item; m_durationHandled limits the auto-play stop to the first
// time, so a later report does not pause a song the user has started. Seconds are cut, not
// rounded: 183500 ms shows as 183.
void AudioPlayerModel::onDurationChanged(qint64 ms)
{
    m_isLoading = false;
    m_isPlaying = true;
    m_durationSeconds = double(ms / 1000);
    const bool autoPlay =
        m_services.preferences ? m_services.preferences->getBool(PrefKeys::autoPlayMedia).value_or(true) : true;
    if (!autoPlay && !m_durationHandled) {
        // With auto-play off a newly opened item stops right after it starts.
        QTimer::singleShot(0, this, [this] { _pauseBackgroundAudio(); });
    }
    m_durationHandled = true;
    m_curSongDurationMs = ms;
    notifyChanges();
}

void AudioPlayerModel::onPositionChanged(qint64 ms)
{
    const qint64 s = qMax<qint64>(0, ms) / 1000;
    // The rehearsal gets the full milliseconds, the lyrics and the progress only whole seconds:
    // 12345 is passed on as 12345, 12000 and 12.
    m_rehearsal->positionReported(qMax<qint64>(0, ms));
    sinkProgress(s * 1000);
    // The seconds only change once a second; the many events in between are dropped here.
    if (m_positionSeconds == double(s))
        return;
    m_positionSeconds = double(s);
    Q_EMIT audioProgress(m_positionSeconds);
}

// Repeat starts the same item through startAudioPlayBack, so its remembered key is looked up
// again. Otherwise skipNext goes on, wrapping from the last item to the first; in a list of one it
// does nothing.
void AudioPlayerModel::onStateChanged(AudioOutput::State state)
{
    switch (state) {
    case AudioOutput::State::Completed:
        if (!m_currentMedia)
            return;
        if (m_isRepeatMode)
            startAudioPlayBack(*m_currentMedia);
        else
            skipNext();
        return;
    case AudioOutput::State::Paused:
        m_isPlaying = false;
        notifyChanges();
        return;
    case AudioOutput::State::Playing:
        m_isPlaying = true;
        notifyChanges();
        return;
    case AudioOutput::State::Stopped:
        return;
    }
}

// A new property needs a field here and a check in notifyChanges, otherwise its changes go out
// unannounced.
AudioPlayerModel::Shown AudioPlayerModel::shownNow() const
{
    return Shown{.currentMedia = m_currentMedia,
                 .currentMediaPosition = m_currentMediaPosition,
                 .dominantColor = m_dominantColor,
                 .durationSeconds = m_durationSeconds,
                 .curSongDurationMs = m_curSongDurationMs,
                 .isPlaying = m_isPlaying,
                 .isLoading = m_isLoading,
                 .icon = icon(),
                 .currentLyrics = m_currentLyrics,
                 .currentChord = m_currentChord,
                 .currentStreamLink = m_currentStreamLink,
                 .isRepeatMode = m_isRepeatMode,
                 .showList = m_showList,
                 .pitchChips = pitchChipsForQml(),
                 .lyricsFont = m_lyricsFont,
                 .lyricsColor = m_lyricsColor,
                 .chordsColor = m_chordsColor,
                 .lyricsAlignment = m_lyricsAlignment,
                 .lyricsOffset = m_lyricsOffset,
                 .lyricModel = m_lyricModel,
                 .lyricUi = m_lyricUi};
}

void AudioPlayerModel::notifyChanges()
{
    using Signal = void (AudioPlayerModel::*)();
    const Shown now = shownNow();
    // A reference, not a copy: once m_shown is overwritten below, it shows the new state. All
    // comparisons therefore have to come before that assignment.
    const Shown &was = m_shown;
    QVarLengthArray<Signal, 24> moved;
    const auto check = [&moved](bool differs, Signal signal) {
        if (differs)
            moved.append(signal);
    };
    check(now.currentMedia != was.currentMedia, &AudioPlayerModel::currentMediaChanged);
    check(now.currentMedia.has_value() != was.currentMedia.has_value(),
          &AudioPlayerModel::hasCurrentMediaChanged);
    // -1 stands for no item, so starting the first item and clearing the last one both count as a
    // change of id.
    check((now.currentMedia ? now.currentMedia->id : -1) != (was.currentMedia ? was.currentMedia->id : -1),
          &AudioPlayerModel::currentMediaIdChanged);
    check(now.currentMediaPosition != was.currentMediaPosition,
          &AudioPlayerModel::currentMediaPositionChanged);
    check(now.dominantColor != was.dominantColor, &AudioPlayerModel::dominantColorChanged);
    check(now.durationSeconds != was.durationSeconds, &AudioPlayerModel::durationSecondsChanged);
    check(now.isPlaying != was.isPlaying, &AudioPlayerModel::isPlayingChanged);
    check(now.isLoading != was.isLoading, &AudioPlayerModel::isLoadingChanged);
    check(now.icon != was.icon, &AudioPlayerModel::iconChanged);
    check(now.currentLyrics != was.currentLyrics, &AudioPlayerModel::currentLyricsChanged);
    check(now.currentChord != was.currentChord, &AudioPlayerModel::currentChordChanged);
    check(now.currentStreamLink != was.currentStreamLink, &AudioPlayerModel::currentStreamLinkChanged);
    check(now.isRepeatMode != was.isRepeatMode, &AudioPlayerModel::isRepeatModeChanged);
    check(now.showList != was.showList, &AudioPlayerModel::showListChanged);
    check(now.pitchChips != was.pitchChips, &AudioPlayerModel::pitchChipsChanged);
    check(now.lyricsFont != was.lyricsFont, &AudioPlayerModel::lyricsFontChanged);
    check(now.lyricsColor != was.lyricsColor, &AudioPlayerModel::lyricsColorChanged);
    check(now.chordsColor != was.chordsColor, &AudioPlayerModel::chordsColorChanged);
    check(now.lyricsAlignment != was.lyricsAlignment, &AudioPlayerModel::lyricsAlignmentChanged);
    check(now.lyricsOffset != was.lyricsOffset, &AudioPlayerModel::lyricsOffsetChanged);
    check(!(now.lyricModel == was.lyricModel), &AudioPlayerModel::lyricModelChanged);
    check(!(now.lyricUi == was.lyricUi), &AudioPlayerModel::lyricUiChanged);
    // The duration in milliseconds has no property of its own but is state C++ reads.
    const bool stateMoved = !moved.isEmpty() || now.curSongDurationMs != was.curSongDurationMs;
    // Stored before anything is sent: a listener that changes the model again is
    // compared against what it has just been told.
    const bool playingMoved = now.isPlaying != was.isPlaying;
    m_shown = now;
    // The rehearsal hears of it before any listener of the property signals.
    if (playingMoved)
        m_rehearsal->playingChanged(now.isPlaying);
    for (const Signal signal : moved)
        Q_EMIT(this->*signal)();
    // Sent once per call, after the single signals, however many of them there were.
    if (stateMoved)
        Q_EMIT changed();
}

// The playlist is not part of the snapshot; preparePlaylist sends playlistChanged itself.
QVariantList AudioPlayerModel::playlistForQml() const
{
    QVariantList list;
    list.reserve(m_playlist.size());
    for (const Media &m : m_playlist)
        list.append(QVariant::fromValue(m));
    return list;
}

// An invalid QVariant, undefined in QML, when there is no current item.
QVariant AudioPlayerModel::currentMediaForQml() const
{
    return m_currentMedia ? QVariant::fromValue(*m_currentMedia) : QVariant();
}
