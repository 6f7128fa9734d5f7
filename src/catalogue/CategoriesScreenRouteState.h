#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The grid of the categories screen for a window width in logical pixels.
namespace CategoriesGrid {
int getItemCount(double width);
// Cell width over cell height.
double getItemchildAspectRatio(double width);
} // namespace CategoriesGrid

// What the categories screen asks of C++: the grid for its width.
class CategoriesScreenRouteState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE static int getItemCount(double width) { return CategoriesGrid::getItemCount(width); }
    Q_INVOKABLE static double getItemchildAspectRatio(double width)
    {
        return CategoriesGrid::getItemchildAspectRatio(width);
    }
};
