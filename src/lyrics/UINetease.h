#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace Lyric {
Q_NAMESPACE
QML_ELEMENT
// Horizontal placement of every text row in the view.
enum LyricAlign { LEFT, CENTER, RIGHT };
Q_ENUM_NS(LyricAlign)
// The point of the current line held at the view's middle.
enum LyricBaseLine { MAIN_CENTER };
Q_ENUM_NS(LyricBaseLine)
} // namespace Lyric

// Style of the lyrics view; immutable: a settings change makes a new one.
// "Current" is the line being sung, "other" every other line. Sizes are in
// logical pixels.
class UINetease
{
    Q_GADGET
    QML_VALUE_TYPE(uiNetease)
    Q_PROPERTY(QColor highlightColor READ highlightColor CONSTANT)
    Q_PROPERTY(qreal lineSpace READ lineSpace CONSTANT)
    Q_PROPERTY(qreal inlineGap READ inlineGap CONSTANT)
    Q_PROPERTY(int lyricAlign READ lyricAlignValue CONSTANT)
    Q_PROPERTY(int lyricBaseLine READ lyricBaseLineValue CONSTANT)
    Q_PROPERTY(qreal defaultSize READ defaultSize CONSTANT)
    Q_PROPERTY(qreal otherMainSize READ otherMainSize CONSTANT)
    Q_PROPERTY(qreal defaultExtSize READ defaultExtSize CONSTANT)
    Q_PROPERTY(qreal highlightfont READ highlightfont CONSTANT)
    Q_PROPERTY(QColor chordsColor READ chordsColor CONSTANT)
public:
    // The stored alignment setting (0 left, 1 centre, 2 right) as a placement.
    static Lyric::LyricAlign toAlign(int setting);
    static constexpr QRgb otherMainColor = 0xFFEEEEEE;
    static constexpr QRgb otherExtColor = 0xFFE0E0E0;

    // The player's defaults: 18 px everywhere, red lyrics, yellow chords, centred, gaps of 7.
    UINetease();
    UINetease(QColor highlightColor, qreal lineSpace, qreal inlineGap, Lyric::LyricAlign align,
              Lyric::LyricBaseLine baseLine, qreal defaultSize = 18, qreal otherMainSize = 16,
              qreal defaultExtSize = 14, qreal highlightfont = 18, QColor chordsColor = QColor(Qt::yellow));

    // The player's style from its four settings; an alignment other than 0, 1, 2 is centre.
    static UINetease fromSettings(qreal lyricsFont, QColor lyricsColor, QColor chordsColor, int lyricsAlignment);

    QColor highlightColor() const { return m_highlightColor; }
    qreal lineSpace() const { return m_lineSpace; }
    qreal inlineGap() const { return m_inlineGap; }
    Lyric::LyricAlign lyricAlign() const { return m_align; }
    Lyric::LyricBaseLine lyricBaseLine() const { return m_baseLine; }
    qreal defaultSize() const { return m_defaultSize; }
    qreal otherMainSize() const { return m_otherMainSize; }
    qreal defaultExtSize() const { return m_defaultExtSize; }
    qreal highlightfont() const { return m_highlightfont; }
    QColor chordsColor() const { return m_chordsColor; }

    bool operator==(const UINetease &o) const;

private:
    int lyricAlignValue() const { return m_align; }
    int lyricBaseLineValue() const { return m_baseLine; }

    QColor m_highlightColor;
    qreal m_lineSpace;
    qreal m_inlineGap;
    Lyric::LyricAlign m_align;
    Lyric::LyricBaseLine m_baseLine;
    qreal m_defaultSize;
    qreal m_otherMainSize;
    qreal m_defaultExtSize;
    qreal m_highlightfont;
    QColor m_chordsColor;
};

Q_DECLARE_METATYPE(UINetease)
