#pragma once

#include <QByteArray>
#include <QObject>

class QAudioSink;
class QBuffer;

// The count-in's clicks through Qt Multimedia, for the output that has no
// pipeline of its own to make them: a short tone per beat, the first of each
// bar of four higher and louder.
class ClickTrack : public QObject
{
    Q_OBJECT
public:
    static constexpr int beatsPerBar = 4;
    static constexpr int clickMs = 30;

    explicit ClickTrack(QObject *parent = nullptr);
    ~ClickTrack() override;

    // Mono signed 16-bit samples at `sampleRate`: `count` beats `60 / bpm` seconds apart.
    static QByteArray render(int count, double bpm, int sampleRate);

    // Nothing is heard on a machine without an audio device.
    void play(int count, double bpm);
    void stop();

private:
    QAudioSink *m_sink = nullptr;
    QBuffer *m_buffer = nullptr;
};
