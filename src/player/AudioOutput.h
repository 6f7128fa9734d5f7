#pragma once

#include <QObject>
#include <QUrl>

// The one audio output of the program, as the player engine sees it. The
// engine never talks to the platform's media classes directly; tests hand it
// a scripted fake.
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

Q_SIGNALS:
    void durationChanged(qint64 ms);
    // Several times a second while playing.
    void positionChanged(qint64 ms);
    void stateChanged(AudioOutput::State state);
};
