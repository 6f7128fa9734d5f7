#pragma once

#include <QByteArray>
#include <QHash>
#include <QVariant>

struct Media;

// What a list of catalogue records offers each delegate: the record itself
// and its shown fields, under the same names in every such list.
namespace MediaRoles {

enum Role {
    MediaRole = Qt::UserRole + 1,
    IdRole,
    TitleRole,
    CategoryRole,
    CoverPhotoRole,
    MediaTypeRole,
    DurationRole,
    ViewsCountRole,
};

// Qt::DisplayRole reads as the title; an unknown role gives nothing.
QVariant data(const Media &m, int role);
QHash<int, QByteArray> names();

} // namespace MediaRoles
