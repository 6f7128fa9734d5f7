#pragma once

#include <QObject>
#include <QUrl>

// The one audio output of the program, as the player engine sees it. The
// engine never talks to the platform's media classes directly; tests hand it
// a scripted fake.
//
// Times are track time: at a tempo other than 100 % the output still reports
// and takes positions in the track's own clock.
class AudioOutput : public QObject
{
    Q_OBJECT
public:
    enum class State { Stopped, Playing, Paused, Completed };
    Q_ENUM(State)

    using QObject::QObject;

    // Opens the source (a network address or a local file URL) from its start and plays it.
    virtual void play(const QUrl &source) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void seek(qint64 seconds) = 0;

    // Opens the source and plays it from startMs (a key switch keeps its place).
    virtual void playFrom(const QUrl &source, qint64 startMs)
    {
        play(source);
        if (startMs > 0)
            seekMs(startMs);
    }
    virtual void seekMs(qint64 ms) { seek(ms / 1000); }

    // Local key shift and tempo: only an output that reports canTransform() applies them.
    virtual bool canTransform() const { return false; }
    virtual void setSemitones(int semitones) { Q_UNUSED(semitones) }
    // 1.0 is the track's own tempo.
    virtual void setTempo(double factor) { Q_UNUSED(factor) }
    // Plays [aMs, bMs) over and over; bMs <= aMs ends the loop (the track then plays on).
    virtual void setLoop(qint64 aMs, qint64 bMs)
    {
        Q_UNUSED(aMs)
        Q_UNUSED(bMs)
    }

    // Plays `count` clicks at `bpm` (the first of each bar stronger) over whatever plays; 0 stops them.
    virtual void playClicks(int count, double bpm)
    {
        Q_UNUSED(count)
        Q_UNUSED(bpm)
    }

Q_SIGNALS:
    void durationChanged(qint64 ms);
    // Several times a second while playing.
    void positionChanged(qint64 ms);
    void stateChanged(AudioOutput::State state);
};
