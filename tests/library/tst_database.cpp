/*
 * Exercises the SQLite library store against a real database file in the user's documents folder.
 * The cases cover the schema of a new file, reopening, requests issued together, flag encoding,
 * bound values, rollback, and files that cannot be opened or upgraded. Requests to the provider
 * return futures, which the cases block on before checking the result. Where a case must see or
 * prepare the file without the provider, it uses a plain sqlite3 connection. Open failures are
 * checked twice: in the failed result and in the signal that carries the message.
 */
#include "library/SQLiteDbProvider.h"
#include "library/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include <sqlite3.h>
#include <unistd.h>

namespace {

// Blocks the calling thread without running its event loop, so it suits only futures that finish
// without help from this thread. The result comes back by value: keep it in a variable before
// looping over its rows, or the loop reads a destroyed temporary.
template <typename T>
T await(QFuture<T> f)
{
    f.waitForFinished();
    return f.result();
}

// Reads a file's schema with a connection of our own, outside the provider.
QStringList columnsOnDisk(const QString &path, const QString &table)
{
    sqlite3 *db = nullptr;
    // Opened read-only and without the create flag, so looking at the file can neither change it
    // nor bring a missing one into being.
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = "PRAGMA table_info(" + table.toUtf8() + ")";
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    QStringList cols;
    while (sqlite3_step(st) == SQLITE_ROW)
        cols << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // one open.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return cols;
}

} // namespace

