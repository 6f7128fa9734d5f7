#include "shell/WarmUpMarker.h"

WarmUpMarker::WarmUpMarker(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

QSGNode *WarmUpMarker::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    // On the render thread, with the GUI thread waiting: the signal goes to it queued.
    if (!m_told) {
        m_told = true;
        QMetaObject::invokeMethod(this, &WarmUpMarker::handedOver, Qt::QueuedConnection);
    }
    return old;
}
