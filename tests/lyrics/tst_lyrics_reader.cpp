/*
 * Drives a LyricsReader in a window and checks how it scrolls, drags, flings, reports its text and
 * paints. init() builds engine, window, clock and reader anew for each test; show() gives the
 * reader a song and a position and waits for its first layout. After that a test moves animation
 * time itself by calling advance() on the manual clock, so the waits of 300, 400 and 3000 ms can
 * be checked from both sides. Once a drag or fling is over, the view first centres the line under
 * the middle and later returns to the sung line.
 */
#include "lyrics/LyricsClock.h"
#include "lyrics/LyricsModelBuilder.h"
#include "lyrics/LyricsReader.h"

#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
constexpr int lineMs = 4000;
constexpr int lines = 20;

QString track(const QString &prefix)
{
    QString out;
    for (int i = 0; i < lines; ++i) {
        const int s = i * lineMs / 1000;
        out += QStringLiteral("[%1:%2.00]%3 %4\n")
                   .arg(s / 60, 2, 10, QLatin1Char('0'))
                   .arg(s % 60, 2, 10, QLatin1Char('0'))
                   .arg(prefix)
                   .arg(i);
    }
    return out;
}

// Both tracks have the same tags, so each chord line gets its lyric line; the number at the end
// tells lines apart in a comparison.
LyricsReaderModel song()
{
    return LyricsModelBuilder::create()
        .bindLyricToMain(track(QStringLiteral("C G Am F")))
        .bindLyricToExt(track(QStringLiteral("linha")))
        .getModel();
}
} // namespace

class TestLyricsReader : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<ManualLyricsClock> clock;
    // A raw pointer, because setParentItem() makes the window's content item the visual parent,
    // not the owner; cleanup() deletes it.
    LyricsReader *reader = nullptr;

    void show(qint64 position)
    {
        reader->setModel(song());
        reader->setPosition(position);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Layout comes with a frame, not with setModel(), so wait until the geometry has all the
        // lines; target() depends on them.
        QTRY_VERIFY(reader->geometry().count() == lines);
    }
    // Uses the geometry as it is now, where the current line is taller, so ask again after a line
    // or style change instead of keeping the value.
    qreal target(int line) const { return reader->geometry().computeScroll(line); }

    // A vertical drag from the middle by `dy` in steps of 10 px, one frame apart.
    void drag(int dy, bool holdBeforeRelease, int fromY = 150)
    {
        QPoint p(200, fromY);
        QTest::mousePress(window.get(), Qt::LeftButton, {}, p);
        const int step = dy > 0 ? 10 : -10;
        for (int moved = 0; std::abs(moved) < std::abs(dy); moved += step) {
            // Time moves before the pointer does, giving 10 px per 16 ms; with no time between
            // moves there would be no speed to fling with.
            clock->advance(16);
            p.ry() += step;
            QTest::mouseMove(window.get(), p);
        }
        // A rest of 200 ms before letting go takes the speed away, so no fling follows.
        if (holdBeforeRelease)
            clock->advance(200);
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, p);
    }

