/*
 * Holds a playlist's entries as a flat list model and tells attached views about each replacement
 * or move. Replacing the list resets the model, while a single move is announced as a move, so
 * views can keep their other rows.
 */
#include "collection/PlaylistEntriesModel.h"

int PlaylistEntriesModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant PlaylistEntriesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Media &m = m_items.at(index.row());
    switch (role) {
    case MediaRole:
        return QVariant::fromValue(m);
    case IdRole:
        return m.id;
    case Qt::DisplayRole:
    case TitleRole:
        return m.title;
    case CategoryRole:
        return m.category;
    case CoverPhotoRole:
        return m.coverPhoto;
    case MediaTypeRole:
        return m.mediaType;
    case DurationRole:
        return m.duration;
    case ViewsCountRole:
        return m.viewsCount;
    default:
        return {};
    }
}

QHash<int, QByteArray> PlaylistEntriesModel::roleNames() const
{
    return {{MediaRole, "media"},         {IdRole, "mediaId"},            {TitleRole, "title"},
            {CategoryRole, "category"},   {CoverPhotoRole, "coverPhoto"}, {MediaTypeRole, "mediaType"},
            {DurationRole, "duration"},   {ViewsCountRole, "viewsCount"}};
}

void PlaylistEntriesModel::setItems(const QList<Media> &items)
{
    // Remembered so that countChanged is sent only for a real change: three entries replaced by
    // three others reset the model without it.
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
    // Answered before beginMoveRows, which refuses to move a row onto itself and would turn this
    // into a failure.
    if (from == to)
        return true;
    // beginMoveRows names the row the item goes before, counted before the move.
    if (!beginMoveRows({}, from, from, {}, to > from ? to + 1 : to))
        return false;
    // QList::move takes the final index. Moving row 1 to 3 in A B C D announces destination 4 to
    // the views but moves to 3 here, giving A C D B.
    m_items.move(from, to);
    endMoveRows();
    return true;
}
