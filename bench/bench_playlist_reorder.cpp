// Reordering a 1,000-entry playlist through the program's path
// (PlaylistsModel::reOrderPlaylist: one transaction on the database worker,
// then the playlists reloaded) against raw sqlite3 deleting the rows and
// inserting 1,000 of them with one prepared statement in one transaction, on
// the same kind of file (WAL, synchronous NORMAL). While the program's path
// runs, a 1 ms timer on the UI thread measures the longest gap between its
// ticks: the longest the UI thread was kept from its events. That gap also
// counts time the scheduler gave the two cores to other processes, so beside
// it the benchmark records the UI thread's own CPU time between two returns to
// its event loop (max_ui_busy_ms): what our code holds the thread for.
#include "api/Media.h"
#include "library/MediaRows.h"
#include "library/PlaylistsModel.h"
#include "library/SQLiteDbProvider.h"
#include "shell/ModelRegistry.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <ctime>

namespace {

constexpr int kEntries = 1000;
constexpr qint64 kPlaylist = 1;

qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

QList<Media> entries()
{
    QList<Media> out;
    for (int i = 1; i <= kEntries; ++i) {
        Media m;
        m.id = i;
        m.title = QStringLiteral("Faixa número %1 do culto de domingo").arg(i);
        m.category = QStringLiteral("Louvor e adoração");
        m.coverPhoto = QStringLiteral("http://127.0.0.1:8470/media/covers/%1.jpg").arg(i);
        m.mediaType = QStringLiteral("audio");
        m.videoType = QStringLiteral("");
        m.description = QStringLiteral("Playback em tom original com cifra sincronizada");
        m.downloadUrl = QStringLiteral("http://127.0.0.1:8470/media/audio/%1/k0.mp3").arg(i);
        m.streamUrl = m.downloadUrl;
        m.lyrics = QStringLiteral("http://127.0.0.1:8470/media/lyrics/%1.lrc").arg(i);
        m.chord = QStringLiteral("http://127.0.0.1:8470/media/chords/%1-0.lrc").arg(i);
        for (const MediaKeyFields &f : MediaKeys::fields()) {
            if (f.stream != &Media::streamUrl) {
                m.*f.stream = m.streamUrl + QStringLiteral("?k");
                m.*f.lyrics = m.lyrics;
                m.*f.chord = m.chord + QStringLiteral("?k");
            }
        }
        m.http = true;
        m.canDownload = true;
        m.duration = 200000 + i;
        m.viewsCount = i * 3;
        out << m;
    }
    return out;
}

void BM_ProgramReorder(benchmark::State &state)
{
    QTemporaryDir dir;
    SQLiteDbProvider db(dir.filePath(QStringLiteral("library.db")));
    Services services;
    services.db = &db;
    ModelRegistry registry(services);
    registry.registerModel<PlaylistsModel>([](ModelRegistry &r) { return new PlaylistsModel(r.services()); });
    PlaylistsModel *model = registry.get<PlaylistsModel>();
    QList<Media> list = entries();
    if (!QCoro::waitFor(model->reOrderPlaylist(kPlaylist, list)).ok()) {
        state.SkipWithError("first fill failed");
        return;
    }

    qint64 worstGapNs = 0;
    qint64 worstBusyNs = 0;
    qint64 worstBusyWallNs = 0;
    qint64 awakeAt = -1;
    qint64 awakeWallAt = -1;
    QElapsedTimer wall;
    wall.start();
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    const QMetaObject::Connection awake =
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&] {
            awakeAt = threadCpuNs();
            awakeWallAt = wall.nsecsElapsed();
        });
    const QMetaObject::Connection blocking =
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&] {
            if (awakeAt >= 0) {
                worstBusyNs = std::max(worstBusyNs, threadCpuNs() - awakeAt);
                worstBusyWallNs = std::max(worstBusyWallNs, wall.nsecsElapsed() - awakeWallAt);
            }
            awakeAt = -1;
        });
    for (auto _ : state) {
        std::rotate(list.begin(), list.end() - 1, list.end()); // the last to the top
        QElapsedTimer clock;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(1);
        qint64 last = 0;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            worstGapNs = std::max(worstGapNs, now - last);
            last = now;
        });
        clock.start();
        ticker.start();
        const Result<Done> r = QCoro::waitFor(model->reOrderPlaylist(kPlaylist, list));
        // The gap up to the end counts too.
        worstGapNs = std::max(worstGapNs, clock.nsecsElapsed() - last);
        ticker.stop();
        if (!r) {
            state.SkipWithError(qPrintable(r.error().message));
            return;
        }
    }
    QObject::disconnect(awake);
    QObject::disconnect(blocking);
    state.counters["max_ui_gap_ms"] = double(worstGapNs) / 1e6;
    state.counters["max_ui_busy_ms"] = double(worstBusyNs) / 1e6;
    // The same stretches in wall time: CPU plus waits on locks and the scheduler.
    state.counters["max_ui_busy_wall_ms"] = double(worstBusyWallNs) / 1e6;
}
BENCHMARK(BM_ProgramReorder)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_RawSqliteInsert(benchmark::State &state)
{
    QTemporaryDir dir;
    SQLiteDbProvider setup(dir.filePath(QStringLiteral("raw.db")));
    setup.database().waitForFinished(); // the same schema
    // Plain values, prepared before the clock starts: the baseline converts nothing.
    const QStringList &columns = MediaRows::playlistsColumns();
    std::vector<QVariantList> rows;
    for (const Media &m : entries())
        rows.push_back(MediaRows::playlistRow(m, kPlaylist));
    std::vector<std::vector<QByteArray>> texts(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (const QVariant &v : rows[i])
            texts[i].push_back(v.typeId() == QMetaType::QString ? v.toString().toUtf8() : QByteArray());
    }

    sqlite3 *db = nullptr;
    sqlite3_open(qPrintable(setup.filePath()), &db);
    sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    const DbStatement insert = MediaRows::insertStatement(QStringLiteral("INSERT OR REPLACE"),
                                                          QStringLiteral("media_playlists"), columns, rows.front());
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, insert.sql.toUtf8().constData(), -1, &stmt, nullptr);
    sqlite3_stmt *del = nullptr;
    sqlite3_prepare_v2(db, "DELETE FROM media_playlists WHERE playlistId = ?", -1, &del, nullptr);

    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int64(del, 1, kPlaylist);
        sqlite3_step(del);
        sqlite3_reset(del);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            for (int c = 0; c < int(rows[i].size()); ++c) {
                const QVariant &v = rows[i][c];
                if (v.isNull())
                    sqlite3_bind_null(stmt, c + 1);
                else if (v.typeId() == QMetaType::QString)
                    sqlite3_bind_text(stmt, c + 1, texts[i][c].constData(), int(texts[i][c].size()), SQLITE_STATIC);
                else
                    sqlite3_bind_int64(stmt, c + 1, v.toLongLong());
            }
            if (sqlite3_step(stmt) != SQLITE_DONE) {
                state.SkipWithError(sqlite3_errmsg(db));
                break;
            }
            sqlite3_reset(stmt);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(stmt);
    sqlite3_finalize(del);
    sqlite3_close(db);
}
BENCHMARK(BM_RawSqliteInsert)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
