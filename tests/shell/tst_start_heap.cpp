// The allocator during the start and after it: large blocks come from the heaps
// while the first screen is made, and are mapped on their own again (so freeing
// one hands it back) once the start has settled.
#include "app/App.h"

#include <QTest>

#include <cstdlib>
#include <cstring>

#include <malloc.h>

namespace {

// Whether a block of `bytes` is mapped on its own (glibc counts those apart from the heaps).
bool mappedOnItsOwn(size_t bytes)
{
    const size_t before = mallinfo2().hblks;
    void *volatile block = std::malloc(bytes);
    std::memset(block, 1, 64);
    const bool mapped = mallinfo2().hblks > before;
    std::free(block);
    return mapped;
}

} // namespace

class TestStartHeap : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (App::heapTunedByEnvironment())
            QSKIP("the environment sets the allocator's thresholds here");
    }

    void largeBlocksFromTheHeapsUntilSettled_data()
    {
        QTest::addColumn<int>("kilobytes");
        QTest::addColumn<bool>("mappedWhileStarting");
        QTest::addColumn<bool>("mappedOnceSettled");
        QTest::newRow("64 KB") << 64 << false << false;
        QTest::newRow("a cover, 160 KB") << 160 << false << true;
        QTest::newRow("a window's pixels, 4 MB") << 4096 << false << true;
        QTest::newRow("an atlas page, 16 MB") << 16384 << false << true;
        QTest::newRow("48 MB") << 49152 << true << true;
    }
    void largeBlocksFromTheHeapsUntilSettled()
    {
        QFETCH(int, kilobytes);
        QFETCH(bool, mappedWhileStarting);
        QFETCH(bool, mappedOnceSettled);
        const size_t bytes = size_t(kilobytes) * 1024;

        App::prepareProcess();
        // Freeing a mapped block would raise glibc's own threshold; the start fixes it.
        QCOMPARE(mappedOnItsOwn(bytes), mappedWhileStarting);
        QCOMPARE(mappedOnItsOwn(bytes), mappedWhileStarting);

        App::settleHeap();
        QCOMPARE(mappedOnItsOwn(bytes), mappedOnceSettled);
        QCOMPARE(mappedOnItsOwn(bytes), mappedOnceSettled);
    }

    // The program settles its heap by itself a few seconds into the run.
    void settlesByItselfSoon()
    {
        App::prepareProcess();
        App::settleHeapLater();
        QTest::qWait(500);
        QVERIFY(!mappedOnItsOwn(1024 * 1024));
        QTRY_VERIFY_WITH_TIMEOUT(mappedOnItsOwn(1024 * 1024), 10000);
    }
};

QTEST_GUILESS_MAIN(TestStartHeap)
#include "tst_start_heap.moc"
