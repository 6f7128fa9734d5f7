// The practice tools' costs on real audio of tonvela-server:
//  - CPU (% of one core) while playing a track through the GStreamer output with
//    the pitch element at 0, +3 and -3 semitones and at 80 % tempo, against
//    playbin alone playing the same file;
//  - how far from its tag's time, in the output's own clock, the sung line
//    changes (the distribution over the lines of a track).
// Run: cd build && TONVELA_SERVER_BIN=$PWD/server/tonvela-server TONVELA_SERVER_DATA=$PWD/server-test-data \
//      HOME=$(mktemp -d) QT_QPA_PLATFORM=offscreen ./bench/bench_rehearsal
#include "api/HttpApiClient.h"
#include "player/AudioPlayerModel.h"
#include "player/GstAudioOutput.h"
#include "shell/Preferences.h"

#include "ServerProcess.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <gst/gst.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

// Filled by main before any benchmark runs. Its first entry is both the file the CPU runs play and
// the track whose lines are timed.
QList<Media> s_tracks;
// Local copy of the first track, so the two CPU benchmarks read from disk and leave HTTP out of
// their figures.
QString s_file;
constexpr int kPlayMs = 6000;
// With sync=true the sink waits for each buffer's clock time, so audio runs at playing speed.
// Without it the pipeline would decode as fast as it could and a CPU share would mean nothing.
const QString kTimedSink = QStringLiteral("fakesink sync=true");

// User plus system time of the whole process, so work on GStreamer's streaming threads counts as
// well as the main thread's.
double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Waits inside an event loop instead of sleeping, so timers and queued signals on this thread are
// still delivered.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// CPU share of one core over kPlayMs of playing, after the start.
double measure(const std::function<void()> &start, const std::function<void()> &stop)
{
    start();
    // The first second goes uncounted, which keeps pipeline set-up out of the share.
    spin(1000);
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    spin(kPlayMs);
    const double cpu = cpuSeconds() - cpu0;
    // Divides by the measured wall time, since the wait may overrun kPlayMs. For example, 0.3 s of
    // CPU over 6.0 s gives 5 %; several busy threads can push it past 100.
    const double pct = 100.0 * cpu / (double(wall.nsecsElapsed()) / 1e9);
    stop();
    return pct;
}

void BM_PlaybinCpu(benchmark::State &state)
{
    for (auto _ : state) {
        GstElement *playbin = nullptr;
        const double pct = measure(
            [&] {
                playbin = gst_element_factory_make("playbin", nullptr);
                GstElement *sink = gst_parse_bin_from_description(kTimedSink.toUtf8().constData(), TRUE, nullptr);
                const QByteArray uri = QUrl::fromLocalFile(s_file).toString(QUrl::FullyEncoded).toUtf8();
                g_object_set(playbin, "uri", uri.constData(), "audio-sink", sink, "flags", 0x2 | 0x10, nullptr);
                gst_element_set_state(playbin, GST_STATE_PLAYING);
            },
            [&] {
                // An element must be in the NULL state before its last reference is dropped. The
                // sink belongs to playbin and goes with it.
                gst_element_set_state(playbin, GST_STATE_NULL);
                gst_object_unref(playbin);
            });
        // The time reported is just the fixed playing window; the result to compare is cpu_pct.
        state.SetIterationTime(kPlayMs / 1000.0);
        state.counters["cpu_pct"] = pct;
    }
}

void BM_OutputCpu(benchmark::State &state)
{
    const int semitones = int(state.range(0));
    // Tempo arrives as a whole percentage because benchmark arguments are integers: 80 becomes
    // 0.8.
    const double tempo = double(state.range(1)) / 100.0;
    for (auto _ : state) {
        std::unique_ptr<GstAudioOutput> out;
        const double pct = measure(
            [&] {
                out = std::make_unique<GstAudioOutput>(nullptr, kTimedSink);
                out->setSemitones(semitones);
                out->setTempo(tempo);
                out->play(QUrl::fromLocalFile(s_file));
            },
            [&] { out.reset(); });
        state.SetIterationTime(kPlayMs / 1000.0);
        state.counters["cpu_pct"] = pct;
    }
}

