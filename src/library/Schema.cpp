/*
 * Turns one description per table into the library's CREATE statements and column name lists. Both
 * come from the same private lookup, so they agree in names and order. Three of the tables embed a
 * shared block of media columns, made of fixed entries plus generated names that are built once.
 * The functions only return data and run no SQL.
 */
#include "library/Schema.h"

namespace Schema {

namespace {
// The order here is also the column order of the generated names in mediaBlock.
const char *const kKeySuffixes[] = {"minus_four", "minus_three", "minus_two", "minus_one",
                                    "plus_three", "plus_two",    "plus_one"};

QString columnList(const QList<Column> &cols)
{
    QStringList parts;
    for (const Column &c : cols)
        parts << QLatin1String(c.name) + u' ' + QLatin1String(c.type);
    return parts.join(QStringLiteral(", "));
}

// An unknown table yields an empty list. createStatements would then emit empty parentheses, which
// SQLite rejects, so each entry of tableNames needs a branch here.
QList<Column> tableColumns(const QString &table)
{
    if (table == u"categories")
        return {{"id", "INTEGER PRIMARY KEY"}, {"title", "TEXT"}, {"thumbnailUrl", "TEXT"}};
    if (table == u"playlists")
        return {{"id", "INTEGER PRIMARY KEY AUTOINCREMENT"}, {"title", "TEXT"}, {"type", "TEXT"}};
    if (table == u"bookmarks")
        return QList<Column>{{"id", "INTEGER PRIMARY KEY"}} + mediaBlock(false);
    // Unlike in bookmarks and downloads, id is not a key here, so one item can fill several rows.
    if (table == u"media_playlists")
        return QList<Column>{{"id", "INTEGER"}, {"playlistId", "INTEGER"}} + mediaBlock(false);
    if (table == u"downloads")
        return QList<Column>{{"id", "INTEGER PRIMARY KEY"}} + mediaBlock(true);
    if (table == u"userdata")
        return {{"email", "TEXT"}, {"name", "TEXT"}, {"token", "TEXT"}};
    return {};
}
} // namespace

QList<Column> mediaBlock(bool withDownloadColumns)
{
    // Names must outlive the call: keep the generated key-variant names static.
    static const QList<QByteArray> variantNames = [] {
        QList<QByteArray> names;
        for (const char *prefix : {"stream_url_", "lyrics_", "chord_"}) {
            // The bare name goes before its seven variants. The stream prefix gets none, since
            // streamUrl is among the fixed columns below.
            if (QByteArray(prefix) == "lyrics_")
                names << QByteArray("lyrics");
            if (QByteArray(prefix) == "chord_")
                names << QByteArray("chord");
            for (const char *s : kKeySuffixes)
                names << QByteArray(prefix) + s;
        }
        return names;
    }();

    QList<Column> cols = {{"category", "TEXT"},    {"title", "TEXT"},       {"coverPhoto", "TEXT"},
                          {"mediaType", "TEXT"},   {"videoType", "TEXT"},   {"description", "TEXT"},
                          {"downloadUrl", "TEXT"}, {"canPreview", "INTEGER"}, {"canDownload", "INTEGER"},
                          {"isFree", "INTEGER"},   {"userLiked", "INTEGER"}, {"http", "INTEGER"},
                          {"duration", "INTEGER"}};
    if (withDownloadColumns)
        cols << Column{"timeStamp", "INTEGER"} << Column{"progress", "INTEGER"} << Column{"taskId", "TEXT"};
    cols << Column{"commentsCount", "INTEGER"} << Column{"likesCount", "INTEGER"}
         << Column{"previewDuration", "INTEGER"} << Column{"streamUrl", "TEXT"} << Column{"viewsCount", "INTEGER"};
    // These 23 names (7 stream, 8 lyrics, 8 chord) follow 18 fixed columns, giving 41, or 44 with
    // the download columns.
    for (const QByteArray &n : variantNames)
        cols << Column{n.constData(), "TEXT"};
    return cols;
}

QStringList columnsOf(const QString &table)
{
    QStringList names;
    for (const Column &c : tableColumns(table))
        names << QLatin1String(c.name);
    return names;
}

// A column listed here must be in tableColumns too: new files get it at creation, while CREATE
// TABLE IF NOT EXISTS leaves an existing table unchanged.
QList<AddedColumn> addedColumns()
{
    // Files made before the session token have a two-column user table.
    return {{"userdata", {"token", "TEXT"}}};
}

QStringList createStatements()
{
    QStringList out;
    for (const QString &t : tableNames)
        out << QStringLiteral("CREATE TABLE IF NOT EXISTS ") + t + QStringLiteral(" (") +
                   columnList(tableColumns(t)) + QStringLiteral(")");
    return out;
}

} // namespace Schema
