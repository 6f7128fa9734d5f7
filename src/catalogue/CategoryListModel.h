/*
 * Declares the list model that screen models fill and QML reads. Views go through the roles, while
 * C++ code can read the whole list directly.
 */
#pragma once

#include "api/Categories.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

class ModelRegistry;

// Categories (or sub-categories) in server order. Opening one shows its items.
class CategoryListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a screen model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        // Values above Qt::UserRole are free for a model's own roles, so these cannot clash with
        // Qt's.
        CategoryRole = Qt::UserRole + 1,
        IdRole,
        NameRole,
        ThumbnailRole,
        MediaCountRole,
    };

    explicit CategoryListModel(ModelRegistry *registry, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_items.size()); }
    // The reference follows the model: a later setItems or prepend changes what it shows, so copy
    // the list to keep a snapshot.
    const QList<Categories> &items() const { return m_items; }
    void setItems(const QList<Categories> &items);
    void prepend(const Categories &item);

    Q_INVOKABLE Categories get(int row) const;
    // Opens "/categoriesmedia" for the category at `row`.
    Q_INVOKABLE void openItem(int row);

Q_SIGNALS:
    void countChanged();

private:
    // Not owned. When null, openItem does nothing.
    ModelRegistry *m_registry;
    QList<Categories> m_items;
};
