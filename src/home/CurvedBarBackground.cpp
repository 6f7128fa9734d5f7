/*
 * Paints a bar whose top edge dips around selectedX; each setter that sees a new value schedules a
 * repaint and then signals the change.
 */
#include "home/CurvedBarBackground.h"

#include <QPainter>
#include <QPainterPath>

CurvedBarBackground::CurvedBarBackground(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void CurvedBarBackground::setSelectedX(qreal x)
{
    if (qFuzzyCompare(m_selectedX, x))
        return;
    m_selectedX = x;
    update();
    Q_EMIT selectedXChanged();
}

void CurvedBarBackground::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
    Q_EMIT colorChanged();
}

void CurvedBarBackground::setEdgeColor(const QColor &color)
{
    if (m_edgeColor == color)
        return;
    m_edgeColor = color;
    update();
    Q_EMIT edgeColorChanged();
}

void CurvedBarBackground::paint(QPainter *painter)
{
    const qreal w = width();
    const qreal h = height();
    const qreal x = m_selectedX;

    // Left open at the left edge, as the stroke never runs up that side.
    QPainterPath path(QPointF(0, barTop));
    // With selectedX at 200, the flat edge ends at 144, the dip bottoms out at 200 with y 44, and
    // the edge is flat again from 256.
    path.lineTo(x - half - 14, barTop);
    // Each control point shares its end point's height, so the curves join the flat edge and each
    // other without a kink.
    path.cubicTo(x - half + 6, barTop, x - half + 4, barTop + dip, x, barTop + dip);
    path.cubicTo(x + half - 4, barTop + dip, x + half - 6, barTop, x + half + 14, barTop);
    path.lineTo(w, barTop);
    path.lineTo(w, h);
    path.lineTo(0, h);

    painter->setRenderHint(QPainter::Antialiasing);
    // Filling closes the open path implicitly; stroking does not.
    painter->fillPath(path, m_color);
    painter->strokePath(path, QPen(m_edgeColor, 1));
}
