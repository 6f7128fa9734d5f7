/*
 * Computes line positions and scroll offsets from measured heights. setLines builds prefix sums as
 * if no line were current, and the queries add the height difference of the current line when it
 * lies in their range. Changing the current line therefore needs no rebuild. setLines must run
 * before the range queries, which read the leading zero it stores in each sum.
 */
#include "lyrics/LyricsGeometry.h"

#include <algorithm>

void LyricsGeometry::setLines(QList<LyricLineHeights> lines, qreal lineGap, qreal inlineGap)
{
    m_lines = std::move(lines);
    m_lineGap = lineGap;
    m_inlineGap = inlineGap;
    const qsizetype n = m_lines.size();
    m_textSum.resize(n + 1);
    m_spaceSum.resize(n + 1);
    m_paintSum.resize(n + 1);
    m_textSum[0] = m_spaceSum[0] = m_paintSum[0] = 0;
    // Sums measured with the other heights everywhere; the current line is corrected on query.
    const int saved = m_current;
    // With no current line, mainHeight and extHeight return the other heights for each index.
    // Leaving the real index in place would count its difference twice in later queries.
    m_current = -1;
    for (qsizetype i = 0; i < n; ++i) {
        m_textSum[i + 1] = m_textSum[i] + textHeight(int(i));
        m_spaceSum[i + 1] = m_spaceSum[i] + getLineSpaceHeight(int(i));
        m_paintSum[i + 1] = m_paintSum[i] + paintHeight(int(i));
    }
    m_current = saved;
}

void LyricsGeometry::setCurrentLine(int index)
{
    m_current = index;
}

qreal LyricsGeometry::mainHeight(int i) const
{
    const LyricLineHeights &l = m_lines.at(i);
    return l.hasMain ? (i == m_current ? l.mainCurrent : l.mainOther) : 0;
}

qreal LyricsGeometry::extHeight(int i) const
{
    const LyricLineHeights &l = m_lines.at(i);
    return l.hasExt ? (i == m_current ? l.extCurrent : l.extOther) : 0;
}

qreal LyricsGeometry::textHeight(int i) const
{
    return mainHeight(i) + extHeight(i);
}

qreal LyricsGeometry::getLineSpaceHeight(int i, bool withInlineGap) const
{
    const LyricLineHeights &l = m_lines.at(i);
    if (!l.hasMain && !l.hasExt)
        return 0;
    return m_lineGap + (withInlineGap && l.hasMain && l.hasExt ? m_inlineGap : 0);
}

qreal LyricsGeometry::getSpaceHeight(int first, int last) const
{
    // A reversed or outlying range shrinks to an empty one and gives 0.
    first = std::clamp(first, 0, count());
    last = std::clamp(last, first, count());
    const qreal sum = m_spaceSum[last] - m_spaceSum[first];
    // With a line gap of 10 and an inline gap of 4, three lines with both texts give 3 * 14 - 10 =
    // 32.
    return sum > 0 ? sum - m_lineGap : 0;
}

qreal LyricsGeometry::getTotalHeight(int first, int last) const
{
    first = std::clamp(first, 0, count());
    last = std::clamp(last, first, count());
    qreal text = m_textSum[last] - m_textSum[first];
    // Three lines of 20, the middle one current at 30, sum to 60 + (30 - 20) = 70 before the
    // spaces are added.
    if (m_current >= first && m_current < last) {
        const LyricLineHeights &l = m_lines.at(m_current);
        text += (l.hasMain ? l.mainCurrent - l.mainOther : 0) + (l.hasExt ? l.extCurrent - l.extOther : 0);
    }
    return text + getSpaceHeight(first, last);
}

qreal LyricsGeometry::centerOffset(int i) const
{
    if (i < 0 || i >= count())
        return 0;
    const LyricLineHeights &l = m_lines.at(i);
    return (l.hasMain ? mainHeight(i) : extHeight(i)) / 2;
}

qreal LyricsGeometry::computeScroll(int i) const
{
    if (count() == 0)
        return 0;
    i = std::clamp(i, 0, count() - 1);
    if (i == 0)
        return 0;
    const qreal centre = hasContent(i) ? centerOffset(i) : 0;
    return -getTotalHeight(0, i) + centerOffset(0) - m_lineGap - centre;
}

qreal LyricsGeometry::lowestOffset() const
{
    const int n = count();
    if (n < 2)
        return -getTotalHeight(0, n) + centerOffset(0) - centerOffset(n - 1);
    // When the line before the last has text, this equals computeScroll(n - 1), so scrolling to
    // the last line passes clampOffset unchanged.
    return -getTotalHeight(0, n - 1) + centerOffset(0) - centerOffset(n - 1)
           - getLineSpaceHeight(n - 2, false);
}

bool LyricsGeometry::acceptsOffset(qreal present, qreal x) const
{
    const qreal lowest = lowestOffset();
    // With lowest at -65 and the view at -80, -70 is taken because it moves back, while -90 is
    // refused. Anything above 0 is refused.
    return (x >= lowest && x <= 0) || (x < lowest && x > present);
}

qreal LyricsGeometry::clampOffset(qreal x) const
{
    const qreal lowest = lowestOffset();
    // std::clamp needs its lower bound at or below the upper one, so a positive lowest is answered
    // first.
    return lowest > 0 ? 0 : std::clamp(x, lowest, qreal(0));
}

qreal LyricsGeometry::paintHeight(int i) const
{
    const LyricLineHeights &l = m_lines.at(i);
    if (!l.hasMain && !l.hasExt)
        return 0;
    return (i > 0 ? m_lineGap : 0) + mainHeight(i) + (l.hasMain && l.hasExt ? m_inlineGap : 0) + extHeight(i);
}

qreal LyricsGeometry::lineTop(int i) const
{
    i = std::clamp(i, 0, count());
    qreal top = m_paintSum[i];
    // A current line pushes down only the lines after it; its own top does not move.
    if (m_current >= 0 && m_current < i) {
        const LyricLineHeights &l = m_lines.at(m_current);
        top += (l.hasMain ? l.mainCurrent - l.mainOther : 0) + (l.hasExt ? l.extCurrent - l.extOther : 0);
    }
    return top;
}

int LyricsGeometry::firstLineBelow(qreal y) const
{
    // Tops never decrease: the first line whose next top lies below y.
    int lo = 0, hi = count();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (lineTop(mid + 1) > y)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

int LyricsGeometry::lineAt(qreal y) const
{
    const int i = firstLineBelow(y);
    if (i >= count())
        return -1;
    const qreal top = lineTop(i);
    // The gap above a line belongs to it, but y exactly on a top belongs to no line: with bottoms
    // 20 and 50, y = 20 gives -1.
    return top < y && y < top + paintHeight(i) ? i : -1;
}
