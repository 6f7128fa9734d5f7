#include "lyrics/LyricDrawInfo.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTextLayout>

QFont lyricFont(qreal size)
{
    QFont f = QGuiApplication::font();
    f.setPixelSize(qMax(1, qRound(size)));
    return f;
}

std::shared_ptr<const LyricTextLayout> LyricTextLayout::make(const QString &text, const QFont &font, qreal width,
                                                            Lyric::LyricAlign align)
{
    auto out = std::make_shared<LyricTextLayout>();
    QString shown = text;
    // Carriage returns of CRLF texts stay in the model but are not drawn.
    shown.remove(u'\r');
    QTextLayout layout(shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(Qt::AlignLeft);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    layout.beginLayout();
    qreal y = 0;
    QList<QTextLine> lines;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        lines.append(line);
    }
    layout.endLayout();
    out->m_height = y;
    for (const QTextLine &line : std::as_const(lines)) {
        const qreal w = line.naturalTextWidth();
        const qreal dx = align == Lyric::LEFT ? 0 : align == Lyric::RIGHT ? width - w : (width - w) / 2;
        out->m_rows.append({w, line.height(), QPointF(dx, line.y())});
        out->m_width = qMax(out->m_width, w);
        for (QGlyphRun run : line.glyphRuns()) {
            QList<QPointF> pos = run.positions();
            for (QPointF &p : pos)
                p.rx() += dx;
            run.setPositions(pos);
            out->m_runs.append(run);
        }
    }
    return out;
}

void LyricTextLayout::draw(QPainter *painter, QPointF topLeft, const QColor &color) const
{
    painter->setPen(color);
    for (const QGlyphRun &run : m_runs)
        painter->drawGlyphRun(topLeft, run);
}

const QList<LyricInlineDrawInfo> &LyricDrawInfo::inlineDrawInfo() const
{
    static const QList<LyricInlineDrawInfo> none;
    return mainCurrent ? mainCurrent->rows() : none;
}
