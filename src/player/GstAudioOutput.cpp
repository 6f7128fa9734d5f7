#include "player/GstAudioOutput.h"

#include "player/QtAudioOutput.h"
#include "shell/Logging.h"
#include "shell/MediaHttp.h"

#include <QMutex>
#include <QPointer>

#include <gst/gst.h>

#include <cmath>
#include <optional>

namespace {
QStringList &requiredElements()
{
    static QStringList list = {QStringLiteral("playbin"), QStringLiteral("pitch"), QStringLiteral("audioconvert")};
    return list;
}

// playbin's flags: audio and software volume only, so a cover picture in the tags is never decoded.
constexpr guint kPlayFlagAudio = 0x2;
constexpr guint kPlayFlagSoftVolume = 0x10;
// A looped network source is kept in a temporary file as it arrives, so the
// loop's segment seeks run on local data (in pull mode) as for a file. Only for
// loops: the download delays the start of a plain play.
constexpr guint kPlayFlagDownload = 0x80;

// The system's sink: the sound server, else the device, else a silent sink that
// keeps time (a machine without sound card). autoaudiosink is not used: with no
// device it can settle on a sink that does not run in real time.
GstElement *systemSink()
{
    for (const char *name : {"pulsesink", "alsasink"}) {
        GstElement *sink = gst_element_factory_make(name, nullptr);
        if (!sink)
            continue;
        gst_object_ref_sink(sink);
        const bool works = gst_element_set_state(sink, GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS;
        gst_element_set_state(sink, GST_STATE_NULL);
        if (works)
            return sink;
        gst_object_unref(sink);
    }
    qCInfo(lcPlayer) << "no audio device: the audio plays silently";
    GstElement *sink = gst_element_factory_make("fakesink", nullptr);
    if (sink) {
        gst_object_ref_sink(sink);
        g_object_set(sink, "sync", TRUE, nullptr);
    }
    return sink;
}

constexpr double kMinTempo = 0.5;
constexpr double kMaxTempo = 1.5;
} // namespace

// The pitch element restarts on every new segment, and so breaks the
// non-flushing segment seeks that make a loop seamless. Before it, each later
// segment of a run (a loop's wrap) is folded into the first: its buffers are
// moved to follow on, so pitch sees one continuous stream. `joins` maps that
// continuous time back to track time.
struct Seams
{
    QMutex lock;
    bool haveSegment = false;
    gint64 offset = 0;
    gint64 lastEnd = 0;
    // (continuous ns where a segment begins, its track ns)
    QList<std::pair<gint64, gint64>> joins;

    // A flush or a new stream: the next segment starts a new run.
    void reset()
    {
        QMutexLocker guard(&lock);
        haveSegment = false;
        offset = 0;
        joins.clear();
    }

    gint64 toTrack(gint64 continuous)
    {
        QMutexLocker guard(&lock);
        for (auto it = joins.crbegin(); it != joins.crend(); ++it) {
            if (continuous >= it->first)
                return it->second + (continuous - it->first);
        }
        return continuous;
    }

