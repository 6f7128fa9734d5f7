/*
 * Declares a model that reports loading and error state through one shared change signal, while
 * the rows themselves live in a separate list model with its own signals.
 */
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class CategoryListModel;
class ModelRegistry;
namespace QCoro {
// A declared return type may be incomplete, so the coroutine header is needed only where the
// functions are defined.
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

    // May be null; a load then ends with hasError set.
    ModelRegistry *m_registry;
    // A child of this object and never replaced, as the CONSTANT property requires.
    CategoryListModel *m_categories;
    bool m_hasError = false;
    bool m_isLoading = false;
    // Number of the newest fetch; older ones compare against it and give up.
    quint64 m_generation = 0;
};
