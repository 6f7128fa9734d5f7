#pragma once

#include <QList>
#include <QtGlobal>

// Measured heights of one line's four text layouts (logical pixels).
struct LyricLineHeights
{
    bool hasMain = false;
    bool hasExt = false;
    qreal mainCurrent = 0;
    qreal mainOther = 0;
    qreal extCurrent = 0;
    qreal extOther = 0;
};

// The vertical arithmetic of the lyrics view, free of fonts and windows: given
// the heights of each line's layouts, where lines sit and which offsets bring a
// line to the middle. The line at `currentLine()` is measured with the current
// heights, every other line with the other ones. Offsets are 0 or negative: how
// far all lines are shifted up. Range queries take half-open [first, last).
// Prefix sums keep every query O(1) or O(log n), so a frame costs nothing per line.
class LyricsGeometry
{
public:
    void setLines(QList<LyricLineHeights> lines, qreal lineGap, qreal inlineGap);
    void setCurrentLine(int index);

    int count() const { return int(m_lines.size()); }
    int currentLine() const { return m_current; }
    qreal lineGap() const { return m_lineGap; }
    qreal inlineGap() const { return m_inlineGap; }
    const LyricLineHeights &heights(int i) const { return m_lines.at(i); }
    bool hasContent(int i) const { return m_lines.at(i).hasMain || m_lines.at(i).hasExt; }

    // Main height (if it has main) plus secondary height (if it has secondary).
    qreal textHeight(int i) const;
    // Line gap for a line with any text, plus the inline gap when it has both (unless left out).
    qreal getLineSpaceHeight(int i, bool withInlineGap = true) const;
    // Sum of the line spaces, less one line gap when positive: the first line has none above it.
    qreal getSpaceHeight(int first, int last) const;
    qreal getTotalHeight(int first, int last) const;
    // Distance from a line's top to the point held at the middle (the middle of its
    // main text; of its secondary text when it has no main); 0 for no line.
    qreal centerOffset(int i) const;
    // The offset that brings line i's centre to the middle.
    qreal computeScroll(int i) const;
    // The offset that brings the last line to the middle.
    qreal lowestOffset() const;
    // A new offset is taken inside [lowest, 0], or below it when it moves back towards the range.
    bool acceptsOffset(qreal present, qreal x) const;
    qreal clampOffset(qreal x) const;

    // Painting: the space line i takes (gap above it, texts, inline gap); 0 without text.
    qreal paintHeight(int i) const;
    // Top of line i (before its gap) below the top of line 0; i may be count().
    qreal lineTop(int i) const;
    // The line drawn across y (measured like lineTop), strictly inside; -1 if none.
    int lineAt(qreal y) const;
    // The first line whose space reaches below y.
    int firstLineBelow(qreal y) const;

private:
    qreal mainHeight(int i) const;
    qreal extHeight(int i) const;

    QList<LyricLineHeights> m_lines;
    qreal m_lineGap = 0;
    qreal m_inlineGap = 0;
    int m_current = 0;
    // Sums over lines [0, i) measured all with the other heights.
    QList<qreal> m_textSum;
    QList<qreal> m_spaceSum;
    QList<qreal> m_paintSum;
};
