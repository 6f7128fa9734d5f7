// From preparePlaylist to the first position event of a track (the audio under
// way: a position past 0), over HTTP from tonvela-server on loopback, against
// GStreamer's playbin playing the same addresses in the same process.
//
// Needs the seeded catalogue of the server tests (it seeds one if missing).
// Run: cd build && HOME=$(mktemp -d) QT_QPA_PLATFORM=offscreen ./bench/bench_player_start
#include "api/HttpApiClient.h"
#include "player/AudioPlayerModel.h"
#include "player/GstAudioOutput.h"
#include "player/QtAudioOutput.h"
#include "shell/Preferences.h"

#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <gst/gst.h>

#include <sys/prctl.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

QString s_base;
QList<Media> s_queue;

bool startServer(QProcess &server, QTemporaryDir &dir)
{
    const QString data = QStringLiteral(TONVELA_SERVER_TEST_DATA);
    if (!QFile::exists(data + QStringLiteral("/tonvela-server.db"))) {
        std::fprintf(stderr, "seeding %s ...\n", qPrintable(data));
        QProcess seed;
        seed.start(QStringLiteral(TONVELA_SERVER_BIN), {QStringLiteral("--seed"), QStringLiteral("--data"), data});
        if (!seed.waitForFinished(900000) || seed.exitCode() != 0)
            return false;
    }
    const QString db = dir.filePath(QStringLiteral("server.db"));
    QFile::copy(data + QStringLiteral("/tonvela-server.db"), db);
    // Output goes to a file: a pipe nobody drains would block the server's log.
    const QString logPath = dir.filePath(QStringLiteral("server.log"));
    server.setStandardOutputFile(logPath);
    // The server ends with the benchmark, however the benchmark ends.
    server.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    server.setStandardErrorFile(logPath, QIODevice::Append);
    server.start(QStringLiteral(TONVELA_SERVER_BIN), {QStringLiteral("--port"), QStringLiteral("0"),
                                                      QStringLiteral("--data"), data, QStringLiteral("--db"), db});
    if (!server.waitForStarted(10000))
        return false;
    static const QRegularExpression re(QStringLiteral("listening on (http://127\\.0\\.0\\.1:\\d+)"));
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000 && server.state() == QProcess::Running) {
        QFile log(logPath);
        if (log.open(QIODevice::ReadOnly)) {
            const auto m = re.match(QString::fromUtf8(log.readAll()));
            if (m.hasMatch()) {
                s_base = m.captured(1);
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The program's engine: preparePlaylist, then the output's first position past 0.
void firstPosition(benchmark::State &state, std::function<AudioOutput *(QObject *)> factory)
{
    QTemporaryDir dir;
    Preferences prefs(dir.filePath(QStringLiteral("p.ini")));
    Services services;
    services.preferences = &prefs;
    services.audioOutputFactory = std::move(factory);
    AudioPlayerModel model(services);
    int i = 0;
    for (auto _ : state) {
        const Media item = s_queue.at(i++ % s_queue.size());
        QEventLoop loop;
        bool reached = false;
        const auto c = QObject::connect(model.output(), &AudioOutput::positionChanged, &loop, [&](qint64 ms) {
            if (ms > 0) {
                reached = true;
                loop.quit();
            }
        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        const auto start = std::chrono::steady_clock::now();
        model.preparePlaylist(s_queue, item);
        if (!reached)
            loop.exec();
        const auto end = std::chrono::steady_clock::now();
        QObject::disconnect(c);
        if (!reached) {
            state.SkipWithError("no position event within 10 s");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        model.onPressed(); // pause between runs
    }
}

// The GStreamer output (the program's default: playbin with the pitch filter).
void BM_TonvelaFirstPosition(benchmark::State &state)
{
    firstPosition(state, [](QObject *parent) { return new GstAudioOutput(parent); });
}

// The Qt Multimedia output (the fallback).
void BM_QtOutputFirstPosition(benchmark::State &state)
{
    firstPosition(state, [](QObject *parent) { return new QtAudioOutput(parent); });
}

// playbin with its default sinks: from PLAYING asked to the first position past 0.
void BM_PlaybinFirstPosition(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state) {
        const QByteArray uri = s_queue.at(i++ % s_queue.size()).streamUrl.toUtf8();
        GstElement *playbin = gst_element_factory_make("playbin", nullptr);
        g_object_set(playbin, "uri", uri.constData(), nullptr);
        const auto start = std::chrono::steady_clock::now();
        gst_element_set_state(playbin, GST_STATE_PLAYING);
        bool reached = false;
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
            gint64 pos = 0;
            if (gst_element_query_position(playbin, GST_FORMAT_TIME, &pos) && pos > 0) {
                reached = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        const auto end = std::chrono::steady_clock::now();
        gst_element_set_state(playbin, GST_STATE_NULL);
        gst_object_unref(playbin);
        if (!reached) {
            state.SkipWithError("playbin reported no position within 10 s");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

} // namespace

BENCHMARK(BM_PlaybinFirstPosition)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);
BENCHMARK(BM_TonvelaFirstPosition)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);
BENCHMARK(BM_QtOutputFirstPosition)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    gst_init(nullptr, nullptr);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir dir;
    QProcess server;
    if (!startServer(server, dir)) {
        std::fprintf(stderr, "tonvela-server did not start\n");
        return 1;
    }
    HttpApiClient api{QUrl(s_base)};
    const auto page = QCoro::waitFor(api.fetchMedia(QString(), 0));
    if (!page) {
        std::fprintf(stderr, "fetch_media: %s\n", qPrintable(page.error().message));
        return 1;
    }
    for (const Media &m : *page) {
        if (m.mediaType == u"audio" && !m.streamUrl.isEmpty() && s_queue.size() < 4)
            s_queue << m;
    }
    if (s_queue.size() < 2)
        return 1;
    // Both sides start with GStreamer's registry built and the files in the page cache
    // (each track read once over HTTP, so neither side pays for the first read).
    {
        GstElement *warm = gst_element_factory_make("playbin", nullptr);
        gst_object_unref(warm);
        QNetworkAccessManager nam;
        for (const Media &m : std::as_const(s_queue)) {
            QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(m.streamUrl)));
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            reply->readAll();
            reply->deleteLater();
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    server.terminate();
    server.waitForFinished(3000);
    return 0;
}
