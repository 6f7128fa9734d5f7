#pragma once

#include "player/AudioOutput.h"

#include <QElapsedTimer>
#include <QTimer>

class ClickTrack;
class QMediaPlayer;
class QAudioOutput;

// AudioOutput over Qt Multimedia (QMediaPlayer on the default GStreamer
// backend). The media player is made on the first play request: building the
// GStreamer registry costs about a second, which must never delay the first frame.
// Each source gets a player of its own.
class QtAudioOutput : public AudioOutput
{
    Q_OBJECT
public:
    explicit QtAudioOutput(QObject *parent = nullptr);
    ~QtAudioOutput() override;

    void play(const QUrl &source) override;
    void pause() override;
    void resume() override;
    void seek(qint64 seconds) override;
    void seekMs(qint64 ms) override;
    // No seamless segments here: the position reports close the loop (within about 100 ms).
    void setLoop(qint64 aMs, qint64 bMs) override;
    void playClicks(int count, double bpm) override;

private:
    void ensurePlayer();
    void releasePlayer();
    void pollFirstPosition();

    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
    ClickTrack *m_clicks = nullptr;
    qint64 m_pendingSeekMs = -1;
    qint64 m_loopA = -1;
    qint64 m_loopB = -1;
    // Qt reports the position every 100 ms; the first one after a start is polled
    // for, so the time labels and the lyrics follow as soon as the audio flows.
    QTimer m_firstPosition;
    QElapsedTimer m_pollClock;
    static constexpr qint64 maxPollMs = 5000;
};
