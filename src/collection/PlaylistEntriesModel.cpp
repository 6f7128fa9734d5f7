/*
 * Holds the entries in display order and serves them through the shared media roles. setItems
 * replaces them all in a reset; moveRow shifts one in place, leaving the count alone.
 */
#include "collection/PlaylistEntriesModel.h"

#include "api/MediaRoles.h"

int PlaylistEntriesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant PlaylistEntriesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return MediaRoles::data(m_items.at(index.row()), role);
}

QHash<int, QByteArray> PlaylistEntriesModel::roleNames() const
{
    return MediaRoles::names();
}

void PlaylistEntriesModel::setItems(const QList<Media> &items)
{
    const int before = count();
    beginResetModel();
    m_items = items;
    endResetModel();
    if (before != count())
        Q_EMIT countChanged();
}

bool PlaylistEntriesModel::moveRow(int from, int to)
{
    if (from < 0 || to < 0 || from >= count() || to >= count())
        return false;
    // Answered before beginMoveRows, which refuses a move onto the same place; staying put counts
    // as success.
    if (from == to)
        return true;
    // beginMoveRows names the row the item goes before, counted before the move.
    if (!beginMoveRows({}, from, from, {}, to > from ? to + 1 : to))
        return false;
    // QList::move takes the final index: from 1 to 3, beginMoveRows got 4 but this gets 3.
    m_items.move(from, to);
    endMoveRows();
    return true;
}
