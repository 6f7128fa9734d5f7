#pragma once

#include "player/PlaybackClock.h"

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class AudioOutput;
class AudioPlayerModel;
class Preferences;
class Toasts;

// The practice tools of the player: tempo, the A-B loop, the count-in, and the
// precise track time the lyrics follow. Tempo, loop and count-in are
// remembered per track, like the key. Part of AudioPlayerModel (its `rehearsal`).
class Rehearsal : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of AudioPlayerModel")
    // Percent of the track's own tempo, pitch unchanged.
    Q_PROPERTY(int tempo READ tempo NOTIFY tempoChanged)
    // Whether the output can shift keys and change the tempo.
    Q_PROPERTY(bool canTransform READ canTransform NOTIFY canTransformChanged)
    // Milliseconds; -1 while unset. (Reals for QML, which has no 64-bit integer.)
    Q_PROPERTY(double loopA READ loopAForQml NOTIFY loopChanged)
    Q_PROPERTY(double loopB READ loopBForQml NOTIFY loopChanged)
    Q_PROPERTY(bool looping READ looping NOTIFY loopChanged)
    // 0 (off), 1 or 2 bars of four clicks.
    Q_PROPERTY(int countInBars READ countInBars NOTIFY countInChanged)
    Q_PROPERTY(int countInBpm READ countInBpm NOTIFY countInChanged)
    Q_PROPERTY(bool countingIn READ countingIn NOTIFY countingInChanged)
    // A key switch goes on from where the song was (on by default).
    Q_PROPERTY(bool keepPositionOnKeySwitch READ keepPositionOnKeySwitch WRITE setKeepPositionOnKeySwitch NOTIFY
                   keepPositionOnKeySwitchChanged)
    // The track time the lyrics view shows, to the frame, offset included.
    Q_PROPERTY(qint64 lyricsTime READ lyricsTime NOTIFY lyricsTimeChanged)
public:
    static constexpr int minTempo = 50;
    static constexpr int maxTempo = 150;
    static constexpr int tempoStep = 5;
    static constexpr int minBpm = 30;
    static constexpr int maxBpm = 300;
    static constexpr int defaultBpm = 100;
    static constexpr int beatsPerBar = 4;
    // A loop shorter than this is a slip of the finger.
    static constexpr qint64 minLoopMs = 500;

    explicit Rehearsal(AudioPlayerModel *model, Preferences *preferences, Toasts *toasts);

    // An output that cannot change the tempo plays at 100 %, whatever is remembered for the track.
    int tempo() const { return m_canTransform ? m_tempo : 100; }
    bool canTransform() const { return m_canTransform; }
    qint64 loopA() const { return m_loopA; }
    qint64 loopB() const { return m_loopB; }
    double loopAForQml() const { return double(m_loopA); }
    double loopBForQml() const { return double(m_loopB); }
    bool looping() const { return m_loopA >= 0 && m_loopB > m_loopA; }
    int countInBars() const { return m_countInBars; }
    int countInBpm() const { return m_countInBpm; }
    bool countingIn() const { return m_countIn.isActive(); }
    bool keepPositionOnKeySwitch() const;
    void setKeepPositionOnKeySwitch(bool on);
    qint64 lyricsTime() const;
    // The track time now, without the lyrics offset.
    qint64 trackTime() const { return m_clock.now(); }

    Q_INVOKABLE void setTempo(int percent);
    Q_INVOKABLE void tempoUp() { setTempo(m_tempo + tempoStep); }
    Q_INVOKABLE void tempoDown() { setTempo(m_tempo - tempoStep); }
    // Sets A (or B) at the current position.
    Q_INVOKABLE void markA();
    Q_INVOKABLE void markB();
    // Both ends at once; false (with a message) when B does not come after A.
    Q_INVOKABLE bool setLoop(qint64 aMs, qint64 bMs);
    Q_INVOKABLE void clearLoop();
    Q_INVOKABLE void setCountInBars(int bars);
    Q_INVOKABLE void setCountInBpm(int bpm);
    // A tap of the tempo: the bpm follows the last taps' intervals.
    Q_INVOKABLE void tapTempo();
    // Clicks the count-in, then plays (from a pause); true when it started.
    Q_INVOKABLE bool countInAndPlay();

    // --- from the engine
    void outputChanged(AudioOutput *output);
    // A new source of the item `id` opens at startMs.
    void itemOpened(qint64 id, qint64 startMs);
    void positionReported(qint64 ms);
    void playingChanged(bool playing);
    void lyricsOffsetChanged();
    void cancelCountIn();

Q_SIGNALS:
    void tempoChanged();
    void canTransformChanged();
    void loopChanged();
    void countInChanged();
    void countingInChanged();
    void keepPositionOnKeySwitchChanged();
    void lyricsTimeChanged();

private:
    void applyLoop();
    void save();
    void load(qint64 id);
    void message(const QString &text);
    void setCanTransform(bool on);

    AudioPlayerModel *m_model;
    Preferences *m_prefs;
    Toasts *m_toasts;
    AudioOutput *m_output = nullptr;
    qint64 m_item = -1;
    int m_tempo = 100;
    bool m_canTransform = false;
    qint64 m_loopA = -1;
    qint64 m_loopB = -1;
    int m_countInBars = 0;
    int m_countInBpm = defaultBpm;
    QList<qint64> m_taps;
    PlaybackClock m_clock;
    // Frame ticks for the lyrics while playing.
    QTimer m_frames;
    QTimer m_countIn;
};