    static GstPadProbeReturn probe(GstPad *, GstPadProbeInfo *info, gpointer user)
    {
        auto *self = static_cast<Seams *>(user);
        if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
            GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
            QMutexLocker guard(&self->lock);
            if (self->offset != 0 && GST_BUFFER_PTS_IS_VALID(buffer)) {
                buffer = gst_buffer_make_writable(buffer);
                GST_BUFFER_PTS(buffer) += self->offset;
                if (GST_BUFFER_DTS_IS_VALID(buffer))
                    GST_BUFFER_DTS(buffer) += self->offset;
                GST_PAD_PROBE_INFO_DATA(info) = buffer;
            }
            if (GST_BUFFER_PTS_IS_VALID(buffer))
                self->lastEnd = gint64(GST_BUFFER_PTS(buffer)) +
                                (GST_BUFFER_DURATION_IS_VALID(buffer) ? gint64(GST_BUFFER_DURATION(buffer)) : 0);
            return GST_PAD_PROBE_OK;
        }
        GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
        if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP || GST_EVENT_TYPE(event) == GST_EVENT_STREAM_START) {
            self->reset();
        } else if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT) {
            const GstSegment *in = nullptr;
            gst_event_parse_segment(event, &in);
            if (in->format != GST_FORMAT_TIME)
                return GST_PAD_PROBE_OK;
            QMutexLocker guard(&self->lock);
            if (self->haveSegment) {
                // A wrap: its audio follows on from the last buffer.
                self->offset = self->lastEnd - gint64(in->start);
                self->joins.append({self->lastEnd, gint64(in->start)});
                return GST_PAD_PROBE_DROP;
            }
            self->haveSegment = true;
            self->offset = 0;
            self->lastEnd = gint64(in->start);
            self->joins = {{gint64(in->start), gint64(in->start)}};
            // The source stops at B itself; downstream the run stays open.
            GstSegment open;
            gst_segment_copy_into(in, &open);
            open.stop = GST_CLOCK_TIME_NONE;
            gst_event_unref(event);
            GST_PAD_PROBE_INFO_DATA(info) = gst_event_new_segment(&open);
        }
        return GST_PAD_PROBE_OK;
    }
};

struct GstAudioOutput::Pipeline
{
    GstElement *playbin = nullptr;
    GstElement *pitch = nullptr;
    Seams seams;

    ~Pipeline()
    {
        if (!playbin)
            return;
        // NULL joins the streaming threads: no bus message is posted after this.
        gst_element_set_state(playbin, GST_STATE_NULL);
        if (GstBus *bus = gst_element_get_bus(playbin)) {
            gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
            gst_object_unref(bus);
        }
        if (pitch)
            gst_object_unref(pitch);
        gst_object_unref(playbin);
    }
};

// What the UI thread needs of a bus message, copied on the streaming thread.
struct GstAudioOutput::Message
{
    GstMessageType type = GST_MESSAGE_UNKNOWN;
    quint64 generation = 0;
    bool fromPlaybin = false;
    GstState oldState = GST_STATE_VOID_PENDING;
    GstState newState = GST_STATE_VOID_PENDING;
    QString error;
};

GstAudioOutput::GstAudioOutput(QObject *parent, const QString &sink) : AudioOutput(parent), m_sink(sink)
{
    m_poll.setTimerType(Qt::PreciseTimer);
    connect(&m_poll, &QTimer::timeout, this, &GstAudioOutput::pollPosition);
}

GstAudioOutput::~GstAudioOutput()
{
    m_poll.stop();
    m_clicks.reset();
    d.reset();
}

bool GstAudioOutput::available(const QStringList &elements)
{
    static const bool initialised = [] {
        GError *error = nullptr;
        const bool ok = gst_init_check(nullptr, nullptr, &error);
        if (!ok) {
            qCWarning(lcPlayer) << "GStreamer did not start =" << (error ? error->message : "");
            g_clear_error(&error);
        }
        return ok;
    }();
    if (!initialised)
        return false;
    const QStringList &names = elements.isEmpty() ? requiredElements() : elements;
    for (const QString &name : names) {
        GstElementFactory *factory = gst_element_factory_find(name.toUtf8().constData());
        if (!factory) {
            qCWarning(lcPlayer) << "GStreamer element missing =" << name;
            return false;
        }
        gst_object_unref(factory);
    }
    return true;
}

void GstAudioOutput::setRequiredElements(const QStringList &elements)
{
    requiredElements() = elements;
}

bool GstAudioOutput::canTransform() const
{
    if (m_fallback)
        return false;
    return d || available();
}

