#pragma once

#include "player/AudioOutput.h"

#include <QList>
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

    void play(const QUrl &source) override { played << source; }
    void pause() override { ++pauses; }
    void resume() override { ++resumes; }
    void seek(qint64 seconds) override { seeks << seconds; }

    void sendDuration(qint64 ms) { Q_EMIT durationChanged(ms); }
    void sendPosition(qint64 ms) { Q_EMIT positionChanged(ms); }
    void sendState(State s) { Q_EMIT stateChanged(s); }
};
