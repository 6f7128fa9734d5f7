#pragma once

#include "lyrics/UINetease.h"

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>

#include <memory>

class QPainter;
class QTextLayout;

// One wrapped row of a laid-out text.
struct LyricInlineDrawInfo
{
    qreal width = 0;
    qreal height = 0;
    QPointF offset;
};

// A text laid out once for a width, a font and an alignment: its rows are
// already placed (aligned inside the width). The glyph runs are taken the first
// time the text is drawn, so laying out a long song stays cheap and only lines
// that come into view pay for them, once.
class LyricTextLayout
{
public:
    LyricTextLayout();
    ~LyricTextLayout();
    static std::shared_ptr<const LyricTextLayout> make(const QString &text, const QFont &font, qreal width,
                                                      Lyric::LyricAlign align);
    qreal height() const { return m_height; }
    qreal width() const { return m_width; }
    const QList<LyricInlineDrawInfo> &rows() const { return m_rows; }
    void draw(QPainter *painter, QPointF topLeft, const QColor &color) const;

private:
    void takeRuns() const;

    mutable std::unique_ptr<QTextLayout> m_layout;
    mutable QList<QGlyphRun> m_runs;
    QList<LyricInlineDrawInfo> m_rows;
    qreal m_height = 0;
    qreal m_width = 0;
};

// The four layouts of a line. Current and other share one layout when their sizes match.
struct LyricDrawInfo
{
    std::shared_ptr<const LyricTextLayout> mainCurrent;
    std::shared_ptr<const LyricTextLayout> mainOther;
    std::shared_ptr<const LyricTextLayout> extCurrent;
    std::shared_ptr<const LyricTextLayout> extOther;
    // Rows of the current main text.
    const QList<LyricInlineDrawInfo> &inlineDrawInfo() const;
};

// The font of a text size (logical pixels).
QFont lyricFont(qreal size);
