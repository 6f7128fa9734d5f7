#pragma once

#include "library/SQLiteDbProvider.h"

#include <QMetaObject>
#include <QStringList>

struct Media;

// Rows of the three media tables (bookmarks, media_playlists, downloads) and
// the records they hold. A record's fields carry the names of the columns, so
// one mapping serves Media and Downloads alike; the five flag columns use the
// library's reversed encoding (0 true, 1 false).
namespace MediaRows {

// Table columns in table order: 42, 43 and 45 names.
const QStringList &bookmarksColumns();
const QStringList &playlistsColumns();
const QStringList &downloadsColumns();

bool isFlagColumn(const QString &column);

// The gadget's field of each column's name; flags encoded. A column the
// record has no field for, or an absent (null) text, gives NULL.
QVariantList values(const QMetaObject &type, const void *gadget, const QStringList &columns);
template <typename T>
QVariantList valuesOf(const T &record, const QStringList &columns)
{
    return values(T::staticMetaObject, &record, columns);
}

// Each column of the row into the field of that name. A NULL column leaves
// the field as it was (absent); a flag that is NULL or not a number fails.
Result<Done> assign(const QMetaObject &type, void *gadget, const DbRow &row);
template <typename T>
Result<Done> assignTo(T &record, const DbRow &row)
{
    return assign(T::staticMetaObject, &record, row);
}

// "<verb> INTO table (c1, ...) VALUES (?, ...)" with the values bound.
DbStatement insertStatement(const QString &verb, const QString &table, const QStringList &columns,
                            const QVariantList &values);
// "SELECT c1, ... FROM table" followed by `rest` (a WHERE or ORDER BY with ? placeholders).
QString selectSql(const QString &table, const QStringList &columns, const QString &rest = {});

// A bookmarks or media_playlists row as a Media; `playlistId` comes from the
// row's own column when it has one. Each of the five flags must be there (not NULL).
Result<Media> mediaFromMap(const DbRow &row);
// The bookmarks row of an item.
QVariantList bookmarkRow(const Media &media);
// The media_playlists row of an item in `playlistId` (not the record's own).
QVariantList playlistRow(const Media &media, qint64 playlistId);
// The values written over playlist entries when their item has been
// downloaded: `id` and the media block without the download columns, with
// every flag stored as false. Keyed by column; no playlistId.
QVariantMap toMap3(const Media &media);

} // namespace MediaRows
