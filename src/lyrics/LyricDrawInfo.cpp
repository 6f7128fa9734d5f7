/*
 * Lays out lyric text in two stages. Making a layout wraps the text and records the size and
 * offset of each row, which is enough for measuring. The first draw converts the rows to glyph
 * runs and drops the Qt layout; later draws only replay the runs.
 */
#include "lyrics/LyricDrawInfo.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTextLayout>

QFont lyricFont(qreal size)
{
    QFont f = QGuiApplication::font();
    // Qt needs a pixel size above zero, so 0.4, which rounds to 0, becomes 1.
    f.setPixelSize(qMax(1, qRound(size)));
    return f;
}

LyricTextLayout::LyricTextLayout() = default;
// Defined here because destroying the unique_ptr needs the complete QTextLayout type, which the
// header only forward declares.
LyricTextLayout::~LyricTextLayout() = default;

std::shared_ptr<const LyricTextLayout> LyricTextLayout::make(const QString &text, const QFont &font, qreal width,
                                                            Lyric::LyricAlign align)
{
    auto out = std::make_shared<LyricTextLayout>();
    QString shown = text;
    // Carriage returns of CRLF texts stay in the model but are not drawn.
    shown.remove(u'\r');
    out->m_layout = std::make_unique<QTextLayout>(shown, font);
    QTextLayout &layout = *out->m_layout;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(Qt::AlignLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        const qreal w = line.naturalTextWidth();
        // Qt aligns left and the shift is kept apart: a 200 wide row in 300 moves by 0, 100
        // (right) or 50 (centred).
        const qreal dx = align == Lyric::LEFT ? 0 : align == Lyric::RIGHT ? width - w : (width - w) / 2;
        out->m_rows.append({w, line.height(), QPointF(dx, line.y())});
        out->m_width = qMax(out->m_width, w);
    }
    layout.endLayout();
    out->m_height = y;
    return out;
}

// Adds each row's shift to its glyph positions. Resetting the layout also marks the runs as taken,
// so a second call would dereference null; draw checks first.
void LyricTextLayout::takeRuns() const
{
    for (int i = 0; i < m_layout->lineCount(); ++i) {
        const qreal dx = m_rows.at(i).offset.x();
        for (QGlyphRun run : m_layout->lineAt(i).glyphRuns()) {
            QList<QPointF> pos = run.positions();
            for (QPointF &p : pos)
                p.rx() += dx;
            run.setPositions(pos);
            m_runs.append(run);
        }
    }
    m_layout.reset();
}

void LyricTextLayout::draw(QPainter *painter, QPointF topLeft, const QColor &color) const
{
    if (m_layout)
        takeRuns();
    painter->setPen(color);
    for (const QGlyphRun &run : m_runs)
        painter->drawGlyphRun(topLeft, run);
}

const QList<LyricInlineDrawInfo> &LyricDrawInfo::inlineDrawInfo() const
{
    // Static because the function returns a reference, which must stay valid when there is no
    // layout.
    static const QList<LyricInlineDrawInfo> none;
    return mainCurrent ? mainCurrent->rows() : none;
}
