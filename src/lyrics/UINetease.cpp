/*
 * Builds and compares the style values the lyrics view draws with. The default constructor and
 * fromSettings both go through the ten-argument constructor, which stores its arguments unchecked.
 */
#include "lyrics/UINetease.h"

UINetease::UINetease() : UINetease(QColor::fromRgba(0xFFF44336), 7, 7, Lyric::CENTER, Lyric::MAIN_CENTER, 18, 18, 18, 18, QColor::fromRgba(0xFFFFEB3B))
{
}

UINetease::UINetease(QColor highlightColor, qreal lineSpace, qreal inlineGap, Lyric::LyricAlign align,
                     Lyric::LyricBaseLine baseLine, qreal defaultSize, qreal otherMainSize,
                     qreal defaultExtSize, qreal highlightfont, QColor chordsColor)
    : m_highlightColor(highlightColor), m_lineSpace(lineSpace), m_inlineGap(inlineGap), m_align(align),
      m_baseLine(baseLine), m_defaultSize(defaultSize), m_otherMainSize(otherMainSize),
      m_defaultExtSize(defaultExtSize), m_highlightfont(highlightfont), m_chordsColor(chordsColor)
{
}

UINetease UINetease::fromSettings(qreal lyricsFont, QColor lyricsColor, QColor chordsColor, int lyricsAlignment)
{
    // One font size fills all four size slots: a lyricsFont of 20 makes current, other and
    // secondary rows 20 each, while both gaps stay at 7.
    return UINetease(lyricsColor, 7, 7, toAlign(lyricsAlignment), Lyric::MAIN_CENTER, lyricsFont, lyricsFont,
                     lyricsFont, lyricsFont, chordsColor);
}

bool UINetease::operator==(const UINetease &o) const
{
    // A field added to the class must be compared here too, or two styles differing only in it
    // would count as equal.
    return m_highlightColor == o.m_highlightColor && m_lineSpace == o.m_lineSpace
           && m_inlineGap == o.m_inlineGap && m_align == o.m_align && m_baseLine == o.m_baseLine
           && m_defaultSize == o.m_defaultSize && m_otherMainSize == o.m_otherMainSize
           && m_defaultExtSize == o.m_defaultExtSize && m_highlightfont == o.m_highlightfont
           && m_chordsColor == o.m_chordsColor;
}

Lyric::LyricAlign UINetease::toAlign(int v)
{
    switch (v) {
    case 0:
        return Lyric::LEFT;
    case 2:
        return Lyric::RIGHT;
    // Takes 1 as well as out-of-range values such as -1 or 7.
    default:
        return Lyric::CENTER;
    }
}
