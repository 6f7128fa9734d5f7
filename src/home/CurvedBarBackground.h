#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The tab bar's surface with its dip under the selected tab, painted with an
// antialiased QPainter path: a multisampled layer over a Shape cost a second
// render target, its own shader variants and a few MB on a software renderer.
class CurvedBarBackground : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal selectedX READ selectedX WRITE setSelectedX NOTIFY selectedXChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QColor edgeColor READ edgeColor WRITE setEdgeColor NOTIFY edgeColorChanged)
public:
    explicit CurvedBarBackground(QQuickItem *parent = nullptr);

    static constexpr qreal barTop = 18;
    static constexpr qreal dip = 26;
    static constexpr qreal half = 42;

    qreal selectedX() const { return m_selectedX; }
    void setSelectedX(qreal x);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor edgeColor() const { return m_edgeColor; }
    void setEdgeColor(const QColor &color);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void selectedXChanged();
    void colorChanged();
    void edgeColorChanged();

private:
    qreal m_selectedX = 0;
    QColor m_color = Qt::white;
    QColor m_edgeColor = QColor::fromRgbF(0.5, 0.5, 0.5, 0.35);
};
