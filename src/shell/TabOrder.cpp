/*
 * Restacks one item directly before or after another in their parent's child list, leaving the
 * order alone for null, identical or parentless items and for different parents.
 */
#include "shell/TabOrder.h"

#include <QQuickItem>

namespace {
bool siblings(const QQuickItem *item, const QQuickItem *sibling)
{
    return item && sibling && item != sibling && item->parentItem() && item->parentItem() == sibling->parentItem();
}
} // namespace

void TabOrder::putBefore(QQuickItem *item, QQuickItem *sibling)
{
    if (siblings(item, sibling))
        item->stackBefore(sibling);
}

void TabOrder::putAfter(QQuickItem *item, QQuickItem *sibling)
{
    if (siblings(item, sibling))
        item->stackAfter(sibling);
}