// Every line change of one track: the output's position minus the line's tag, in ms.
void BM_LyricsLineChange(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        // Settings live in a temporary folder, so each iteration starts without stored
        // preferences.
        Preferences prefs(dir.filePath(QStringLiteral("p.ini")));
        Services services;
        services.preferences = &prefs;
        GstAudioOutput *out = nullptr;
        // Keeps a borrowed pointer to the output the model asks for, so the handler below can read
        // the output's own position.
        services.audioOutputFactory = [&out](QObject *parent) { return out = new GstAudioOutput(parent, kTimedSink); };
        AudioPlayerModel model(services);
        const Media item = s_tracks.at(0);
        model.preparePlaylist({item}, item);
        const LyricsReaderModel lines = model.lyricModel();
        std::vector<double> errors;
        // Where the view's time stood against the output's at each change: the clock's own error.
        double clockWorst = 0;
        // The longest wait between two updates of the view's time: how late the UI thread ran.
        double tickGapWorst = 0;
        QElapsedTimer sinceTick;
        int line = -1;
        Rehearsal *r = model.rehearsal();
        QObject::connect(r, &Rehearsal::lyricsTimeChanged, r, [&] {
            if (sinceTick.isValid() && model.isPlaying())
                tickGapWorst = std::max(tickGapWorst, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.start();
            const qint64 viewTime = r->lyricsTime();
            const int now = lines.getCurrentLine(viewTime);
            // Counts only a step to the very next line: 4 to 5 is measured, while 4 to 7, a step
            // back or the first line found is not.
            if (line >= 0 && now == line + 1) {
                const qint64 output = out->positionNow();
                // Positive means the line changed late: output at 12040 ms against a tag of 12000
                // gives +40.
                errors.push_back(double(output - lines.startTimeOf(now)));
                clockWorst = std::max(clockWorst, double(std::abs(viewTime - output)));
            }
            // Updated on skipped steps too, so after a jump the next change is judged from the new
            // line.
            line = now;
        });
        // A stretch of the track with several lines, at 100 % and 75 %.
        spin(int(state.range(0)) * 1000);
        // The percentiles, the maximum and the mean below all need at least one entry.
        if (errors.empty()) {
            state.SkipWithError("no line changed");
            return;
        }
        std::vector<double> mag;
        for (double e : errors)
            mag.push_back(std::abs(e));
        std::sort(mag.begin(), mag.end());
        state.SetIterationTime(double(state.range(0)));
        state.counters["lines"] = double(errors.size());
        state.counters["p50_ms"] = mag[mag.size() / 2];
        // With 20 changes this is index 18, the second largest; with 10 it is index 9, the same as
        // the maximum.
        state.counters["p90_ms"] = mag[std::min(mag.size() - 1, mag.size() * 9 / 10)];
        state.counters["max_ms"] = mag.back();
        double sum = 0;
        for (double e : errors)
            sum += e;
        // Keeps the sign, so +40 and -40 cancel to 0: this shows a steady lead or lag, which the
        // magnitudes above hide.
        state.counters["mean_signed_ms"] = sum / double(errors.size());
        state.counters["clock_max_ms"] = clockWorst;
        state.counters["tick_gap_max_ms"] = tickGapWorst;
    }
}

} // namespace

BENCHMARK(BM_PlaybinCpu)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);
// Each pair is semitones, then tempo in percent.
BENCHMARK(BM_OutputCpu)
    ->Args({0, 100})
    ->Args({3, 100})
    ->Args({-3, 100})
    ->Args({0, 80})
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kSecond);
// The argument is the seconds of playing per iteration.
BENCHMARK(BM_LyricsLineChange)->Arg(40)->UseManualTime()->Iterations(1)->Repetitions(2)->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    // Built first because the event loops and network calls below need an application object; Qt
    // also takes its own options out of argv before the benchmark library parses the rest.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!GstAudioOutput::available()) {
        std::fprintf(stderr, "GStreamer with the pitch element is needed\n");
        return 1;
    }
    // Must outlive the benchmark run, as the lyrics benchmark is given the server's track entry.
    ServerProcess server;
    if (!server.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.error));
        return 1;
    }
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.port);
    HttpApiClient api{QUrl(base)};
    const auto page = QCoro::waitFor(api.fetchMedia(QString(), 0));
    if (!page) {
        std::fprintf(stderr, "fetch_media: %s\n", qPrintable(page.error().message));
        return 1;
    }
    for (const Media &m : *page) {
        if (m.mediaType == u"audio" && !m.streamUrl.isEmpty() && !m.chord.isEmpty())
            s_tracks << m;
    }
    if (s_tracks.isEmpty())
        return 1;
    // Removed with its contents when main returns, so it has to stay in scope until the benchmarks
    // are done.
    QTemporaryDir dir;
    s_file = dir.filePath(QStringLiteral("track.mp3"));
    {
        QNetworkAccessManager nam;
        QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(s_tracks.at(0).streamUrl)));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // The block's end closes the file and flushes it before a benchmark opens it. An empty
        // answer writes 0 bytes and ends the program with status 1.
        QFile f(s_file);
        if (!f.open(QIODevice::WriteOnly) || f.write(reply->readAll()) <= 0)
            return 1;
        reply->deleteLater();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
