/*
 * Pairs each catalogue role number with a QML name in names() and answers that number from a
 * record in data().
 */
#include "api/MediaRoles.h"

#include "api/Media.h"

namespace MediaRoles {

QVariant data(const Media &m, int role)
{
    switch (role) {
    case MediaRole:
        // The variant holds a copy, so later changes to `m` don't reach it.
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

QHash<int, QByteArray> names()
{
    // A role missing here can't be read by name in QML, where "id" itself is reserved, hence
    // "mediaId".
    return {{MediaRole, "media"},       {IdRole, "mediaId"},            {TitleRole, "title"},
            {CategoryRole, "category"}, {CoverPhotoRole, "coverPhoto"}, {MediaTypeRole, "mediaType"},
            {DurationRole, "duration"}, {ViewsCountRole, "viewsCount"}};
}

} // namespace MediaRoles
