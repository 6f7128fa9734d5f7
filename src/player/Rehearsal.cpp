/*
 * Holds the practice settings of the open track and turns scattered position reports into a
 * continuous time for the lyrics. The engine calls itemOpened for a new source, then
 * playingChanged and positionReported, which feed one PlaybackClock; its reading serves the lyrics
 * and also places the A and B marks. A tempo or loop change made through the setters goes to the
 * output, then to the preferences under a key built from the track id, and is then signalled. The
 * preferences, toasts and output pointers may be null and are tested before use.
 */
#include "player/Rehearsal.h"

#include "player/AudioOutput.h"
#include "player/AudioPlayerModel.h"
#include "shell/Ports.h"
#include "shell/Preferences.h"

#include <QDateTime>

namespace {
const QLatin1String kKeepPosition{"keep_position_on_key_switch"};

QString tempoKey(qint64 id)
{
    return QStringLiteral("tempo_") + QString::number(id);
}
QString loopKey(qint64 id)
{
    return QStringLiteral("loop_") + QString::number(id);
}
QString countInKey(qint64 id)
{
    return QStringLiteral("countin_") + QString::number(id);
}

// "a-b" of two whole numbers, as stored.
std::optional<std::pair<qint64, qint64>> readPair(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // The dash is only a separator, so a negative number never parses: "12000-34500" gives two
    // parts, but "-1-500" gives three and is rejected.
    const QStringList parts = text->split(QLatin1Char('-'));
    if (parts.size() != 2)
        return std::nullopt;
    bool okA = false, okB = false;
    const qint64 a = parts.at(0).toLongLong(&okA);
    const qint64 b = parts.at(1).toLongLong(&okB);
    if (!okA || !okB)
        return std::nullopt;
    return std::make_pair(a, b);
}

// Clamps first, then rounds to the nearest step with integer division: 102 becomes 104 / 5 * 5 =
// 100, and 103 becomes 105 / 5 * 5 = 105. Both limits are multiples of the step, so rounding
// cannot leave the range.
int snapTempo(int percent)
{
    const int clamped = qBound(Rehearsal::minTempo, percent, Rehearsal::maxTempo);
    return (clamped + Rehearsal::tempoStep / 2) / Rehearsal::tempoStep * Rehearsal::tempoStep;
}
} // namespace

Rehearsal::Rehearsal(AudioPlayerModel *model, Preferences *preferences, Toasts *toasts)
    : QObject(model), m_model(model), m_prefs(preferences), m_toasts(toasts)
{
    // About one display frame: the sung line changes within a frame of its time.
    m_frames.setInterval(8);
    m_frames.setTimerType(Qt::PreciseTimer);
    connect(&m_frames, &QTimer::timeout, this, &Rehearsal::lyricsTimeChanged);
    m_countIn.setSingleShot(true);
    m_countIn.setTimerType(Qt::PreciseTimer);
    connect(&m_countIn, &QTimer::timeout, this, [this] {
        // A single-shot timer is already inactive when it fires, so countingIn() reads false for
        // whoever handles this signal.
        Q_EMIT countingInChanged();
        m_model->resumeNow();
    });
}

void Rehearsal::outputChanged(AudioOutput *output)
{
    // Only the pointer changes here; canTransform, tempo and loop are brought in line with the new
    // output by the next itemOpened.
    m_output = output;
}

void Rehearsal::setCanTransform(bool on)
{
    if (on == m_canTransform)
        return;
    m_canTransform = on;
    Q_EMIT canTransformChanged();
    // tempo() answers 100 or m_tempo depending on this flag, so its visible value can change
    // although m_tempo did not.
    Q_EMIT tempoChanged();
}

bool Rehearsal::keepPositionOnKeySwitch() const
{
    return m_prefs ? m_prefs->getBool(kKeepPosition).value_or(true) : true;
}

void Rehearsal::setKeepPositionOnKeySwitch(bool on)
{
    if (on == keepPositionOnKeySwitch())
        return;
    if (m_prefs)
        m_prefs->setBool(kKeepPosition, on);
    Q_EMIT keepPositionOnKeySwitchChanged();
}

qint64 Rehearsal::lyricsTime() const
{
    // The offset counts whole seconds: at 12500 ms with an offset of -2 the lyrics are shown for
    // 10500 ms.
    return m_clock.now() + qint64(m_model->lyricsOffset()) * 1000;
}

