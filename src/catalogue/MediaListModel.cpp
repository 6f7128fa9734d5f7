/*
 * Keeps a list of media records and serves it to views through the shared media roles. setItems
 * swaps the whole list inside a reset, while append announces only the new rows; both signal
 * countChanged when the size changes.
 */
#include "catalogue/MediaListModel.h"

#include "api/MediaRoles.h"
#include "player/MediaOpening.h"

MediaListModel::MediaListModel(ModelRegistry *registry, QObject *parent)
    : QAbstractListModel(parent), m_registry(registry)
{
}

int MediaListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant MediaListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return MediaRoles::data(m_items.at(index.row()), role);
}

QHash<int, QByteArray> MediaListModel::roleNames() const
{
    return MediaRoles::names();
}

void MediaListModel::setItems(const QList<Media> &items)
{
    const int before = count();
    beginResetModel();
    m_items = items;
    endResetModel();
    if (before != count())
        Q_EMIT countChanged();
}

void MediaListModel::append(const QList<Media> &items)
{
    // An empty page would give a last row before the first, which beginInsertRows does not accept.
    if (items.isEmpty())
        return;
    // The last row is inclusive: 3 items added to 5 announce rows 5 to 7.
    beginInsertRows({}, count(), count() + int(items.size()) - 1);
    m_items.append(items);
    endInsertRows();
    Q_EMIT countChanged();
}

Media MediaListModel::get(int row) const
{
    return m_items.value(row);
}

void MediaListModel::openItem(int row)
{
    // Checked here because at() needs a valid row.
    if (row < 0 || row >= count() || !m_registry)
        return;
    MediaOpening::openMedia(*m_registry, m_items, m_items.at(row));
}
