#pragma once

#include "video/VideoOutput.h"

#include <QPointer>

class QMediaPlayer;
class QAudioOutput;
class QVideoSink;

// VideoOutput over Qt Multimedia (QMediaPlayer, GStreamer backend): MP4, HLS
// and DASH from an address or a local file. Its own audio output, so the
// audio engine's player is never touched.
class QtVideoOutput : public VideoOutput
{
    Q_OBJECT
public:
    explicit QtVideoOutput(QObject *parent = nullptr);
    ~QtVideoOutput() override;

    void open(const QUrl &source) override;
    void play() override;
    void pause() override;
    void seek(qint64 ms) override;
    void setSurface(QObject *surface) override;

private:
    void watchSink(QVideoSink *sink);

    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
    QPointer<QObject> m_surface;
    QPointer<QVideoSink> m_sink;
};
