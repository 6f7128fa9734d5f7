#include "library/SQLiteDbProvider.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <signal.h>

// A process killed in the middle of a burst of writes leaves a file that opens,
// with every row whose insert had completed.
class TestDatabaseCrash : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void killDuringWrites()
    {
        QRandomGenerator rng(20261215);
        QSet<qint64> committed;
        for (int round = 0; round < 25; ++round) {
            QProcess child;
            child.setProgram(QStringLiteral(DB_BURST_CHILD));
            child.start();
            QVERIFY(child.waitForStarted());
            // Kill once writes are under way, however slow the machine is to start the child.
            QByteArray out;
            while (!out.contains('\n')) {
                QVERIFY2(child.waitForReadyRead(20000), "the child wrote nothing");
                out += child.readAllStandardOutput();
            }
            QTest::qWait(int(rng.bounded(5, 150)));
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished());
            out += child.readAllStandardOutput();
            const QList<QByteArray> lines = out.split('\n');
            for (const QByteArray &line : lines) {
                bool ok = false;
                const qint64 id = line.trimmed().toLongLong(&ok);
                if (ok)
                    committed.insert(id);
            }
            QVERIFY2(!child.readAllStandardError().contains("insert failed"), "child reported a failed insert");

            SQLiteDbProvider db;
            auto check = db.query(QStringLiteral("PRAGMA integrity_check"));
            check.waitForFinished();
            QVERIFY2(check.result().ok(), "file does not open after the kill");
            QCOMPARE(check.result()->first().value(QStringLiteral("integrity_check")).toString(),
                     QStringLiteral("ok"));
            auto rows = db.query(QStringLiteral("SELECT id FROM playlists"));
            rows.waitForFinished();
            // Held in a variable: a loop over `*rows.result()` would walk a temporary already gone.
            const auto read = rows.result();
            QVERIFY(read.ok());
            QSet<qint64> present;
            for (const DbRow &r : *read)
                present.insert(r.value(QStringLiteral("id")).toLongLong());
            for (qint64 id : std::as_const(committed))
                QVERIFY2(present.contains(id), qPrintable(QStringLiteral("committed row %1 lost").arg(id)));
        }
    }
};

QTEST_GUILESS_MAIN(TestDatabaseCrash)
#include "tst_database_crash.moc"
