// Five parallel downloads on loopback from tonvela-server: the program's
// downloader against curl fetching the same five files at once, in one run;
// and the downloader's resident memory for small and big files (the body is
// streamed to disk, so it must not grow with the file). From build/:
//   TONVELA_SERVER_BIN=server/tonvela-server TONVELA_SERVER_DATA=server-test-data bench/bench_downloads
#include "ProcessMemory.h"
#include "ServerProcess.h"
#include "library/FileDownloader.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

// The first call starts the process and blocks until its port is known or the start has failed.
// Later calls share that one instance, so the start-up cost falls outside the timed loops, and a
// failed start stays readable in error for each benchmark to check.
ServerProcess &server()
{
    static ServerProcess s;
    return s;
}

// Built from the same variable that gives the server its --data folder, so a file written here can
// be fetched under /media/.
QString mediaDir()
{
    return qEnvironmentVariable("TONVELA_SERVER_DATA") + QStringLiteral("/media");
}

// "big/bench-<i>-<size>.bin" below media/, made once.
QString bigFile(int i, qint64 size)
{
    const QString rel = QStringLiteral("big/bench-%1-%2.bin").arg(i).arg(size);
    const QString path = mediaDir() + u'/' + rel;
    // QFileInfo reports size 0 for a missing file, so this one test catches both an absent file
    // and one of the wrong length.
    if (QFileInfo(path).size() == size)
        return rel;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile puts the data under the final name only at commit(), so an interrupted run leaves
    // no half-written file there.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    // The seed depends on index and size, so the five files differ from each other, yet a file
    // made again gets the same bytes.
    QRandomGenerator random(quint32(i * 7919 + size));
    QByteArray block(1 << 20, Qt::Uninitialized);
    // The last pass may need less than a block: for 2.5 MiB the writes are 1, 1 and 0.5 MiB, then
    // left turns negative and the loop ends.
    for (qint64 left = size; left > 0; left -= block.size()) {
        random.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
        out.write(block.constData(), qMin<qint64>(left, block.size()));
    }
    // An empty name marks failure; run() looks for it before it times anything.
    return out.commit() ? rel : QString();
}