bool GstAudioOutput::ensurePipeline()
{
    if (d)
        return true;
    if (m_fallback)
        return false;
    auto fallBack = [this](const char *why) {
        qCWarning(lcPlayer) << "GStreamer output unavailable (" << why << "): playing through Qt Multimedia";
        m_fallback = new QtAudioOutput(this);
        connect(m_fallback, &AudioOutput::durationChanged, this, &AudioOutput::durationChanged);
        connect(m_fallback, &AudioOutput::positionChanged, this, &AudioOutput::positionChanged);
        connect(m_fallback, &AudioOutput::stateChanged, this, &AudioOutput::stateChanged);
        return false;
    };
    MediaHttp::preferLibsoup2();
    if (!available())
        return fallBack("an element is missing");

    auto p = std::make_unique<Pipeline>();
    p->playbin = gst_element_factory_make("playbin", "tonvela-audio");
    GError *error = nullptr;
    GstElement *filter =
        gst_parse_bin_from_description("audioconvert ! pitch name=tonvela-pitch ! audioconvert", TRUE, &error);
    if (!p->playbin || !filter) {
        qCWarning(lcPlayer) << "cannot build the audio filter =" << (error ? error->message : "");
        g_clear_error(&error);
        if (filter)
            gst_object_unref(filter);
        return fallBack("the pipeline cannot be built");
    }
    gst_object_ref_sink(p->playbin);
    p->pitch = gst_bin_get_by_name(GST_BIN(filter), "tonvela-pitch");
    if (GstPad *pad = gst_element_get_static_pad(p->pitch, "sink")) {
        gst_pad_add_probe(pad,
                          GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM |
                                          GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                          &Seams::probe, &p->seams, nullptr);
        gst_object_unref(pad);
    }
    g_object_set(p->playbin, "audio-filter", filter, "flags", kPlayFlagAudio | kPlayFlagSoftVolume, nullptr);
    if (!m_sink.isEmpty()) {
        GstElement *sink = gst_parse_bin_from_description(m_sink.toUtf8().constData(), TRUE, &error);
        if (!sink) {
            qCWarning(lcPlayer) << "cannot build the audio sink =" << m_sink << (error ? error->message : "");
            g_clear_error(&error);
        } else {
            g_object_set(p->playbin, "audio-sink", sink, nullptr);
        }
    } else if (GstElement *sink = systemSink()) {
        g_object_set(p->playbin, "audio-sink", sink, nullptr);
        gst_object_unref(sink);
    }
    g_object_set(p->pitch, "pitch", std::pow(2.0, m_semitones / 12.0), "tempo", m_tempo, nullptr);

    GstBus *bus = gst_element_get_bus(p->playbin);
    gst_bus_set_sync_handler(
        bus,
        [](GstBus *, GstMessage *msg, gpointer user) -> GstBusSyncReply {
            auto *self = static_cast<GstAudioOutput *>(user);
            Message m;
            m.type = GST_MESSAGE_TYPE(msg);
            switch (m.type) {
            case GST_MESSAGE_EOS:
            case GST_MESSAGE_ASYNC_DONE:
            case GST_MESSAGE_DURATION_CHANGED:
            case GST_MESSAGE_SEGMENT_DONE:
                break;
            case GST_MESSAGE_STATE_CHANGED:
                // playbin is the only pipeline; its children's changes say nothing here.
                if (!GST_IS_PIPELINE(GST_MESSAGE_SRC(msg)))
                    return GST_BUS_DROP;
                m.fromPlaybin = true;
                gst_message_parse_state_changed(msg, &m.oldState, &m.newState, nullptr);
                break;
            case GST_MESSAGE_ERROR: {
                GError *err = nullptr;
                gst_message_parse_error(msg, &err, nullptr);
                m.error = QString::fromUtf8(err ? err->message : "");
                g_clear_error(&err);
                break;
            }
            default:
                return GST_BUS_DROP;
            }
            m.generation = self->m_generation.load();
            QMetaObject::invokeMethod(
                self,
                [self, m] {
                    if (m.generation == self->m_generation.load())
                        self->handle(m);
                },
                Qt::QueuedConnection);
            return GST_BUS_DROP;
        },
        this, nullptr);
    gst_object_unref(bus);
    d = std::move(p);
    return true;
}

