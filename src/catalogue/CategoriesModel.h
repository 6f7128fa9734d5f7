#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class CategoryListModel;
class ModelRegistry;
namespace QCoro {
template <typename T>
class Task;
}

// Every category of the catalogue, loaded as soon as the model exists.
class CategoriesModel : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("catalogue/CategoryListModel.h")
    QML_ELEMENT
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(CategoryListModel *categories READ categories CONSTANT)
public:
    explicit CategoriesModel(QObject *parent = nullptr);
    explicit CategoriesModel(ModelRegistry *registry, QObject *parent = nullptr);
    ~CategoriesModel() override;

    bool hasError() const { return m_hasError; }
    bool isLoading() const { return m_isLoading; }
    CategoryListModel *categories() const { return m_categories; }

    Q_INVOKABLE void loadItems();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> fetchItems();
    void setFetchError();

    ModelRegistry *m_registry;
    CategoryListModel *m_categories;
    bool m_hasError = false;
    bool m_isLoading = false;
    quint64 m_generation = 0;
};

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
