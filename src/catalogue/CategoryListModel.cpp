/*
 * Serves a flat list of categories to item views through roles, and to QML callers through get and
 * openItem. The rows change in setItems, which replaces them all, and in prepend, which adds one
 * on top. Both announce the change around the edit so attached views stay in step.
 */
#include "catalogue/CategoryListModel.h"

#include "player/MediaOpening.h"

CategoryListModel::CategoryListModel(ModelRegistry *registry, QObject *parent)
    : QAbstractListModel(parent), m_registry(registry)
{
}

int CategoryListModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so a valid parent counts zero.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant CategoryListModel::data(const QModelIndex &index, int role) const
{
    // Turns away a stale row number before at(), which requires one in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Categories &c = m_items.at(index.row());
    switch (role) {
    case CategoryRole:
        return QVariant::fromValue(c);
    case IdRole:
        return c.id;
    case Qt::DisplayRole:
    case NameRole:
        return c.name;
    case ThumbnailRole:
        return c.thumbnail;
    case MediaCountRole:
        return c.mediaCount;
    default:
        return {};
    }
}

QHash<int, QByteArray> CategoryListModel::roleNames() const
{
    return {{CategoryRole, "category"},   {IdRole, "categoryId"},           {NameRole, "name"},
            {ThumbnailRole, "thumbnail"}, {MediaCountRole, "mediaCount"}};
}

void CategoryListModel::setItems(const QList<Categories> &items)
{
    const int before = count();
    beginResetModel();
    m_items = items;
    endResetModel();
    // A new list of equal length still resets the views but leaves the count property unchanged.
    if (before != count())
        Q_EMIT countChanged();
}

void CategoryListModel::prepend(const Categories &item)
{
    beginInsertRows({}, 0, 0);
    m_items.prepend(item);
    endInsertRows();
    Q_EMIT countChanged();
}

Categories CategoryListModel::get(int row) const
{
    // A row out of range gives a default-constructed category.
    return m_items.value(row);
}

void CategoryListModel::openItem(int row)
{
    if (row < 0 || row >= count() || !m_registry)
        return;
    MediaOpening::openCategory(*m_registry, m_items.at(row));
}