void GstAudioOutput::play(const QUrl &source)
{
    m_download = false;
    open(source, 0);
}

void GstAudioOutput::playFrom(const QUrl &source, qint64 startMs)
{
    m_download = false;
    open(source, startMs);
}

void GstAudioOutput::open(const QUrl &source, qint64 startMs)
{
    m_triedPipeline = true;
    if (!ensurePipeline()) {
        m_fallback->playFrom(source, startMs);
        return;
    }
    m_source = source;
    // READY stops the streaming threads, so every message of the old source
    // was posted before the generation moves on.
    gst_element_set_state(d->playbin, GST_STATE_READY);
    d->seams.reset();
    ++m_generation;
    m_prerolled = false;
    m_ended = false;
    m_segmentActive = false;
    m_loopA = m_loopB = -1;
    m_lastDuration = -1;
    m_lastPosition = -1;
    m_pendingSeekMs = startMs > 0 ? startMs : -1;
    m_wantPlaying = true;
    g_object_set(d->playbin, "flags", kPlayFlagAudio | kPlayFlagSoftVolume | (m_download ? kPlayFlagDownload : 0),
                 nullptr);
    g_object_set(d->playbin, "uri", source.toString(QUrl::FullyEncoded).toUtf8().constData(), nullptr);
    // A start past 0 prerolls first, so no sound from 0 is heard before the seek.
    gst_element_set_state(d->playbin, m_pendingSeekMs > 0 ? GST_STATE_PAUSED : GST_STATE_PLAYING);
    m_pollClock.start();
    m_poll.start(firstPollMs);
}

void GstAudioOutput::pause()
{
    if (m_fallback)
        return m_fallback->pause();
    if (!d || !m_wantPlaying)
        return;
    m_wantPlaying = false;
    m_poll.stop();
    gst_element_set_state(d->playbin, GST_STATE_PAUSED);
}

void GstAudioOutput::resume()
{
    if (m_fallback)
        return m_fallback->resume();
    if (!d || m_generation.load() == 0)
        return;
    m_wantPlaying = true;
    if (m_ended) {
        m_ended = false;
        seekMs(0);
    }
    gst_element_set_state(d->playbin, GST_STATE_PLAYING);
    m_poll.start(pollMs);
}

void GstAudioOutput::seek(qint64 seconds)
{
    seekMs(qMax<qint64>(0, seconds) * 1000);
}

void GstAudioOutput::seekMs(qint64 ms)
{
    if (m_fallback)
        return m_fallback->seekMs(ms);
    if (!d)
        return;
    ms = qMax<qint64>(0, ms);
    m_ended = false;
    m_lastPosition = -1;
    if (!m_prerolled) {
        m_pendingSeekMs = ms;
        return;
    }
    seekPipeline(ms, true);
}

void GstAudioOutput::seekPipeline(qint64 ms, bool flush)
{
    const bool looping = m_loopB > m_loopA && m_loopA >= 0 && ms < m_loopB;
    int flags = GST_SEEK_FLAG_ACCURATE;
    if (flush)
        flags |= GST_SEEK_FLAG_FLUSH;
    if (looping)
        flags |= GST_SEEK_FLAG_SEGMENT;
    const auto toOutput = [this](qint64 trackMs) { return gint64(double(trackMs) * GST_MSECOND / m_tempo); };
    m_segmentActive = looping;
    // Without a loop the stop is set to "none": a stop type of NONE would keep an old B.
    gst_element_seek(d->playbin, 1.0, GST_FORMAT_TIME, GstSeekFlags(flags), GST_SEEK_TYPE_SET, toOutput(ms),
                     GST_SEEK_TYPE_SET, looping ? toOutput(m_loopB) : gint64(GST_CLOCK_TIME_NONE));
}