// The five largest files the service seeded.
QStringList largestSeeded()
{
    QList<QPair<qint64, QString>> files;
    QDirIterator it(mediaDir(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString rel = QDir(mediaDir()).relativeFilePath(info.filePath());
        // Leaving out big/ keeps the files made by bigFile() from displacing the seeded ones.
        if (!rel.startsWith(QStringLiteral("big/")) && !rel.startsWith(u'.') && !rel.startsWith(QStringLiteral("live/")))
            files.append({info.size(), rel});
    }
    std::sort(files.begin(), files.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList out;
    // With fewer than five files the list is simply shorter, which run() refuses.
    for (int i = 0; i < 5 && i < files.size(); ++i)
        out << files[i].second;
    return out;
}

QStringList bigFiles(qint64 size)
{
    QStringList out;
    for (int i = 0; i < 5; ++i)
        out << bigFile(i, size);
    return out;
}

qint64 totalSize(const QStringList &rels)
{
    qint64 n = 0;
    for (const QString &r : rels)
        n += QFileInfo(mediaDir() + u'/' + r).size();
    return n;
}

QString urlOf(const QString &rel)
{
    return QStringLiteral("http://127.0.0.1:%1/media/").arg(server().port) + rel;
}

// Downloads the files at once with the program's downloader; the peak RSS seen meanwhile.
bool downloadAll(const QStringList &rels, const QString &folder, qint64 *peakKiB = nullptr)
{
    // The locals captured by reference are declared before loop, the context of the connections,
    // so they outlive every connection that uses them.
    FileDownloader downloader;
    int left = int(rels.size());
    bool ok = true;
    QEventLoop loop;
    for (int i = 0; i < rels.size(); ++i) {
        DownloadRequest *r = downloader.download(urlOf(rels[i]), folder + QStringLiteral("/%1.bin").arg(i));
        QObject::connect(r, &DownloadRequest::statusChanged, &loop, [&](DownloadStatus s) {
            if (s == DownloadStatus::finished && --left == 0)
                loop.quit();
        });
        // One error ends the wait at once; the remaining requests are not waited for.
        QObject::connect(r, &DownloadRequest::errorOccurred, &loop, [&] {
            ok = false;
            loop.quit();
        });
    }
    QTimer sampler;
    // Sampling runs on this thread's event loop every 5 ms, so a shorter peak can be missed. The
    // timed comparisons pass no pointer and pay nothing for it.
    if (peakKiB) {
        QObject::connect(&sampler, &QTimer::timeout, &loop, [peakKiB] { *peakKiB = qMax(*peakKiB, residentKiB()); });
        sampler.start(5);
    }
    loop.exec();
    return ok;
}

bool curlAll(const QStringList &rels, const QString &folder)
{
    std::vector<std::unique_ptr<QProcess>> procs;
    // All processes are started before any is waited for, which makes the transfers overlap. With
    // -f an HTTP error becomes a non-zero exit code.
    for (int i = 0; i < rels.size(); ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral("curl"), {QStringLiteral("-sSf"), QStringLiteral("-o"),
                                          folder + QStringLiteral("/curl-%1.bin").arg(i), urlOf(rels[i])});
        procs.push_back(std::move(p));
    }
    bool ok = true;
    // The wait stands first in the condition so that it still happens for the remaining processes
    // after one has failed.
    for (auto &p : procs)
        ok = p->waitForFinished(600000) && p->exitCode() == 0 && ok;
    return ok;
}

void run(benchmark::State &state, const QStringList &rels, bool curl)
{
    if (!server().error.isEmpty()) {
        state.SkipWithError(qPrintable(server().error));
        return;
    }
    if (rels.size() != 5 || rels.contains(QString())) {
        state.SkipWithError("cannot prepare the files");
        return;
    }
    QTemporaryDir dir;
    for (auto _ : state) {
        const bool ok = curl ? curlAll(rels, dir.path()) : downloadAll(rels, dir.path());
        if (!ok) {
            state.SkipWithError("a download failed");
            return;
        }
    }
    // Five files of 128 MiB count as 640 MiB per iteration, and MB_each then shows 128.
    state.SetBytesProcessed(state.iterations() * totalSize(rels));
    state.counters[QStringLiteral("MB_each").toStdString()] = double(totalSize(rels)) / 5 / (1 << 20);
}

// Alternating the two clients keeps a busy machine from favouring either.
void BM_FiveSeeded_Program(benchmark::State &s) { run(s, largestSeeded(), false); }
void BM_FiveSeeded_Curl(benchmark::State &s) { run(s, largestSeeded(), true); }
// The file list is an argument, so any missing files are generated before run() enters its timed
// loop.
void BM_FiveBig_Program(benchmark::State &s) { run(s, bigFiles(128 << 20), false); }
void BM_FiveBig_Curl(benchmark::State &s) { run(s, bigFiles(128 << 20), true); }

// Peak RSS while five files of the given size (MiB) download at once.
void BM_ResidentMemory(benchmark::State &state)
{
    if (!server().error.isEmpty()) {
        state.SkipWithError(qPrintable(server().error));
        return;
    }
    const QStringList rels = bigFiles(qint64(state.range(0)) << 20);
    QTemporaryDir dir;
    // Read once the files exist, so generating them is not counted as growth. Starting peak from
    // the same value keeps the growth from going below zero.
    const qint64 before = residentKiB();
    qint64 peak = before;
    for (auto _ : state) {
        if (!downloadAll(rels, dir.path(), &peak)) {
            state.SkipWithError("a download failed");
            return;
        }
    }
    state.counters["rss_before_MiB"] = double(before) / 1024;
    state.counters["rss_peak_MiB"] = double(peak) / 1024;
    state.counters["rss_growth_MiB"] = double(peak - before) / 1024;
}

} // namespace

// Real time is needed because much of the work happens outside this thread: curl's CPU time, for
// one, belongs to other processes.
BENCHMARK(BM_FiveSeeded_Program)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_FiveSeeded_Curl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_FiveBig_Program)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FiveBig_Curl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// Benchmarks run in the order registered, so this second pair gives program, curl, program, curl;
// the separate name keeps its results apart.
BENCHMARK(BM_FiveBig_Program)->Name("BM_FiveBig_Program/again")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FiveBig_Curl)->Name("BM_FiveBig_Curl/again")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// In total 80 MiB against 1280 MiB: if bodies were held in memory, the growth would differ about
// as widely.
BENCHMARK(BM_ResidentMemory)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char **argv)
{
    // The event loops, timers and processes used by the benchmarks need the application object, so
    // it comes first.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
