// From opening a video to its first frame, over HTTP from tonvela-server on
// loopback: the program's video output (Qt Multimedia, frames into a video
// sink) against GStreamer's playbin on the same address in the same process
// (its first video buffer at a fakesink that keeps time, as a window's sink
// would, counted from preroll as the program's sink shows the prerolled frame). Also the resident memory
// before any video and after one.
//
// Run (one line): cd build && TONVELA_SERVER_BIN=server/tonvela-server
//   TONVELA_SERVER_DATA=server-test-data QT_QPA_PLATFORM=xcb ./bench/bench_video_start
#include "ProcessMemory.h"
#include "ServerProcess.h"
#include "video/QtVideoOutput.h"

#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

#include <benchmark/benchmark.h>
#include <gst/gst.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

QStringList s_uris;

double residentMb()
{
    return double(residentKiB()) / 1024.0;
}

void BM_TonvelaFirstFrame(benchmark::State &state)
{
    const double before = residentMb();
    double after = 0;
    int i = 0;
    for (auto _ : state) {
        QVideoSink sink;
        QtVideoOutput output;
        output.setSurface(&sink);
        QEventLoop loop;
        bool framed = false;
        QObject::connect(&sink, &QVideoSink::videoFrameChanged, &loop, [&](const QVideoFrame &frame) {
            if (frame.isValid() && !framed) {
                framed = true;
                loop.quit();
            }
        });
        QTimer::singleShot(15000, &loop, &QEventLoop::quit);
        const auto start = std::chrono::steady_clock::now();
        output.open(QUrl(s_uris.at(i++ % s_uris.size())));
        if (!framed)
            loop.exec();
        const auto end = std::chrono::steady_clock::now();
        after = std::max(after, residentMb());
        output.pause();
        if (!framed) {
            state.SkipWithError("no frame within 15 s");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["rss_before_mb"] = before;
    state.counters["rss_with_video_mb"] = after;
}

void onHandoff(GstElement *, GstBuffer *, GstPad *, gpointer flag)
{
    static_cast<std::atomic<bool> *>(flag)->store(true);
}

void BM_PlaybinFirstFrame(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state) {
        const QByteArray uri = s_uris.at(i++ % s_uris.size()).toUtf8();
        GstElement *playbin = gst_element_factory_make("playbin", nullptr);
        GstElement *video = gst_element_factory_make("fakesink", nullptr);
        g_object_set(video, "signal-handoffs", TRUE, "sync", TRUE, nullptr);
        std::atomic<bool> framed{false};
        // The first frame shows at preroll, as the program's sink shows it.
        g_object_set(video, "signal-handoffs", TRUE, nullptr);
        g_signal_connect(video, "preroll-handoff", G_CALLBACK(onHandoff), &framed);
        g_signal_connect(video, "handoff", G_CALLBACK(onHandoff), &framed);
        g_object_set(playbin, "uri", uri.constData(), "video-sink", video, nullptr);
        const auto start = std::chrono::steady_clock::now();
        gst_element_set_state(playbin, GST_STATE_PLAYING);
        while (!framed && std::chrono::steady_clock::now() - start < std::chrono::seconds(15))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const auto end = std::chrono::steady_clock::now();
        gst_element_set_state(playbin, GST_STATE_NULL);
        gst_object_unref(playbin);
        if (!framed) {
            state.SkipWithError("playbin gave no frame within 15 s");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

} // namespace

// The program's side first, so its memory before any video is the process's own.
BENCHMARK(BM_TonvelaFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8)->Repetitions(3);
BENCHMARK(BM_PlaybinFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8)->Repetitions(3);

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    gst_init(nullptr, nullptr);
    benchmark::Initialize(&argc, argv);
    ServerProcess server;
    if (!server.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.error));
        return 1;
    }
    // The service's MP4 videos, each read once so both sides find them in the page cache.
    QDirIterator it(qEnvironmentVariable("TONVELA_SERVER_DATA") + QStringLiteral("/media/videos"),
                    {QStringLiteral("video-*.mp4")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext() && s_uris.size() < 3) {
        const QString file = it.next();
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            f.readAll();
        s_uris << QStringLiteral("http://127.0.0.1:%1").arg(server.port) + file.mid(file.indexOf(QStringLiteral("/media/")));
    }
    if (s_uris.isEmpty()) {
        std::fprintf(stderr, "no MP4 videos in the seeded catalogue\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