// The order matters: canTransform must be known before the tempo is sent, and load must run before
// the loop is applied. Reopening the same id, as with another key, skips load and so keeps an A
// mark that has no B yet, which save does not store.
void Rehearsal::itemOpened(qint64 id, qint64 startMs)
{
    cancelCountIn();
    setCanTransform(m_output && m_output->canTransform());
    m_clock.report(startMs);
    if (id != m_item)
        load(id);
    if (m_output) {
        if (m_canTransform)
            m_output->setTempo(m_tempo / 100.0);
        // Needed for the same track too, because an output may drop its loop when it starts a
        // source, as QtAudioOutput::play does.
        applyLoop();
    }
    // Uses tempo() and not m_tempo, so the clock runs at 1.0 on an output that cannot change the
    // tempo.
    m_clock.setRate(tempo() / 100.0);
    Q_EMIT lyricsTimeChanged();
}

// Resets everything to defaults before reading, so nothing of the previous track remains when a
// preference is absent. The signals wait until all fields are set, so a handler never sees a mix
// of two tracks.
void Rehearsal::load(qint64 id)
{
    m_item = id;
    const int oldTempo = m_tempo;
    const qint64 oldA = m_loopA, oldB = m_loopB;
    const int oldBars = m_countInBars, oldBpm = m_countInBpm;
    m_tempo = 100;
    m_loopA = m_loopB = -1;
    m_countInBars = 0;
    m_countInBpm = defaultBpm;
    if (m_prefs) {
        if (const auto t = m_prefs->getInt(tempoKey(id)))
            m_tempo = snapTempo(*t);
        // A stored pair is checked again before use; "9000-4000" parses but leaves the loop unset.
        if (const auto loop = readPair(m_prefs->getString(loopKey(id))); loop && loop->first >= 0 &&
                                                                          loop->second > loop->first + minLoopMs) {
            m_loopA = loop->first;
            m_loopB = loop->second;
        }
        if (const auto c = readPair(m_prefs->getString(countInKey(id)))) {
            // Out-of-range values are clamped, not dropped: "5-20" becomes 2 bars at 30 bpm.
            m_countInBars = int(qBound(qint64(0), c->first, qint64(2)));
            m_countInBpm = int(qBound(qint64(minBpm), c->second, qint64(maxBpm)));
        }
    }
    if (m_tempo != oldTempo)
        Q_EMIT tempoChanged();
    if (m_loopA != oldA || m_loopB != oldB)
        Q_EMIT loopChanged();
    if (m_countInBars != oldBars || m_countInBpm != oldBpm)
        Q_EMIT countInChanged();
}

void Rehearsal::save()
{
    if (!m_prefs || m_item < 0)
        return;
    // Writes m_tempo, not tempo(), so saving a loop on an output fixed at 100 % does not overwrite
    // the remembered tempo.
    m_prefs->setInt(tempoKey(m_item), m_tempo);
    if (looping())
        m_prefs->setString(loopKey(m_item), QString::number(m_loopA) + QLatin1Char('-') + QString::number(m_loopB));
    else
        m_prefs->remove(loopKey(m_item));
    m_prefs->setString(countInKey(m_item),
                       QString::number(m_countInBars) + QLatin1Char('-') + QString::number(m_countInBpm));
}

void Rehearsal::message(const QString &text)
{
    if (m_toasts)
        m_toasts->showToast(text);
}

void Rehearsal::setTempo(int percent)
{
    const int t = snapTempo(percent);
    // The lyrics clock must not run at a tempo the output does not play.
    if (t == m_tempo || !m_canTransform)
        return;
    m_tempo = t;
    m_clock.setRate(m_tempo / 100.0);
    if (m_output)
        m_output->setTempo(m_tempo / 100.0);
    save();
    Q_EMIT tempoChanged();
}

void Rehearsal::markA()
{
    if (!m_model->hasCurrentMedia())
        return;
    // The clock gives the position between two output reports, so the mark is not tied to the last
    // report.
    m_loopA = m_clock.now();
    // A new A after the old B starts a new loop.
    if (m_loopB >= 0 && m_loopB <= m_loopA + minLoopMs)
        m_loopB = -1;
    applyLoop();
    save();
    Q_EMIT loopChanged();
}

