/*
 * Builds a style from separately chosen sizes, gaps and colours. The alignment comes in as the
 * stored number, and the base line is always MAIN_CENTER.
 */
#include "lyrics/LyricsUi.h"

UINetease LyricsUi::create(const QColor &highlightColor, qreal lineSpace, qreal inlineGap, int align,
                           qreal defaultSize, qreal otherMainSize, qreal defaultExtSize, qreal highlightfont,
                           const QColor &chordsColor)
{
    return UINetease(highlightColor, lineSpace, inlineGap, UINetease::toAlign(align), Lyric::MAIN_CENTER, defaultSize,
                     otherMainSize, defaultExtSize, highlightfont, chordsColor);
}
