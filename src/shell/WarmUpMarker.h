#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Tells the GUI thread, once, that the scene graph has taken in the items made
// with it: from then on the render thread draws them without the GUI thread, so
// work started on the GUI thread runs beside that drawing.
class WarmUpMarker : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit WarmUpMarker(QQuickItem *parent = nullptr);

Q_SIGNALS:
    void handedOver();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;

private:
    bool m_told = false;
};
