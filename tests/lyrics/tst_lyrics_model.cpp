/*
 * Checks the way from lyric text to the line being sung: a time tag becomes milliseconds, a parser
 * turns text into lines, the builder fills end times and attaches the secondary track, and the
 * model finds the line for a position. A tag that does not convert drops its line, not the whole
 * text. In LRC text a line ends where the next one in the file begins, and the last one after 5
 * seconds, so pairing and lookup both depend on file order. The lookup is also held against a
 * plain scan on random models.
 */
#include "lyrics/LyricParsers.h"
#include "lyrics/LyricsModelBuilder.h"

#include <QRandomGenerator>
#include <QTest>

using Lines = QList<QPair<qint64, QString>>;
// QtTest keeps column values as QVariant data, so the type must be known to the meta-object
// system. The macro has to stand outside any namespace, and the alias spares it the comma inside
// QPair<qint64, QString>, which would split its argument.
Q_DECLARE_METATYPE(Lines)

namespace {
Lines mainLines(const QList<LyricsLineModel> &lines)
{
    Lines out;
    for (const LyricsLineModel &l : lines)
        out.append({l.startTime, l.mainText.value_or(QStringLiteral("<none>"))});
    return out;
}

LyricsLineModel line(qint64 start, qint64 end)
{
    LyricsLineModel l;
    l.startTime = start;
    l.endTime = end;
    l.mainText = QStringLiteral("x");
    return l;
}

// The lookup as plainly stated: first line holding the position, else last/0.
int referenceCurrentLine(const QList<LyricsLineModel> &lines, qint64 p)
{
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].startTime <= p && p < lines[i].endTime)
            return i;
    }
    // Positions before the first line, in a gap between lines and in an empty list all give 0.
    // isEmpty() is tested first because last() needs a line.
    return !lines.isEmpty() && p >= lines.last().endTime ? int(lines.size() - 1) : 0;
}
} // namespace

class TestLyricsModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void timeTag_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<qint64>("ms");
        QTest::newRow("hundredths") << QStringLiteral("00:12.50") << qint64(12500);
        QTest::newRow("milliseconds") << QStringLiteral("00:12.500") << qint64(12500);
        QTest::newRow("minutes") << QStringLiteral("01:02.50") << qint64(62500);
        QTest::newRow("three digits kept") << QStringLiteral("00:00.007") << qint64(7);
        QTest::newRow("two digits are hundredths") << QStringLiteral("00:00.07") << qint64(70);
        QTest::newRow("seconds over 59") << QStringLiteral("00:75.00") << qint64(75000);
        QTest::newRow("colon before fraction: no time") << QStringLiteral("00:12:50") << qint64(-1);
        QTest::newRow("comma before fraction: no time") << QStringLiteral("00:12,50") << qint64(-1);
        // Past the longest time a line may have (about three years), not wrapped around.
        QTest::newRow("minutes past any track") << QStringLiteral("2222222222222222220:00.00") << qint64(-1);
        QTest::newRow("seconds past any track") << QStringLiteral("00:9999999999999999.00") << qint64(-1);
        // 1666666 minutes are 99,999,960,000 ms, and 40 s more make exactly 100,000,000,000: the
        // limit itself is still accepted.
        QTest::newRow("longest time kept") << QStringLiteral("1666666:40.000") << qint64(100'000'000'000LL);
        QTest::newRow("just past it") << QStringLiteral("1666666:40.001") << qint64(-1);
    }
    void timeTag()
    {
        QFETCH(QString, tag);
        QFETCH(qint64, ms);
        // A tag that does not convert gives an empty optional; -1 stands for it, as no row expects
        // a negative time.
        QCOMPARE(ParserLrc::timeTagToTS(tag).value_or(-1), ms);
    }

    void lrc_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Lines>("lines");
        QTest::newRow("two fraction digits") << QStringLiteral("[00:12.50]Am") << Lines{{12500, QStringLiteral("Am")}};
        QTest::newRow("three fraction digits") << QStringLiteral("[00:12.500]Am") << Lines{{12500, QStringLiteral("Am")}};
        QTest::newRow("one-digit minutes skipped")
            << QStringLiteral("[1:02.50]skip\n[00:01.00]keep") << Lines{{1000, QStringLiteral("keep")}};
        QTest::newRow("four fraction digits skipped") << QStringLiteral("[00:01.0000]x") << Lines{};
        // This tag matches but does not convert, and the line goes with it; parsing carries on
        // with the next one.
        QTest::newRow("unconvertible tag skipped")
            << QStringLiteral("[00:12:50]x\n[00:13.00]y") << Lines{{13000, QStringLiteral("y")}};
        QTest::newRow("// is the empty line") << QStringLiteral("[00:03.00]//") << Lines{{3000, QString()}};
        QTest::newRow("// inside a text stays")
            << QStringLiteral("[00:03.00]a // b") << Lines{{3000, QStringLiteral("a // b")}};
        // Several tags on one line do not repeat the text at each time: the second tag stays as
        // text.
        QTest::newRow("only the first tag is removed")
            << QStringLiteral("[00:01.00]x[00:02.00]y") << Lines{{1000, QStringLiteral("x[00:02.00]y")}};
        QTest::newRow("tag anywhere in the line")
            << QStringLiteral("intro [00:01.00]x") << Lines{{1000, QStringLiteral("intro x")}};
        QTest::newRow("any separator character matches, only . converts")
            << QStringLiteral("[00:01;00]x\n[00:02.00]y") << Lines{{2000, QStringLiteral("y")}};
        QTest::newRow("line without tag skipped")
            << QStringLiteral("[ti:Song]\nno tag\n[00:01.00]a") << Lines{{1000, QStringLiteral("a")}};
        // Text is cut at the newline alone. The carriage return left at the end makes // differ
        // from the empty-line mark, so it is kept as text.
        QTest::newRow("carriage return stays in the text")
            << QStringLiteral("[00:01.00]a\r\n[00:02.00]//\r\n")
            << Lines{{1000, QStringLiteral("a\r")}, {2000, QStringLiteral("//\r")}};
        QTest::newRow("file order, never sorted")
            << QStringLiteral("[00:05.00]b\n[00:01.00]a")
            << Lines{{5000, QStringLiteral("b")}, {1000, QStringLiteral("a")}};
        QTest::newRow("empty text") << QString() << Lines{};
    }
    void lrc()
    {
        QFETCH(QString, text);
        QFETCH(Lines, lines);
        QVERIFY(!ParserSmart::isWordTimed(text));
        const QList<LyricsLineModel> parsed = ParserSmart::parse(text, true);
        QCOMPARE(mainLines(parsed), lines);
        for (const LyricsLineModel &l : parsed)
            QVERIFY(!l.extText && !l.spanList);
        // The secondary track fills the other text.
        for (const LyricsLineModel &l : ParserSmart::parse(text, false))
            QVERIFY(!l.mainText && l.extText);
    }

    void wordTimed()
    {
        // A line tag holds start and duration, and a timed word is followed by its own pair in
        // round brackets. The [ti:x] line gives no lyric line, and world has no time of its own.
        const QString text = QStringLiteral("<?xml?><Lyric_1 LyricType=\"1\" LyricContent=\"[ti:x]\n"
                                            "[1000,2000]He(1000,500)llo(1500,500) world\n"
                                            "[3000,1000]Bye(3000,800)\n\"/>");
        QVERIFY(ParserSmart::isWordTimed(text));
        // Read as the secondary track it still fills the main text.
        const QList<LyricsLineModel> lines = ParserSmart::parse(text, false);
        // The untimed tail is joined to the text. The brackets round the Lines value keep the
        // commas in its braces from splitting the QCOMPARE arguments.
        QCOMPARE(mainLines(lines), (Lines{{1000, QStringLiteral("Hello world")}, {3000, QStringLiteral("Bye")}}));
        QVERIFY(!lines[0].extText);
        // A span holds the index of its first character, its length, start, duration and text: llo
        // starts at 2 and has 3 characters. The untimed tail gets no span.
        QCOMPARE(*lines[0].spanList,
                 (QList<LyricSpanInfo>{{0, 2, 1000, 500, QStringLiteral("He")},
                                       {2, 3, 1500, 500, QStringLiteral("llo")}}));
        // The last line ends with its last word.
        const LyricsReaderModel model = LyricsModelBuilder::create().bindLyricToMain(text).getModel();
        QCOMPARE(model.line(0).endTime, 3000);
        // 3000 + 800 from the word, not 3000 + 1000 from the line tag.
        QCOMPARE(model.line(1).endTime, 3800);
        // The bare line tag alone marks the format too.
        QVERIFY(ParserSmart::isWordTimed(QStringLiteral("[5,6]a")));
        QVERIFY(ParserSmart::isWordTimed(QStringLiteral("LyricContent=")));
        // Times that do not fit drop the line instead of overflowing.
        QVERIFY(ParserQrc::parse(QStringLiteral("[99999999999999999999,1]x")).isEmpty());
    }

    void pairing_data()
    {
        QTest::addColumn<QString>("lyrics");
        QTest::addColumn<QStringList>("attached");
        QTest::addColumn<QList<qint64>>("ends");
        const QString chords = QStringLiteral("[00:00.00]C\n[00:05.00]G\n[00:09.00]Am");
        QTest::newRow("same tags pair line for line")
            << QStringLiteral("[00:00.00]one\n[00:05.00]two\n[00:09.00]three")
            << QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}
            << QList<qint64>{5000, 9000, 14000};
        // Without the 9000 tag, "two" ends at 5000 + 5000 and pairs with nothing.
        QTest::newRow("missing 9000 tag")
            << QStringLiteral("[00:00.00]one\n[00:05.00]two")
            << QStringList{QStringLiteral("one"), QStringLiteral("<none>"), QStringLiteral("<none>")}
            << QList<qint64>{5000, 9000, 14000};
        // Start and end must both match. G (5000 to 9000) fits a and c and takes a, the first. For
        // Am (9000 to 14000), b is passed over because the tag after it makes it end at 5000, and
        // d fits.
        QTest::newRow("first partner wins")
            << QStringLiteral("[00:00.00]one\n[00:05.00]a\n[00:09.00]b\n[00:05.00]c\n[00:09.00]d\n[00:14.00]e")
            << QStringList{QStringLiteral("one"), QStringLiteral("a"), QStringLiteral("d")}
            << QList<qint64>{5000, 9000, 14000};
        QTest::newRow("no secondary")
            << QString() << QStringList{QStringLiteral("<none>"), QStringLiteral("<none>"), QStringLiteral("<none>")}
            << QList<qint64>{5000, 9000, 14000};
    }
    void pairing()
    {
        QFETCH(QString, lyrics);
        QFETCH(QStringList, attached);
        QFETCH(QList<qint64>, ends);
        const LyricsReaderModel model = LyricsModelBuilder::create()
                                            .bindLyricToMain(QStringLiteral("[00:00.00]C\n[00:05.00]G\n[00:09.00]Am"))
                                            .bindLyricToExt(lyrics)
                                            .getModel();
        QStringList gotText;
        QList<qint64> gotEnds;
        for (const LyricsLineModel &l : model.lines()) {
            gotText << l.extText.value_or(QStringLiteral("<none>"));
            gotEnds << l.endTime;
        }
        QCOMPARE(gotText, attached);
        QCOMPARE(gotEnds, ends);
    }

    // A line holds its start but not its end, so a shared boundary belongs to the later line.
    // Before the first line the answer is 0; from the last end on it stays at the last line.
    void currentLine_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<int>("index");
        // Lines at 2000, 5000, 9000; the last ends at 14000.
        QTest::newRow("before the first tag") << qint64(0) << 0;
        QTest::newRow("negative (offset applied)") << qint64(-40000) << 0;
        QTest::newRow("first line starts") << qint64(2000) << 0;
        QTest::newRow("boundary belongs to the next") << qint64(5000) << 1;
        QTest::newRow("just before the boundary") << qint64(8999) << 1;
        QTest::newRow("last line") << qint64(13999) << 2;
        QTest::newRow("at the last end") << qint64(14000) << 2;
        QTest::newRow("beyond the last") << qint64(600000) << 2;
    }
    void currentLine()
    {
        QFETCH(qint64, position);
        QFETCH(int, index);
        const LyricsReaderModel model = LyricsModelBuilder::create()
                                            .bindLyricToMain(QStringLiteral("[00:02.00]C\n[00:05.00]G\n[00:09.00]Am"))
                                            .getModel();
        QCOMPARE(model.getCurrentLine(position), index);
        // A hint must not change the answer, whether right, wrong or, like -1 and 3, outside the
        // three lines.
        for (int hint = -1; hint <= 3; ++hint)
            QCOMPARE(model.getCurrentLine(position, hint), index);
    }

    void currentLineOutOfOrder()
    {
        // File order with a tag going back in time: lines overlap and leave gaps.
        const LyricsReaderModel model = LyricsModelBuilder::create()
                                            .bindLyricToMain(QStringLiteral("[00:10.00]a\n[00:02.00]b\n[00:06.00]c"))
                                            .getModel();
        // a: 10000-2000 (empty), b: 2000-6000, c: 6000-11000.
        QCOMPARE(model.getCurrentLine(3000), 1);
        QCOMPARE(model.getCurrentLine(10500, 2), 2);
        // 1000 lies before b and c, and a holds nothing because it ends before it starts, so the
        // fallback is 0.
        QCOMPARE(model.getCurrentLine(1000), 0);
        QCOMPARE(model.getCurrentLine(11000), 2);
        QCOMPARE(LyricsReaderModel().getCurrentLine(5), 0);
    }

    // The fast lookup (binary search, hint) agrees with the plain scan on random
    // models, ordered or not, with equal tags and empty lines.
    void currentLineMatchesScan()
    {
        // A fixed seed gives the same models in each run, so a failure can be repeated.
        QRandomGenerator rng(1234);
        for (int round = 0; round < 200; ++round) {
            QList<LyricsLineModel> lines;
            const int n = rng.bounded(0, 12);
            const bool ordered = round % 2 == 0;
            qint64 t = 0;
            for (int i = 0; i < n; ++i) {
                // A step of 0 in an ordered round gives two equal tags, and so a line that ends
                // where it starts. Unordered rounds pick 0 to 9 s freely, so lines may end before
                // they start.
                t = ordered ? t + rng.bounded(0, 3) * 1000 : rng.bounded(0, 10) * 1000;
                lines.append(line(t, 0));
            }
            LyricsModelBuilder::fillEndTimes(lines);
            const LyricsReaderModel model(lines);
            // The range reaches past both ends: at most 11 lines with steps of up to 2 s start by
            // 22000, and the last one ends by 27000.
            for (qint64 p = -1000; p < 30000; p += 250) {
                const int expected = referenceCurrentLine(lines, p);
                QCOMPARE(model.getCurrentLine(p), expected);
                QCOMPARE(model.getCurrentLine(p, rng.bounded(-1, n + 1)), expected);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestLyricsModel)
#include "tst_lyrics_model.moc"