void Rehearsal::markB()
{
    if (!m_model->hasCurrentMedia())
        return;
    if (m_loopA < 0) {
        message(QStringLiteral("Marque o ponto A primeiro"));
        return;
    }
    setLoop(m_loopA, m_clock.now());
}

bool Rehearsal::setLoop(qint64 aMs, qint64 bMs)
{
    if (aMs < 0 || bMs < aMs + minLoopMs) {
        message(QStringLiteral("O ponto B precisa vir depois do ponto A"));
        return false;
    }
    m_loopA = aMs;
    m_loopB = bMs;
    applyLoop();
    save();
    Q_EMIT loopChanged();
    return true;
}

void Rehearsal::clearLoop()
{
    if (m_loopA < 0 && m_loopB < 0)
        return;
    m_loopA = m_loopB = -1;
    applyLoop();
    save();
    Q_EMIT loopChanged();
}

// Without a complete loop the output gets -1, -1, which QtAudioOutput::setLoop takes as no loop;
// an A alone therefore does not affect playback.
void Rehearsal::applyLoop()
{
    if (!m_output)
        return;
    if (looping())
        m_output->setLoop(m_loopA, m_loopB);
    else
        m_output->setLoop(-1, -1);
}

void Rehearsal::setCountInBars(int bars)
{
    bars = qBound(0, bars, 2);
    if (bars == m_countInBars)
        return;
    m_countInBars = bars;
    save();
    Q_EMIT countInChanged();
}

void Rehearsal::setCountInBpm(int bpm)
{
    bpm = qBound(minBpm, bpm, maxBpm);
    if (bpm == m_countInBpm)
        return;
    m_countInBpm = bpm;
    save();
    Q_EMIT countInChanged();
}

void Rehearsal::tapTempo()
{
    // At most five taps are kept, so the average covers up to four intervals. Taps at 0, 500, 1010
    // and 1500 ms give 1500 / 3 = 500 ms, or 120 bpm. The two-second limit matches minBpm, since
    // 60000 / 2000 = 30.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A pause of two seconds starts a new series of taps.
    if (!m_taps.isEmpty() && now - m_taps.last() > 2000)
        m_taps.clear();
    m_taps << now;
    if (m_taps.size() > 5)
        m_taps.removeFirst();
    if (m_taps.size() < 2)
        return;
    const double interval = double(m_taps.last() - m_taps.first()) / double(m_taps.size() - 1);
    // Two taps in the same millisecond, or a wall clock set back, would give a zero or negative
    // interval.
    if (interval > 0)
        setCountInBpm(int(60000.0 / interval + 0.5));
}

bool Rehearsal::countInAndPlay()
{
    if (!m_model->hasCurrentMedia() || countingIn())
        return false;
    if (m_model->isPlaying())
        m_model->onPressed();
    // A count-in that is switched off (0 bars) still counts one bar when asked for directly.
    const int bars = qMax(1, m_countInBars);
    const int beats = bars * beatsPerBar;
    const double beatMs = 60000.0 / m_countInBpm;
    if (m_output)
        m_output->playClicks(beats, m_countInBpm);
    // The wait includes the full length of the last beat, so the music enters on the next
    // downbeat: 2 bars at 100 bpm are 8 * 600 = 4800 ms.
    m_countIn.start(int(beats * beatMs + 0.5));
    Q_EMIT countingInChanged();
    return true;
}

void Rehearsal::cancelCountIn()
{
    if (!m_countIn.isActive())
        return;
    m_countIn.stop();
    // A count of 0 silences clicks already under way; stopping the timer alone would only prevent
    // the start of the music.
    if (m_output)
        m_output->playClicks(0, m_countInBpm);
    Q_EMIT countingInChanged();
}

void Rehearsal::positionReported(qint64 ms)
{
    m_clock.report(ms);
    Q_EMIT lyricsTimeChanged();
}

void Rehearsal::playingChanged(bool playing)
{
    // The clock freezes at its current value on a pause, and the signal below makes the lyrics
    // read that final time once the frame ticks have stopped.
    m_clock.setRunning(playing);
    if (playing)
        m_frames.start();
    else
        m_frames.stop();
    Q_EMIT lyricsTimeChanged();
}

void Rehearsal::lyricsOffsetChanged()
{
    Q_EMIT lyricsTimeChanged();
}
