/*
 * Checks the arithmetic that places lyric lines: heights and gaps, the scroll offset that centres
 * a line, the lowest offset, which moves of the offset are accepted, and which line lies at a
 * given height. Each case gives a LyricsGeometry its line heights first and the current line
 * second, then compares with sums worked out by hand. The current line is taller than the others,
 * so the same list gives other results when the current line changes. The further down the centred
 * line, the lower its offset.
 */
#include "lyrics/LyricsGeometry.h"

#include <QTest>

namespace {
// Heights that fonts never change: main 20 (24 when current), secondary 18 (22), gaps 7.
LyricLineHeights both() { return {true, true, 24, 20, 22, 18}; }
LyricLineHeights mainOnly() { return {true, false, 24, 20, 0, 0}; }
LyricLineHeights extOnly() { return {false, true, 0, 0, 22, 18}; }
LyricLineHeights empty() { return {false, false, 0, 0, 0, 0}; }

// Line 0 both texts, 1 chords only, 2 an empty "//" line, 3 lyrics only, 4 both.
LyricsGeometry fixture(int current)
{
    LyricsGeometry g;
    g.setLines({both(), mainOnly(), empty(), extOnly(), both()}, 7, 7);
    g.setCurrentLine(current);
    return g;
}
} // namespace

class TestLyricsGeometry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void heights()
    {
        const LyricsGeometry g = fixture(0);
        QCOMPARE(g.textHeight(0), 46.0); // current: 24 + 22
        QCOMPARE(g.textHeight(4), 38.0);
        QCOMPARE(g.textHeight(2), 0.0);
        QCOMPARE(g.getLineSpaceHeight(0), 14.0);
        QCOMPARE(g.getLineSpaceHeight(0, false), 7.0);
        QCOMPARE(g.getLineSpaceHeight(1), 7.0);
        QCOMPARE(g.getLineSpaceHeight(2), 0.0);
        // 14 + 7 + 0 + 7 + 14, less the gap the first line does not have.
        QCOMPARE(g.getSpaceHeight(0, 5), 35.0);
        QCOMPARE(g.getSpaceHeight(2, 3), 0.0);
        QCOMPARE(g.getTotalHeight(0, 5), 46.0 + 20 + 0 + 18 + 38 + 35);
        QCOMPARE(g.centerOffset(0), 12.0);
        QCOMPARE(g.centerOffset(1), 10.0);
        // Without chords the lyric line's middle is held.
        QCOMPARE(g.centerOffset(3), 9.0);
        QCOMPARE(g.centerOffset(5), 0.0);
        QCOMPARE(g.centerOffset(-1), 0.0);
    }

    void computeScroll_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<qreal>("offset");
        QTest::newRow("line 0") << 0 << 0.0;
        // -(38 + 7) + 10 - 7 - 12
        QTest::newRow("line 1") << 1 << -54.0;
        // The empty line has no centre: -(38 + 20 + 14) + 10 - 7
        QTest::newRow("empty line") << 2 << -69.0;
        // -(38 + 20 + 18 + 14) + 10 - 7 - 11
        QTest::newRow("lyrics only") << 3 << -80.0;
        // line n-1: -(38 + 20 + 18 + 21) + 10 - 7 - 12
        QTest::newRow("line n-1") << 4 << -106.0;
    }
    void computeScroll()
    {
        QFETCH(int, line);
        QFETCH(qreal, offset);
        const LyricsGeometry g = fixture(line);
        QCOMPARE(g.computeScroll(line), offset);
        if (line == 2)
            return; // an empty line is never drawn
        // Painted with that offset, the line's held text is centred on the middle.
        const qreal middle = 300;
        const qreal y0 = middle + offset - g.centerOffset(0);
        const qreal above = line > 0 ? g.lineGap() : 0;
        QCOMPARE(y0 + g.lineTop(line) + above + g.centerOffset(line), middle);
        QCOMPARE(g.lineAt(g.centerOffset(0) - offset), line);
    }

    void lowestOffset_data()
    {
        QTest::addColumn<QList<LyricLineHeights>>("lines");
        QTest::addColumn<qreal>("lowest");
        QTest::newRow("none") << QList<LyricLineHeights>{} << 0.0;
        // The whole height, centres cancel: -(46 + 7).
        QTest::newRow("one line") << QList<LyricLineHeights>{both()} << -53.0;
        // -(46 + 7) + 12 - 10 - 7
        QTest::newRow("two lines") << QList<LyricLineHeights>{both(), mainOnly()} << -58.0;
        // -(46 + 20 + 0 + 18 + 21) + 12 - 10 - 7
        QTest::newRow("many lines") << QList<LyricLineHeights>{both(), mainOnly(), empty(), extOnly(), mainOnly()}
                                    << -110.0;
        // The line before the last is empty: no gap of its own is subtracted.
        QTest::newRow("empty before last") << QList<LyricLineHeights>{both(), empty(), mainOnly()} << -51.0;
    }
    void lowestOffset()
    {
        QFETCH(QList<LyricLineHeights>, lines);
        QFETCH(qreal, lowest);
        LyricsGeometry g;
        g.setLines(lines, 7, 7);
        g.setCurrentLine(0);
        QCOMPARE(g.lowestOffset(), lowest);
        // With two lines or more the limit is normally the offset that centres the last line. A
        // single line is left out, since it may move by its whole height, and so is a list whose
        // line before the last has no main text, where the gap is not subtracted.
        if (lines.size() >= 2 && lines[lines.size() - 2].hasMain)
            QCOMPARE(g.lowestOffset(), g.computeScroll(int(lines.size()) - 1));
    }

    // present is the offset now, x the one asked for. Inside the range, both ends included, x is
    // accepted; above 0 it is refused; below -110 it is accepted just when it is nearer the range
    // than present.
    void acceptance_data()
    {
        QTest::addColumn<qreal>("present");
        QTest::addColumn<qreal>("x");
        QTest::addColumn<bool>("accepted");
        // The range is [-110, 0].
        QTest::newRow("inside") << 0.0 << -50.0 << true;
        QTest::newRow("top edge") << -10.0 << 0.0 << true;
        QTest::newRow("bottom edge") << 0.0 << -110.0 << true;
        QTest::newRow("above the top") << 0.0 << 5.0 << false;
        QTest::newRow("above the top from below") << -200.0 << 1.0 << false;
        QTest::newRow("below, moving further away") << -100.0 << -120.0 << false;
        QTest::newRow("below, moving back") << -130.0 << -120.0 << true;
        QTest::newRow("below, further still") << -130.0 << -140.0 << false;
        QTest::newRow("below, into the range") << -130.0 << -60.0 << true;
    }
    void acceptance()
    {
        QFETCH(qreal, present);
        QFETCH(qreal, x);
        QFETCH(bool, accepted);
        const LyricsGeometry g = fixture(0);
        QCOMPARE(g.lowestOffset(), -110.0);
        QCOMPARE(g.acceptsOffset(present, x), accepted);
    }

    void lineUnderPoint()
    {
        const LyricsGeometry g = fixture(0);
        // Tops: 0, 53 (line 0 is current: 24 + 7 + 22), 80, 80, 105; line 2 takes no space.
        QCOMPARE(g.lineTop(1), 53.0);
        QCOMPARE(g.lineTop(3), 80.0);
        // One past the last line gives the total height, 157, as getTotalHeight(0, 5) does.
        QCOMPARE(g.lineTop(5), 105.0 + 7 + 20 + 7 + 18);
        QCOMPARE(g.lineAt(1), 0);
        QCOMPARE(g.lineAt(53), -1); // exactly on a boundary: strictly inside only
        QCOMPARE(g.lineAt(54), 1);
        QCOMPARE(g.lineAt(88), 3);
        QCOMPARE(g.lineAt(-1), -1);
        QCOMPARE(g.lineAt(1000), -1);
        QCOMPARE(g.firstLineBelow(-50), 0);
        QCOMPARE(g.firstLineBelow(80), 3);
        QCOMPARE(g.firstLineBelow(10000), 5);
    }
};

QTEST_GUILESS_MAIN(TestLyricsGeometry)
#include "tst_lyrics_geometry.moc"
