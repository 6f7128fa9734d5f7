/*
 * Renders a whole count-in into memory as PCM, then lets an audio sink pull it from a buffer. A
 * new count-in replaces one still sounding, and the sink and buffer stay allocated until the next
 * stop() or the destructor.
 */
#include "player/ClickTrack.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

#include <cmath>
#include <numbers>

ClickTrack::ClickTrack(QObject *parent) : QObject(parent) {}

ClickTrack::~ClickTrack()
{
    stop();
}

QByteArray ClickTrack::render(int count, double bpm, int sampleRate)
{
    if (count <= 0 || !(bpm > 0) || sampleRate <= 0)
        return {};
    // At 120 bpm and 44100 Hz a beat is 22050 samples, so four beats take 176400 bytes.
    const qint64 beat = qint64(std::llround(sampleRate * 60.0 / bpm));
    const qint64 click = qint64(sampleRate) * clickMs / 1000;
    QByteArray pcm(int(beat * count * 2), '\0');
    auto *samples = reinterpret_cast<qint16 *>(pcm.data());
    for (int i = 0; i < count; ++i) {
        const bool accent = i % beatsPerBar == 0;
        const double frequency = accent ? 1760.0 : 1320.0;
        const double level = accent ? 0.8 : 0.45;
        const qint64 start = i * beat;
        // A beat shorter than the click cuts it off, which keeps the last click inside the array.
        for (qint64 n = 0; n < qMin(click, beat); ++n) {
            const double t = double(n) / sampleRate;
            // A fast decay keeps each click short and dry.
            const double v = level * std::exp(-t * 150.0) * std::sin(2 * std::numbers::pi * frequency * t);
            // The loudest level, 0.8, peaks near 26214, within 16 bits.
            samples[start + n] = qint16(std::lround(v * 32767));
        }
    }
    return pcm;
}

void ClickTrack::play(int count, double bpm)
{
    stop();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return;
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        return;
    m_buffer = new QBuffer(this);
    m_buffer->setData(render(count, bpm, format.sampleRate()));
    m_buffer->open(QIODevice::ReadOnly);
    m_sink = new QAudioSink(device, format, this);
    m_sink->start(m_buffer);
}

void ClickTrack::stop()
{
    // The sink reads from the buffer, so it has to go first.
    if (m_sink) {
        m_sink->stop();
        delete m_sink;
        m_sink = nullptr;
    }
    delete m_buffer;
    m_buffer = nullptr;
}