qint64 GstAudioOutput::queryPosition() const
{
    gint64 ns = 0;
    if (!d || !gst_element_query_position(d->playbin, GST_FORMAT_TIME, &ns) || ns < 0)
        return -1;
    // Output time to the continuous time before pitch, then across the loop's wraps.
    const gint64 continuous = gint64(std::llround(double(ns) * m_tempo));
    return qint64(d->seams.toTrack(continuous) / GST_MSECOND);
}

void GstAudioOutput::emitDuration()
{
    gint64 ns = 0;
    if (!gst_element_query_duration(d->playbin, GST_FORMAT_TIME, &ns) || ns <= 0)
        return;
    const qint64 ms = qint64(std::llround(double(ns) * m_tempo / GST_MSECOND));
    // The same length seen through another tempo rounds a millisecond either way.
    if (m_lastDuration >= 0 && qAbs(ms - m_lastDuration) <= 2)
        return;
    m_lastDuration = ms;
    Q_EMIT durationChanged(ms);
}

void GstAudioOutput::pollPosition()
{
    const qint64 ms = queryPosition();
    if (m_poll.interval() == firstPollMs && (ms > 0 || m_pollClock.elapsed() > 5000))
        m_poll.setInterval(pollMs);
    if (ms < 0)
        return;
    // A loop whose segment end never came (a source that cannot loop segments) is closed by hand.
    if (m_loopB > m_loopA && m_loopA >= 0 && ms > m_loopB + 150)
        seekPipeline(m_loopA, true);
    if (ms == m_lastPosition)
        return;
    m_lastPosition = ms;
    Q_EMIT positionChanged(ms);
}

void GstAudioOutput::handle(const Message &m)
{
    switch (m.type) {
    case GST_MESSAGE_ASYNC_DONE:
        m_prerolled = true;
        emitDuration();
        if (m_pendingSeekMs >= 0) {
            const qint64 ms = m_pendingSeekMs;
            m_pendingSeekMs = -1;
            seekPipeline(ms, true);
        } else if (m_loopB > m_loopA && m_loopA >= 0 && !m_segmentActive) {
            seekPipeline(qMax(m_loopA, queryPosition()), true);
        }
        if (m_wantPlaying) {
            gst_element_set_state(d->playbin, GST_STATE_PLAYING);
            if (!m_poll.isActive())
                m_poll.start(pollMs);
        }
        break;
    case GST_MESSAGE_DURATION_CHANGED:
        if (m_prerolled)
            emitDuration();
        break;
    case GST_MESSAGE_STATE_CHANGED:
        // A flushing seek passes through PAUSED on its own; only asked-for changes are reported.
        if (m.newState == GST_STATE_PLAYING && m_wantPlaying)
            Q_EMIT stateChanged(State::Playing);
        else if (m.newState == GST_STATE_PAUSED && m.oldState == GST_STATE_PLAYING && !m_wantPlaying)
            Q_EMIT stateChanged(State::Paused);
        break;
    case GST_MESSAGE_SEGMENT_DONE:
        if (m_loopB > m_loopA && m_loopA >= 0) {
            // Queued behind the segment being played: no flush, no gap.
            seekPipeline(m_loopA, false);
        } else if (m_segmentActive) {
            // The loop was cleared as its segment ended: on from where the audio is.
            seekPipeline(qMax<qint64>(0, queryPosition()), true);
        }
        break;
    case GST_MESSAGE_EOS:
        m_ended = true;
        m_poll.stop();
        Q_EMIT stateChanged(State::Completed);
        break;
    case GST_MESSAGE_ERROR:
        m_poll.stop();
        // No message to the user: the item stays in its loading state.
        qCWarning(lcPlayer) << "audio output error =" << m.error;
        // A playbin that failed half-way through a state change can stay stuck in it;
        // the next item gets a fresh one. Its remaining messages are dropped.
        ++m_generation;
        m_prerolled = false;
        m_segmentActive = false;
        d.reset();
        break;
    default:
        break;
    }
}

