/*
 * Turns timed lyric text into lists of LyricsLineModel. ParserSmart judges the whole text once and
 * hands it to ParserQrc or ParserLrc; both go line by line, cut out the time tag and skip a line
 * whose tag is absent or has no valid time. The lines leave here with endTime still 0, so
 * LyricsModelBuilder::fillEndTimes has to run before contains() can be true for them.
 */
#include "lyrics/LyricParsers.h"

#include <QRegularExpression>

namespace {

// Times beyond this (about three years) are treated as garbage, which also
// keeps start + duration far from overflowing.
constexpr qint64 maxTimeMs = 100'000'000'000LL;

// The limit itself has 12 digits, so a longer run is refused by its length before any conversion,
// even one padded with zeros.
std::optional<qint64> toMs(QStringView digits)
{
    if (digits.size() > 12)
        return std::nullopt;
    bool ok = false;
    const qint64 v = digits.toLongLong(&ok);
    if (!ok || v < 0 || v > maxTimeMs)
        return std::nullopt;
    return v;
}

const QRegularExpression &lrcTag()
{
    // The dot matches any character, so "[00:12:50]" is found as a tag here; timeTagToTS then has
    // no "." to split at and the line is skipped.
    static const QRegularExpression re(QStringLiteral("\\[\\d{2}:\\d{2}.\\d{2,3}]"));
    return re;
}

} // namespace

std::optional<qint64> ParserLrc::timeTagToTS(QStringView tag)
{
    const auto parts = tag.split(u'.');
    if (parts.size() != 2)
        return std::nullopt;
    const auto minSec = parts.at(0).split(u':');
    if (minSec.size() != 2)
        return std::nullopt;
    bool okMin = false, okSec = false, okFrac = false;
    const qint64 minutes = minSec.at(0).toLongLong(&okMin);
    const qint64 seconds = minSec.at(1).toLongLong(&okSec);
    QString fraction = parts.at(1).toString();
    if (fraction.isEmpty() || fraction.size() > 3)
        return std::nullopt;
    // Padding on the right turns the digits into milliseconds: "5" becomes 500, "05" becomes 050.
    while (fraction.size() < 3)
        fraction.append(u'0');
    const qint64 ms = fraction.toLongLong(&okFrac);
    if (!okMin || !okSec || !okFrac || minutes < 0 || seconds < 0 || ms < 0)
        return std::nullopt;
    // Bounded before multiplying: a long run of digits would overflow.
    if (minutes > maxTimeMs / 60000 || seconds > maxTimeMs / 1000)
        return std::nullopt;
    // Seconds are not held below 60: "01:75.50" gives 60000 + 75000 + 500 = 135500.
    const qint64 total = minutes * 60000 + seconds * 1000 + ms;
    if (total > maxTimeMs)
        return std::nullopt;
    return total;
}

QList<LyricsLineModel> ParserLrc::parse(const QString &text, bool mainTrack)
{
    QList<LyricsLineModel> out;
    const QRegularExpression &re = lrcTag();
    // Split at line feeds only: a carriage return stays part of the line.
    for (QStringView line : QStringView(text).split(u'\n')) {
        const QRegularExpressionMatch m = re.match(line);
        if (!m.hasMatch())
            continue;
        const std::optional<qint64> start = timeTagToTS(m.capturedView(0).sliced(1, m.capturedLength(0) - 2));
        if (!start)
            continue;
        // Only the first tag is cut out. Text before it is joined to the text after it, and a
        // second tag stays in the body.
        QString body = line.left(m.capturedStart(0)).toString();
        body += line.sliced(m.capturedEnd(0));
        // A body of just "//" becomes empty: the line keeps its place in time, but hasMain() or
        // hasExt() is false for it.
        if (body == u"//")
            body.clear();
        LyricsLineModel l;
        l.startTime = *start;
        if (mainTrack)
            l.mainText = std::move(body);
        else
            l.extText = std::move(body);
        out.append(std::move(l));
    }
    return out;
}

QList<LyricsLineModel> ParserQrc::parse(const QString &text)
{
    static const QRegularExpression block(QStringLiteral("LyricContent=\"([\\s\\S]*?)\"\\s*/?>"));
    static const QRegularExpression lineTag(QStringLiteral("\\[(\\d+),(\\d+)]"));
    static const QRegularExpression wordTag(QStringLiteral("\\((\\d+),(\\d+)\\)"));

    QStringView content(text);
    // The match ends at the first quote followed by an optional slash and ">", so a quote inside
    // the lyrics does not end it. Text without such a block is read whole.
    const QRegularExpressionMatch b = block.match(content);
    if (b.hasMatch())
        content = b.capturedView(1);

    QList<LyricsLineModel> out;
    for (QStringView line : content.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QRegularExpressionMatch m = lineTag.match(line);
        if (!m.hasMatch())
            continue;
        const std::optional<qint64> start = toMs(m.capturedView(1));
        // The line's duration is checked but not stored; the end comes later from the next line or
        // the last word.
        if (!start || !toMs(m.capturedView(2)))
            continue;
        QString rest = line.left(m.capturedStart(0)).toString();
        rest += line.sliced(m.capturedEnd(0));

        QString shown;
        QList<LyricSpanInfo> spans;
        qsizetype from = 0;
        auto it = wordTag.globalMatch(rest);
        // "Hel(1000,300)lo(1300,500)" gives one span at index 0 with length 3, one at index 3 with
        // length 2, and the shown text "Hello".
        while (it.hasNext()) {
            const QRegularExpressionMatch w = it.next();
            const QString word = rest.mid(from, w.capturedStart(0) - from);
            from = w.capturedEnd(0);
            const std::optional<qint64> ws = toMs(w.capturedView(1));
            const std::optional<qint64> wd = toMs(w.capturedView(2));
            // The index is the length shown so far, so the span must be added before the word is.
            // A word with invalid times keeps its text but gets no span.
            if (ws && wd)
                spans.append({int(shown.size()), int(word.size()), *ws, *wd, word});
            shown += word;
        }
        shown += QStringView(rest).sliced(from);

        LyricsLineModel l;
        l.startTime = *start;
        l.mainText = std::move(shown);
        l.spanList = std::move(spans);
        out.append(std::move(l));
    }
    return out;
}

// One "[digits,digits]" anywhere makes the whole text word-timed. LRC tags hold a colon and no
// comma, so they do not match.
bool ParserSmart::isWordTimed(const QString &text)
{
    static const QRegularExpression tag(QStringLiteral("\\[\\d+,\\d+]"));
    return text.contains(u"LyricContent=") || tag.match(text).hasMatch();
}

QList<LyricsLineModel> ParserSmart::parse(const QString &text, bool mainTrack)
{
    return isWordTimed(text) ? ParserQrc::parse(text) : ParserLrc::parse(text, mainTrack);
}
