#pragma once

#include <QString>
#include <QStringList>

// The library file's schema: six tables, their columns in order.
namespace Schema {

struct Column
{
    const char *name;
    const char *type;
};

// Columns shared by bookmarks, playlist entries and downloads. The three
// download-only columns are flagged so the other tables can leave them out.
QList<Column> mediaBlock(bool withDownloadColumns);

// Column names of each table, in order.
QStringList columnsOf(const QString &table);

// "create table if not exists" for the six tables, in creation order.
QStringList createStatements();

inline const QStringList tableNames = {QStringLiteral("categories"), QStringLiteral("playlists"),
                                       QStringLiteral("bookmarks"),  QStringLiteral("media_playlists"),
                                       QStringLiteral("downloads"),  QStringLiteral("userdata")};

// Columns added to a table after its first release: an older file gets them
// with ALTER TABLE when it is opened.
struct AddedColumn
{
    const char *table;
    Column column;
};
QList<AddedColumn> addedColumns();

constexpr int userVersion = 1;

} // namespace Schema