// The cases share nothing but the folder on disk, which is cleared before each, so one can run
// alone or in another order.
class TestDatabase : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each case and again before each data row, so no row sees a file
    // left by the one before.
    void init()
    {
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/.tonvela"))
            .removeRecursively();
    }

    void newDatabaseHasFolderTablesAndVersion()
    {
        const QString path = SQLiteDbProvider::defaultFilePath();
        QVERIFY(path.endsWith(QStringLiteral("/.tonvela/tonvela_database.db")));
        // Checked before a provider exists, so the folder found later must have been made by it.
        QVERIFY(!QFileInfo::exists(QFileInfo(path).absolutePath()));
        {
            // The inner scope destroys the provider before the columns are read, so they come from
            // the file and not from a connection still open.
            SQLiteDbProvider db;
            QVERIFY(await(db.database()).ok());
            auto version = await(db.query(QStringLiteral("PRAGMA user_version")));
            QVERIFY(version.ok());
            // SQLite starts a new file at user_version 0, so 1 shows that the schema step stamped
            // it.
            QCOMPARE(version->first().value(QStringLiteral("user_version")).toInt(), 1);
            // Ordering by rowid gives the order of creation, so the comparison checks the sequence
            // of the tables as well as their names. SQLite's own sqlite_ tables are left out.
            auto tables = await(db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND "
                                                        "name NOT LIKE 'sqlite_%' ORDER BY rowid")));
            QVERIFY(tables.ok());
            QStringList names;
            for (const DbRow &r : *tables)
                names << r.value(QStringLiteral("name")).toString();
            QCOMPARE(names, Schema::tableNames);
        }
        QVERIFY(QFileInfo::exists(path));

        // Written out by hand instead of taken from Schema, so a changed, missing or moved column
        // there fails here. Three tables share these two runs of columns; downloads puts its own
        // three between them.
        const QStringList block = {
            QStringLiteral("category"), QStringLiteral("title"), QStringLiteral("coverPhoto"),
            QStringLiteral("mediaType"), QStringLiteral("videoType"), QStringLiteral("description"),
            QStringLiteral("downloadUrl"), QStringLiteral("canPreview"), QStringLiteral("canDownload"),
            QStringLiteral("isFree"), QStringLiteral("userLiked"), QStringLiteral("http"), QStringLiteral("duration")};
        const QStringList tail = {
            QStringLiteral("commentsCount"), QStringLiteral("likesCount"), QStringLiteral("previewDuration"),
            QStringLiteral("streamUrl"), QStringLiteral("viewsCount"), QStringLiteral("stream_url_minus_four"),
            QStringLiteral("stream_url_minus_three"), QStringLiteral("stream_url_minus_two"),
            QStringLiteral("stream_url_minus_one"), QStringLiteral("stream_url_plus_three"),
            QStringLiteral("stream_url_plus_two"), QStringLiteral("stream_url_plus_one"), QStringLiteral("lyrics"),
            QStringLiteral("lyrics_minus_four"), QStringLiteral("lyrics_minus_three"),
            QStringLiteral("lyrics_minus_two"), QStringLiteral("lyrics_minus_one"),
            QStringLiteral("lyrics_plus_three"), QStringLiteral("lyrics_plus_two"), QStringLiteral("lyrics_plus_one"),
            QStringLiteral("chord"), QStringLiteral("chord_minus_four"), QStringLiteral("chord_minus_three"),
            QStringLiteral("chord_minus_two"), QStringLiteral("chord_minus_one"), QStringLiteral("chord_plus_three"),
            QStringLiteral("chord_plus_two"), QStringLiteral("chord_plus_one")};
        const QStringList download = {QStringLiteral("timeStamp"), QStringLiteral("progress"), QStringLiteral("taskId")};

        QCOMPARE(columnsOnDisk(path, QStringLiteral("categories")),
                 (QStringList{QStringLiteral("id"), QStringLiteral("title"), QStringLiteral("thumbnailUrl")}));
        QCOMPARE(columnsOnDisk(path, QStringLiteral("playlists")),
                 (QStringList{QStringLiteral("id"), QStringLiteral("title"), QStringLiteral("type")}));
        QCOMPARE(columnsOnDisk(path, QStringLiteral("bookmarks")), QStringList{QStringLiteral("id")} + block + tail);
        QCOMPARE(columnsOnDisk(path, QStringLiteral("media_playlists")),
                 (QStringList{QStringLiteral("id"), QStringLiteral("playlistId")} + block + tail));
        QCOMPARE(columnsOnDisk(path, QStringLiteral("downloads")),
                 QStringList{QStringLiteral("id")} + block + download + tail);
        QCOMPARE(columnsOnDisk(path, QStringLiteral("userdata")),
                 (QStringList{QStringLiteral("email"), QStringLiteral("name"), QStringLiteral("token")}));
        // The totals follow from 13 columns in block and 28 in tail: 1 + 13 + 28 = 42, 2 + 13 + 28
        // = 43 with playlistId, and 1 + 13 + 3 + 28 = 45 with the download columns.
        QCOMPARE(columnsOnDisk(path, QStringLiteral("bookmarks")).size(), 42);
        QCOMPARE(columnsOnDisk(path, QStringLiteral("media_playlists")).size(), 43);
        QCOMPARE(columnsOnDisk(path, QStringLiteral("downloads")).size(), 45);
    }

    void existingFileKeepsRows()
    {
        {
            SQLiteDbProvider db;
            QVERIFY(await(db.insertUser({QStringLiteral("ana@example.com"), QStringLiteral("Ana")})).ok());
            QVERIFY(await(db.insert(QStringLiteral("INSERT INTO playlists (title, type) VALUES (?, ?)"),
                                    {QStringLiteral("Show"), QStringLiteral("audio")}))
                        .ok());
        }
        SQLiteDbProvider again;
        auto user = await(again.getUserData());
        QVERIFY(user.ok());
        // Two separate questions: ok() tells that the read worked, has_value() that a user row
        // exists.
        QVERIFY(user->has_value());
        QCOMPARE((*user)->name, QStringLiteral("Ana"));
        auto rows = await(again.query(QStringLiteral("SELECT title FROM playlists")));
        QVERIFY(rows.ok());
        QCOMPARE(rows->size(), 1);
    }

    // All three requests are issued before any is awaited, so the later ones may arrive while the
    // first is still opening the file. They must share that one opening.
    void concurrentFirstRequestsOpenOnce()
    {
        SQLiteDbProvider db;
        auto a = db.database();
        auto b = db.getUserData();
        auto c = db.database();
        QVERIFY(await(a).ok());
        QVERIFY(await(b).ok());
        QVERIFY(await(c).ok());
        QCOMPARE(db.openCount(), 1);
    }

    void userRowsAndIssuedOnlyDelete()
    {
        SQLiteDbProvider db;
        auto empty = await(db.getUserData());
        QVERIFY(empty.ok());
        // Having no user is a successful read with an empty value, not an error.
        QVERIFY(!empty->has_value());

        (void)db.insertUser({QStringLiteral("a@x.com"), QStringLiteral("A")});
        // Not awaited: the read issued after it must still observe it.
        db.deleteUserData();
        auto after = await(db.getUserData());
        QVERIFY(after.ok());
        QVERIFY(!after->has_value());
    }

    // Stored flags are inverted: 0 decodes to true and other numbers to false, so 7 gives false.
    // Numeric text counts as its number, while NULL and other text are errors. In the failing rows
    // the last column is only a filler that is not compared.
    void flagsAreReversed_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("value");
        QTest::newRow("0 is true") << QVariant(0) << true << true;
        QTest::newRow("1 is false") << QVariant(1) << true << false;
        QTest::newRow("other number is false") << QVariant(7) << true << false;
        QTest::newRow("text 0") << QVariant(QStringLiteral("0")) << true << true;
        QTest::newRow("NULL fails") << QVariant() << false << false;
        QTest::newRow("non-numeric fails") << QVariant(QStringLiteral("yes")) << false << false;
    }
    void flagsAreReversed()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, ok);
        QFETCH(bool, value);
        const auto r = SQLiteDbProvider::decodeFlag(stored);
        QCOMPARE(r.ok(), ok);
        if (ok)
            QCOMPARE(*r, value);
        QCOMPARE(SQLiteDbProvider::encodeFlag(true), 0);
        QCOMPARE(SQLiteDbProvider::encodeFlag(false), 1);
    }

    void boundValuesAreNeverSql()
    {
        SQLiteDbProvider db;
        // Pasted between quotes, this text would end the literal early and run the DROP. Bound to
        // a placeholder, it must come back character for character from a table that still exists.
        const QString hostile = QStringLiteral("x'); DROP TABLE playlists; --");
        QVERIFY(await(db.insert(QStringLiteral("INSERT INTO playlists (title, type) VALUES (?, ?)"),
                                {hostile, QStringLiteral("audio")}))
                    .ok());
        auto rows = await(db.query(QStringLiteral("SELECT title FROM playlists")));
        QVERIFY(rows.ok());
        QCOMPARE(rows->first().value(QStringLiteral("title")).toString(), hostile);
    }

    void transactionIsAllOrNothing()
    {
        SQLiteDbProvider db;
        // The first statement is valid by itself and the second names a missing table, so a count
        // of 0 proves the first insert was undone.
        auto r = await(db.transaction({{QStringLiteral("INSERT INTO playlists (title, type) VALUES ('a', 'audio')"), {}},
                                       {QStringLiteral("INSERT INTO no_such_table VALUES (1)"), {}}}));
        QVERIFY(!r.ok());
        auto rows = await(db.query(QStringLiteral("SELECT COUNT(*) AS n FROM playlists")));
        QCOMPARE(rows->first().value(QStringLiteral("n")).toInt(), 0);
    }

    // Qt Test pairs this with the case of the same name without the suffix, further down.
    void corruptOrUnreadableFileFailsCleanly_data()
    {
        QTest::addColumn<bool>("unreadable");
        QTest::newRow("garbage bytes") << false;
        QTest::newRow("no permission") << true;
    }

    void pathIsAFolderFailsCleanly()
    {
        const QString path = SQLiteDbProvider::defaultFilePath();
        // Makes a directory at the path of the database file itself, which SQLite cannot open.
        QVERIFY(QDir().mkpath(path));
        SQLiteDbProvider db;
        QString reported;
        connect(&db, &SQLiteDbProvider::openFailed, this, [&](const QString &m) { reported = m; });
        QVERIFY(!db.database().result().ok());
        // Waits with the event loop running, since a signal emitted on another thread reaches this
        // lambda only through that loop.
        QTRY_VERIFY(!reported.isEmpty());
    }
    // A library that cannot be brought up to date is left as it was, not half made.
    void failedUpgradeLeavesTheFileAsItWas()
    {
        const QString path = SQLiteDbProvider::defaultFilePath();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        const auto version = [&path] {
            sqlite3 *db = nullptr;
            sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr);
            // -1 marks a version that could not be read, keeping it apart from a real 0.
            const int v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
            sqlite3_finalize(st);
            sqlite3_close(db);
            return v;
        };
        {
            // Its user table is a view: the added column cannot be added to it.
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                     SQLITE_OK);
            // The view takes the name userdata but lacks the token column, and SQLite cannot add a
            // column to a view.
            QCOMPARE(sqlite3_exec(db, "CREATE VIEW userdata AS SELECT 'a' AS email, 'b' AS name", nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(db);
        }
        QCOMPARE(version(), 0);
        SQLiteDbProvider db;
        QString reported;
        connect(&db, &SQLiteDbProvider::openFailed, this, [&](const QString &m) { reported = m; });
        QVERIFY(!await(db.query(QStringLiteral("SELECT 1"))).ok());
        QTRY_VERIFY(!reported.isEmpty());
        // Empty lists mean the tables do not exist: whatever the upgrade had created was rolled
        // back with it, and the version stays at 0.
        QCOMPARE(columnsOnDisk(path, QStringLiteral("playlists")), QStringList());
        QCOMPARE(columnsOnDisk(path, QStringLiteral("downloads")), QStringList());
        QCOMPARE(version(), 0);
    }

    void corruptOrUnreadableFileFailsCleanly()
    {
        QFETCH(bool, unreadable);
        const QString path = SQLiteDbProvider::defaultFilePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (unreadable) {
            // Permission bits do not stop root, so the file would open and the row would prove
            // nothing.
            if (::geteuid() == 0)
                QSKIP("root reads files regardless of permissions");
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            // SQLite takes an empty file for a new database, so only the missing permissions can
            // make this open fail. init() can still delete it, as that depends on the folder's
            // permissions.
            f.setPermissions(QFileDevice::Permissions());
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 8192 bytes without the SQLite header, so the file is not taken for a database.
            // Leaving the block closes the file and flushes the bytes before the provider opens
            // it.
            f.write(QByteArray(8192, 'Z'));
        }
        SQLiteDbProvider db;
        QString reported;
        connect(&db, &SQLiteDbProvider::openFailed, this, [&](const QString &m) { reported = m; });
        auto user = await(db.getUserData());
        QVERIFY(!user.ok());
        QVERIFY(!user.error().message.isEmpty());
        QTRY_VERIFY(!reported.isEmpty());
        // The message must name the file, so that whoever reads it knows which one failed.
        QVERIFY(reported.contains(path));
        // Later statements fail the same way instead of crashing.
        QVERIFY(!await(db.query(QStringLiteral("SELECT 1"))).ok());
    }
};

// Needs no display, yet still creates the application object whose event loop the QTRY checks run.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