void GstAudioOutput::setSemitones(int semitones)
{
    if (m_fallback)
        return;
    m_semitones = qBound(-12, semitones, 12);
    if (d)
        g_object_set(d->pitch, "pitch", std::pow(2.0, m_semitones / 12.0), nullptr);
}

void GstAudioOutput::setTempo(double factor)
{
    if (m_fallback || !std::isfinite(factor))
        return;
    factor = qBound(kMinTempo, factor, kMaxTempo);
    if (qFuzzyCompare(factor, m_tempo))
        return;
    const qint64 at = m_prerolled ? queryPosition() : -1;
    m_tempo = factor;
    if (!d)
        return;
    g_object_set(d->pitch, "tempo", m_tempo, nullptr);
    // The pipeline's clock is output time: a new tempo needs a new segment to keep the place.
    if (at >= 0 && !m_ended)
        seekPipeline(at, true);
}

void GstAudioOutput::setLoop(qint64 aMs, qint64 bMs)
{
    if (m_fallback)
        return m_fallback->setLoop(aMs, bMs);
    if (bMs <= aMs || aMs < 0) {
        m_loopA = m_loopB = -1;
        // The segment being played stops at B: a new one goes on to the end.
        if (d && m_prerolled && m_segmentActive)
            seekPipeline(qMax<qint64>(0, queryPosition()), true);
        return;
    }
    m_loopA = aMs;
    m_loopB = bMs;
    if (!d)
        return;
    const qint64 now = m_prerolled ? queryPosition() : m_pendingSeekMs;
    const qint64 from = now >= aMs && now < bMs ? now : aMs;
    const bool network = m_source.scheme().startsWith(QLatin1String("http"));
    if (network && !m_download) {
        // Opened again, downloading, where the loop starts playing; the engine was told
        // the length already, and is not told again.
        const bool playing = m_wantPlaying;
        const qint64 duration = m_lastDuration;
        m_download = true;
        open(m_source, qMax<qint64>(1, from));
        m_lastDuration = duration;
        m_loopA = aMs;
        m_loopB = bMs;
        if (!playing)
            m_wantPlaying = false;
        return;
    }
    if (m_prerolled)
        seekPipeline(from, true);
}

void GstAudioOutput::playClicks(int count, double bpm)
{
    m_clicks.reset();
    if (m_fallback)
        return m_fallback->playClicks(count, bpm);
    if (count <= 0 || !(bpm > 0) || !available())
        return;
    // Ticks from the test source, every fourth (the first of a bar) louder; 10 ms buffers.
    const qint64 intervalNs = qint64(60e9 / bpm);
    const int buffers = int(double(count) * intervalNs / 1e7) + 1;
    const QString sink = m_sink.isEmpty() ? QStringLiteral("autoaudiosink") : m_sink;
    // (The clicks are short: any sink autoaudiosink finds will do.)
    const QString description =
        QStringLiteral("audiotestsrc wave=ticks tick-interval=%1 marker-tick-period=4 marker-tick-volume=1.0 "
                       "volume=0.6 samplesperbuffer=441 num-buffers=%2 ! audio/x-raw,rate=44100,channels=1 ! "
                       "audioconvert ! audioresample ! %3")
            .arg(intervalNs)
            .arg(buffers)
            .arg(sink);
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    if (!pipeline) {
        qCWarning(lcPlayer) << "cannot build the count-in =" << (error ? error->message : "");
        g_clear_error(&error);
        return;
    }
    g_clear_error(&error);
    m_clicks = std::make_unique<Pipeline>();
    // parse_launch hands a floating reference: sinking it makes it ours.
    m_clicks->playbin = GST_ELEMENT(gst_object_ref_sink(pipeline));
    gst_element_set_state(m_clicks->playbin, GST_STATE_PLAYING);
}
