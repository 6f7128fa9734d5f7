// Backup and restore against the reference service with a signed-in user:
// two playlists (one holding a downloaded entry) go up, the local tables are
// wiped, and the restore brings back the same playlists, entries and order.
// With the service stopped the backup ends in "Error".
#include "ServerHarness.h"

#include "api/ApiClient.h"
#include "api/Media.h"
#include "library/LibraryBackup.h"
#include "library/PlaylistsModel.h"
#include "library/SQLiteDbProvider.h"
#include "support/TestRegistry.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

template <typename T>
T await(QFuture<T> f)
{
    f.waitForFinished();
    return f.result();
}

struct Entry
{
    qint64 id;
    QString streamUrl;
    bool operator==(const Entry &) const = default;
};

} // namespace

class TestBackupService : public QObject
{
    Q_OBJECT
    ServerHarness m_server;

    static int shown(const FakeAlerts &alerts, const QString &title)
    {
        int n = 0;
        for (const auto &c : alerts.calls)
            n += c.kind == u"show" && c.title == title ? 1 : 0;
        return n;
    }

private Q_SLOTS:
    // Signs in through the user model, without a session token.
    void initTestCase() { QVERIFY2(m_server.start({QStringLiteral("--allow-email-only")}), qPrintable(m_server.error())); }
    void cleanupTestCase() { m_server.stop(); }
    // The whole folder: the file and its write-ahead log go together.
    void cleanup() { QDir(QFileInfo(SQLiteDbProvider::defaultFilePath()).absolutePath()).removeRecursively(); }

    void roundTripThenServiceStopped()
    {
        TestRegistry f({.server = QUrl(m_server.base())});
        f.signIn(QStringLiteral("demo@example.com"), QStringLiteral("Conta Demo"));
        const auto page = QCoro::waitFor(f.services().api->fetchMedia(QString(), 0));
        QVERIFY2(page.ok(), qPrintable(page.ok() ? QString() : page.error().message));
        QVERIFY(page->size() >= 5);
        const QList<Media> songs = page->mid(0, 5);

        PlaylistsModel *model = f.registry().get<PlaylistsModel>();
        QVERIFY(QCoro::waitFor(model->createPlaylist(QStringLiteral("Culto"), QStringLiteral("audio"))).ok());
        QVERIFY(QCoro::waitFor(model->createPlaylist(QStringLiteral("Ensaio"), QStringLiteral("audio"))).ok());
        const qint64 culto = model->list().at(0).id;
        const qint64 ensaio = model->list().at(1).id;
        // A downloaded entry: a local file, with the address it came from.
        Media downloaded = songs[1];
        downloaded.http = false;
        downloaded.downloadUrl = songs[1].stream_url_plus_two.isEmpty() ? songs[1].streamUrl : songs[1].stream_url_plus_two;
        downloaded.streamUrl = QStringLiteral("Faixa baixada.mp3");
        for (const Media &m : {songs[0], downloaded, songs[2]})
            QVERIFY(QCoro::waitFor(model->addMediaToPlaylist(m, culto)).ok());
        for (const Media &m : {songs[4], songs[3]})
            QVERIFY(QCoro::waitFor(model->addMediaToPlaylist(m, ensaio)).ok());

        LibraryBackup backup(f.registry());
        QVERIFY(QCoro::waitFor(backup.backupfiles()));
        QCOMPARE(shown(f.alerts, QStringLiteral("Sucesso")), 1);

        QVERIFY(await(f.db().execute(QStringLiteral("DELETE FROM media_playlists"))).ok());
        QVERIFY(await(f.db().execute(QStringLiteral("DELETE FROM playlists"))).ok());
        QVERIFY(QCoro::waitFor(model->getPlaylists()).ok());
        QCOMPARE(model->count(), 0);

        QVERIFY(QCoro::waitFor(backup.restorefiles()));
        QCOMPARE(shown(f.alerts, QStringLiteral("Sucesso")), 2);
        QVERIFY(!f.alerts.progressOpen);
        QCOMPARE(model->count(), 2);
        QCOMPARE(model->list().at(0).id, culto);
        QCOMPARE(model->list().at(0).title, QStringLiteral("Culto"));
        QCOMPARE(model->list().at(1).id, ensaio);
        QCOMPARE(model->list().at(1).title, QStringLiteral("Ensaio"));

        auto entries = [&](qint64 id) {
            QList<Entry> out;
            // Held: a range-for over *await(...) would read a destroyed result.
            const Result<QList<Media>> rows = await(f.db().getAllPlaylistsMedia(id));
            for (const Media &m : *rows)
                out << Entry{m.id, m.streamUrl};
            return out;
        };
        // Played from the server: the catalogue's address; downloaded: the address it came from.
        QCOMPARE(entries(culto), (QList<Entry>{{songs[0].id, songs[0].streamUrl},
                                               {songs[1].id, downloaded.downloadUrl},
                                               {songs[2].id, songs[2].streamUrl}}));
        QCOMPARE(entries(ensaio), (QList<Entry>{{songs[4].id, songs[4].streamUrl}, {songs[3].id, songs[3].streamUrl}}));
        const Media back = await(f.db().getAllPlaylistsMedia(culto))->at(1);
        QVERIFY(back.http);
        QCOMPARE(back.title, songs[1].title);

        m_server.stop();
        QVERIFY(!QCoro::waitFor(backup.backupfiles()));
        QCOMPARE(shown(f.alerts, QStringLiteral("Error")), 1);
        QCOMPARE(shown(f.alerts, QStringLiteral("Sucesso")), 2);
        QVERIFY(!f.alerts.calls.last().message.isEmpty());
        QVERIFY(!f.alerts.progressOpen);
    }
};

QTEST_MAIN(TestBackupService)
#include "tst_backup_service.moc"
