#pragma once

#include "api/Media.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

class ModelRegistry;

// Catalogue items in server order, for a list or a strip. Opening an item
// plays it or shows it with the same kind of items of this list.
class MediaListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a screen model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit MediaListModel(ModelRegistry *registry, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_items.size()); }
    const QList<Media> &items() const { return m_items; }
    void setItems(const QList<Media> &items);
    void append(const QList<Media> &items);

    // The item at `row`; an empty record outside the list.
    Q_INVOKABLE Media get(int row) const;
    // Plays the audio item at `row` over this list's audio items, or opens a
    // video with this list's videos as its related items.
    Q_INVOKABLE void openItem(int row);

Q_SIGNALS:
    void countChanged();

private:
    ModelRegistry *m_registry;
    QList<Media> m_items;
};
