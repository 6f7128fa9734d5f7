// Freed heap pages go back to the system once a burst of work has ended: many
// requests from any thread make one trim after a quiet moment, none while they
// keep coming, and a request with no trimmer is dropped.
#include "shell/HeapTrim.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <memory>
#include <vector>

class TestHeapTrim : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void oneTrimAfterABurst()
    {
        int trims = 0;
        QElapsedTimer sinceLast;
        qint64 quietBefore = -1;
        HeapTrim trim([&] { ++trims; quietBefore = sinceLast.elapsed(); }, 300);

        // A burst from four threads while the UI thread keeps asking too, for longer than the quiet time.
        std::vector<std::unique_ptr<QThread>> workers;
        for (int t = 0; t < 4; ++t) {
            workers.emplace_back(QThread::create([] {
                for (int i = 0; i < 50; ++i)
                    HeapTrim::requestSoon();
            }));
            workers.back()->start();
        }
        for (int i = 0; i < 10; ++i) {
            HeapTrim::requestSoon();
            sinceLast.start();
            QTest::qWait(30);
        }
        for (auto &w : workers)
            QVERIFY(w->wait(5000));
        QCOMPARE(trims, 0);

        QTRY_COMPARE(trims, 1);
        QVERIFY2(quietBefore >= 250, qPrintable(QString::number(quietBefore)));
        QTest::qWait(200);
        QCOMPARE(trims, 1);

        // The next burst gets its own.
        HeapTrim::requestSoon();
        QTRY_COMPARE(trims, 2);
    }

    void noTrimmerNoTrim()
    {
        int trims = 0;
        {
            HeapTrim trim([&] { ++trims; }, 20);
        }
        HeapTrim::requestSoon();
        QTest::qWait(60);
        QCOMPARE(trims, 0);
    }
};

QTEST_GUILESS_MAIN(TestHeapTrim)
#include "tst_heap_trim.moc"
