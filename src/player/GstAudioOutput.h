#pragma once

#include "player/AudioOutput.h"

#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <memory>

// AudioOutput on GStreamer's playbin with the soundtouch `pitch` element as its
// audio filter: local key shift and tempo without Qt Multimedia's own preroll
// and extra seek. The pipeline is made on the first play request (the GStreamer
// registry costs about a second on a cold start). Without the `pitch` element it
// hands everything to a QtAudioOutput and says so in the log.
//
// The pitch element runs the pipeline in output time (track time / tempo); this
// class converts, so the engine only ever sees track time.
class GstAudioOutput : public AudioOutput
{
    Q_OBJECT
public:
    // sink: a gst-launch description of the audio sink bin; empty for the system's sink.
    explicit GstAudioOutput(QObject *parent = nullptr, const QString &sink = {});
    ~GstAudioOutput() override;

    // Whether GStreamer starts and has the elements this output needs (`elements`
    // replaces the list asked for, so a test can ask for one that is missing).
    static bool available(const QStringList &elements = {});
    // Which elements a new output asks for; a test sets a missing one to see the fallback.
    static void setRequiredElements(const QStringList &elements);

    void play(const QUrl &source) override;
    void playFrom(const QUrl &source, qint64 startMs) override;
    void pause() override;
    void resume() override;
    void seek(qint64 seconds) override;
    void seekMs(qint64 ms) override;
    bool canTransform() const override;
    void setSemitones(int semitones) override;
    void setTempo(double factor) override;
    void setLoop(qint64 aMs, qint64 bMs) override;
    void playClicks(int count, double bpm) override;

    // The pipeline's own position now, in track time (-1 when unknown).
    qint64 positionNow() const { return queryPosition(); }

    // True once the first play request fell back to Qt Multimedia.
    bool usesFallback() const { return m_fallback != nullptr; }
    double tempo() const { return m_tempo; }

private:
    struct Pipeline;
    struct Message;
    bool ensurePipeline();
    void open(const QUrl &source, qint64 startMs);
    void handle(const Message &m);
    void pollPosition();
    void emitDuration();
    // Seeks the pipeline to track time `ms`, as a looping segment while a loop is set.
    void seekPipeline(qint64 ms, bool flush);
    qint64 queryPosition() const;

    QString m_sink;
    QUrl m_source;
    // The source is downloaded as it plays (a looped network source).
    bool m_download = false;
    std::unique_ptr<Pipeline> d;
    // The count-in's own small pipeline, beside the track's.
    std::unique_ptr<Pipeline> m_clicks;
    AudioOutput *m_fallback = nullptr;
    bool m_triedPipeline = false;
    std::atomic<quint64> m_generation{0};
    bool m_prerolled = false;
    bool m_wantPlaying = false;
    bool m_ended = false;
    qint64 m_pendingSeekMs = -1;
    qint64 m_lastDuration = -1;
    qint64 m_lastPosition = -1;
    int m_semitones = 0;
    double m_tempo = 1.0;
    qint64 m_loopA = -1;
    qint64 m_loopB = -1;
    bool m_segmentActive = false;
    QTimer m_poll;
    QElapsedTimer m_pollClock;
    static constexpr int pollMs = 25;
    static constexpr int firstPollMs = 4;
};