private Q_SLOTS:
    void init()
    {
        engine = std::make_unique<QQmlEngine>();
        engine->addImportPath(QStringLiteral("qrc:/"));
        window = std::make_unique<QQuickWindow>();
        window->resize(400, 300);
        clock = std::make_unique<ManualLyricsClock>();
        QQmlComponent component(engine.get());
        component.setData("import QtQuick\nimport Tonvela\n"
                          "LyricsReader { width: 400; height: 300\n"
                          "  markerDelegate: Component { LyricsMarker {} } }",
                          QUrl());
        reader = qobject_cast<LyricsReader *>(component.create());
        QVERIFY2(reader, qPrintable(component.errorString()));
        reader->setParentItem(window->contentItem());
        reader->setClock(clock.get());
    }
    void cleanup()
    {
        // The reader goes first, while the engine and window it lives in still exist; the engine
        // goes last. A clock already dropped by the test is no trouble, as reset() on an empty
        // pointer does nothing.
        delete reader;
        reader = nullptr;
        window.reset();
        clock.reset();
        engine.reset();
    }

    void firstFrameJumpsToSungLine()
    {
        show(4 * lineMs + 100);
        QCOMPARE(reader->currentLine(), 4);
        QVERIFY(reader->lineOffset() < 0);
        QCOMPARE(reader->lineOffset(), target(4));
        QVERIFY(!reader->scrolling());
        QCOMPARE(reader->lineUnderMiddle(), 4);
    }

    void positionWithinLineDoesNotScroll()
    {
        show(2 * lineMs);
        const qreal offset = reader->lineOffset();
        QSignalSpy lineSpy(reader, &LyricsReader::currentLineChanged);
        QSignalSpy offsetSpy(reader, &LyricsReader::lineOffsetChanged);
        for (qint64 p = 2 * lineMs; p < 3 * lineMs; p += 250)
            reader->setPosition(p);
        QCOMPARE(lineSpy.count(), 0);
        QCOMPARE(offsetSpy.count(), 0);
        QVERIFY(!reader->scrolling());
        // No frames are asked for while the position stays within a line, so the reader is idle
        // until the next one.
        QVERIFY(!clock->frameTicking());
        QCOMPARE(reader->lineOffset(), offset);
    }

    void newLineScrollsInThreeHundredMs()
    {
        show(2 * lineMs);
        const qreal from = reader->lineOffset();
        QSignalSpy middleSpy(reader, &LyricsReader::lineUnderMiddleChanged);
        reader->setPosition(3 * lineMs + 10);
        QCOMPARE(reader->currentLine(), 3);
        QVERIFY(reader->scrolling());
        // Half way through the 300 ms the offset lies strictly between the two lines; going down
        // the song makes it smaller. The 160 ms after that end at 310, just past the finish.
        clock->advance(150);
        QVERIFY(reader->lineOffset() < from);
        QVERIFY(reader->lineOffset() > target(3));
        clock->advance(160);
        QVERIFY(!reader->scrolling());
        QVERIFY(!clock->frameTicking());
        QCOMPARE(reader->lineOffset(), target(3));
        QCOMPARE(reader->lineUnderMiddle(), 3);
        QCOMPARE(middleSpy.count(), 1);
        QCOMPARE(middleSpy.first().first().toInt(), 3);
    }

    void dragShowsMarkerThenCentresAndReturns()
    {
        show(2 * lineMs);
        const qreal start = reader->lineOffset();
        drag(-90, true);
        QVERIFY(reader->lineOffset() < start - 60);
        QVERIFY(reader->selecting());
        QVERIFY(!reader->flinging()); // released at rest: no momentum
        QVERIFY(reader->resumeDelayRunning());
        QQuickItem *marker = reader->marker();
        QVERIFY(marker);
        QVERIFY(marker->isVisible());
        const int under = reader->lineUnderMiddle();
        QVERIFY(under > 2);
        QCOMPARE(marker->property("startTime").toInt(), under * lineMs);
        // Centred on the line under the middle at 400 ms.
        clock->advance(390);
        QVERIFY(!reader->scrolling());
        // 390 + 20 = 410 ms since release: the centring begins between the two checks, and 300 ms
        // more bring it to 710, past its end.
        clock->advance(20);
        QVERIFY(reader->scrolling());
        clock->advance(300);
        QCOMPARE(reader->lineOffset(), target(under));
        QVERIFY(reader->selecting());
        // Back on the sung line at 3 s.
        clock->advance(3000 - 710 - 10);
        QVERIFY(reader->selecting());
        QVERIFY(reader->lineOffset() != start);
        // 2990 becomes 3010 ms since release. The selection closes here; the scroll back takes
        // place in the 310 ms below.
        clock->advance(20);
        QVERIFY(!reader->selecting());
        QVERIFY(!reader->resumeDelayRunning());
        QVERIFY(!reader->marker());
        clock->advance(310);
        QCOMPARE(reader->lineOffset(), start);
    }

    void flingEndsThenCentres()
    {
        show(10 * lineMs);
        const qreal start = reader->lineOffset();
        drag(80, false); // released while moving down at 10 px per 16 ms
        QVERIFY(reader->flinging());
        // The delay counts from the end of the fling, not from the release.
        QVERIFY(!reader->resumeDelayRunning());
        // Steps of 1 ms find the end of the fling closely enough for the checks at 395 and 405 ms
        // below; the guard stops the loop if the fling goes on for 5 s.
        int guard = 0;
        while (reader->flinging() && guard++ < 5000)
            clock->advance(1);
        QVERIFY(!reader->flinging());
        // Momentum carried the lines past where the finger left them.
        QVERIFY(reader->lineOffset() > start + 80);
        QVERIFY(reader->resumeDelayRunning());
        const int under = reader->lineUnderMiddle();
        clock->advance(395);
        QVERIFY(!reader->scrolling());
        clock->advance(10);
        QVERIFY(reader->scrolling());
        clock->advance(300);
        QCOMPARE(reader->lineOffset(), target(under));
        clock->advance(3000 - 705 + 10);
        QVERIFY(!reader->selecting());
    }

    void flingStopsAtTheTop()
    {
        show(lineMs);
        drag(150, false, 50);
        int guard = 0;
        while (reader->flinging() && guard++ < 5000)
            clock->advance(1);
        QVERIFY(!reader->flinging());
        // The fling is held at 0, the offset that centres the first line, instead of running past
        // it.
        QCOMPARE(reader->lineOffset(), 0.0);
        QVERIFY(reader->resumeDelayRunning());
    }

    void confirmEndsSelectionAtOnce()
    {
        show(2 * lineMs);
        drag(-60, false);
        QVERIFY(reader->selecting());
        QQuickItem *marker = reader->marker();
        QVERIFY(marker);
        QVERIFY(QMetaObject::invokeMethod(marker, "confirmed"));
        QVERIFY(!reader->selecting());
        QVERIFY(!reader->flinging());
        QVERIFY(!reader->resumeDelayRunning());
        QVERIFY(!reader->marker());
        // Following resumes at the next line change.
        const qreal where = reader->lineOffset();
        // 500 ms is past the 400 ms centring point, so an unmoved offset shows that the centring
        // was cancelled too.
        clock->advance(500);
        QCOMPARE(reader->lineOffset(), where);
        reader->setPosition(3 * lineMs);
        clock->advance(310);
        QCOMPARE(reader->lineOffset(), target(3));
    }

    void positionIsHeldDuringResumeDelay()
    {
        show(2 * lineMs);
        drag(-60, true);
        reader->setPosition(5 * lineMs);
        // The current line follows the position at once; the scroll to it is what waits for the
        // resume delay.
        QCOMPARE(reader->currentLine(), 5);
        clock->advance(2000);
        QVERIFY(reader->lineOffset() != target(5));
        clock->advance(1000 + 310);
        QCOMPARE(reader->lineOffset(), target(5));
    }

    void restyleKeepsSungLineCentred()
    {
        show(6 * lineMs);
        const qreal before = reader->lineOffset();
        reader->setLyricUi(UINetease::fromSettings(30, Qt::red, Qt::yellow, 0));
        reader->ensureLayout();
        QVERIFY(reader->geometry().heights(6).mainCurrent > 30);
        clock->advance(310);
        QCOMPARE(reader->lineOffset(), target(6));
        QVERIFY(reader->lineOffset() < before);
        // Colours alone keep the layouts.
        const auto *layout = reader->drawInfo(6).mainCurrent.get();
        reader->setLyricUi(UINetease::fromSettings(30, Qt::green, Qt::blue, 0));
        reader->ensureLayout();
        QCOMPARE(reader->drawInfo(6).mainCurrent.get(), layout);
    }

    void clockMayGoFirst()
    {
        show(2 * lineMs);
        // The clock is destroyed while the reader is still using it; the reader has to go on with
        // real time, hence the waiting QTRY_VERIFY below.
        clock.reset();
        reader->setPosition(3 * lineMs);
        QVERIFY(reader->scrolling());
        QTRY_VERIFY(!reader->scrolling()); // the wall clock finishes the scroll
        QCOMPARE(reader->lineOffset(), target(3));
    }

    void newModelRestartsFromItsCurrentLine()
    {
        show(12 * lineMs);
        reader->setModel(LyricsModelBuilder::create()
                             .bindLyricToMain(QStringLiteral("[00:00.00]D\n[00:10.00]A"))
                             .getModel());
        // 48000 ms is past the end of the new two-line song (10000 + 5000), so its last line is
        // current. That is known at once, before the new layout.
        QCOMPARE(reader->currentLine(), 1);
        reader->ensureLayout(); // the next frame's polish
        QVERIFY(reader->scrolling());
        clock->advance(310);
        QCOMPARE(reader->lineOffset(), target(1));
        QCOMPARE(reader->lineUnderMiddle(), 1);
    }

    // The sung line's text, what a screen reader reads: chords over words,
    // following another key's sheet on the same line, empty without lines.
    void currentLineTextFollowsLineAndSheet()
    {
        show(4 * lineMs + 100);
        QCOMPARE(reader->currentLineText(), QStringLiteral("C G Am F 4\nlinha 4"));
        QSignalSpy texts(reader, &LyricsReader::currentLineTextChanged);
        reader->setPosition(4 * lineMs + 2000);
        QCOMPARE(texts.size(), 0);
        reader->setModel(LyricsModelBuilder::create()
                             .bindLyricToMain(track(QStringLiteral("D A Bm G")))
                             .bindLyricToExt(track(QStringLiteral("linha")))
                             .getModel());
        QCOMPARE(reader->currentLine(), 4);
        QCOMPARE(reader->currentLineText(), QStringLiteral("D A Bm G 4\nlinha 4"));
        QCOMPARE(texts.size(), 1);
        // Chords only: the words are not there to read.
        reader->setModel(LyricsModelBuilder::create().bindLyricToMain(track(QStringLiteral("E"))).getModel());
        QCOMPARE(reader->currentLineText(), QStringLiteral("E 4"));
        reader->setModel(LyricsReaderModel());
        QCOMPARE(reader->currentLineText(), QString());
        QCOMPARE(texts.size(), 3);
    }

    void noLyricsNoMarker()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        drag(-60, true);
        QVERIFY(!reader->selecting());
        QVERIFY(!reader->marker());
    }

    // Chords in the chord colour above the lyric in the lyric colour, at the middle.
    void paintsCurrentLineInItsColours()
    {
        const QColor chords(0xFF, 0xEB, 0x3B), lyric(0xF4, 0x43, 0x36);
        reader->setLyricUi(UINetease::fromSettings(24, lyric, chords, 1));
        show(8 * lineMs);
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        reader->paint(&painter);
        painter.end();
        int chordTop = -1, chordBottom = -1, lyricTop = -1, greyRows = 0;
        for (int y = 0; y < image.height(); ++y) {
            bool grey = false;
            for (int x = 0; x < image.width(); ++x) {
                const QRgb px = image.pixel(x, y);
                // Just fully covered pixels match exactly; blended edge pixels are passed over, so
                // the rows found lie inside the glyphs.
                if (px == chords.rgb()) {
                    chordTop = chordTop < 0 ? y : chordTop;
                    chordBottom = y;
                } else if (px == lyric.rgb() && lyricTop < 0) {
                    lyricTop = y;
                } else if (px == QColor::fromRgba(UINetease::otherMainColor).rgb()) {
                    grey = true;
                }
            }
            // The bool adds 1 per row. More than 20 such rows below show that lines other than the
            // current one are drawn as well.
            greyRows += grey;
        }
        QVERIFY(chordTop >= 0 && lyricTop >= 0);
        QVERIFY(chordBottom < lyricTop);
        // The chord line straddles the middle.
        QVERIFY(chordTop < 150 && chordBottom > 140);
        QVERIFY(greyRows > 20);
    }
};

// A QQuickWindow needs a GUI application, so this test cannot use the guiless main.
QTEST_MAIN(TestLyricsReader)
#include "tst_lyrics_reader.moc"
