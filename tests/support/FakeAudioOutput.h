#pragma once

#include "player/AudioOutput.h"

#include <QList>
#include <QPair>
#include <QUrl>

// Records what the engine asked of the output; the test plays the output's part
// by sending its events.
class FakeAudioOutput : public AudioOutput
{
    Q_OBJECT
public:
    using AudioOutput::AudioOutput;

    QList<QUrl> played;
    QList<qint64> seeks;
    int pauses = 0;
    int resumes = 0;
    // Where each source was opened (0 from its start).
    QList<qint64> starts;
    // Whether it offers local key shift and tempo, and what it was asked of them.
    bool transforms = false;
    QList<int> semitones;
    QList<double> tempos;
    QList<QPair<qint64, qint64>> loops;
    QList<QPair<int, double>> clicks;

    void play(const QUrl &source) override
    {
        played << source;
        starts << 0;
    }
    void playFrom(const QUrl &source, qint64 startMs) override
    {
        played << source;
        starts << startMs;
    }
    bool canTransform() const override { return transforms; }
    void setSemitones(int s) override { semitones << s; }
    void setTempo(double factor) override { tempos << factor; }
    void setLoop(qint64 aMs, qint64 bMs) override { loops << qMakePair(aMs, bMs); }
    void playClicks(int count, double bpm) override { clicks << qMakePair(count, bpm); }
    void pause() override { ++pauses; }
    void resume() override { ++resumes; }
    void seek(qint64 seconds) override { seeks << seconds; }

    void sendDuration(qint64 ms) { Q_EMIT durationChanged(ms); }
    void sendPosition(qint64 ms) { Q_EMIT positionChanged(ms); }
    void sendState(State s) { Q_EMIT stateChanged(s); }
};
