#pragma once

#include "api/Media.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The entries of one playlist, in their order, for the playlist screen's list.
class PlaylistEntriesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the playlist screen's state")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_items.size()); }
    const QList<Media> &items() const { return m_items; }
    void setItems(const QList<Media> &items);
    // Moves the row at `from` so that it ends at `to`; false when either is outside.
    bool moveRow(int from, int to);

Q_SIGNALS:
    void countChanged();

private:
    QList<Media> m_items;
};
