/*
 * Converts between records and database rows by matching column names to the property names of a
 * Qt meta-object. values() produces the values to bind and assign() fills a record from a row; the
 * Media functions build on these two. The column lists come from Schema once and stay static, so
 * repeated calls pass the same shared list, which is what the property cache recognises.
 */
#include "library/MediaRows.h"

#include "api/Media.h"
#include "library/Schema.h"

#include <QMetaProperty>

#include <vector>

namespace MediaRows {

const QStringList &bookmarksColumns()
{
    static const QStringList c = Schema::columnsOf(QStringLiteral("bookmarks"));
    return c;
}

const QStringList &playlistsColumns()
{
    static const QStringList c = Schema::columnsOf(QStringLiteral("media_playlists"));
    return c;
}

const QStringList &downloadsColumns()
{
    static const QStringList c = Schema::columnsOf(QStringLiteral("downloads"));
    return c;
}

// Both directions ask this function, so a flag column left out here would be bound and read
// without the decodeFlag() check. mediaFromMap() names the same five columns itself and must be
// kept in step.
bool isFlagColumn(const QString &column)
{
    return column == u"canPreview" || column == u"canDownload" || column == u"isFree" ||
           column == u"userLiked" || column == u"http";
}

namespace {

// The property index of each column, looked up once per column list: a
// playlist of a thousand entries would otherwise search the properties by
// name 43,000 times. Keyed by the list's shared data, which the entry keeps
// alive, so the same key always means the same columns.
struct ColumnProperties
{
    const QList<int> &indexes;
    const QList<bool> &flags;
};

// The returned references point into the cache vector, so they hold only until the next call on
// this thread, which may erase an entry or move the storage.
ColumnProperties propertyIndexes(const QMetaObject &type, const QStringList &columns)
{
    struct Entry
    {
        const QMetaObject *type;
        QStringList columns;
        QList<int> indexes;
        QList<bool> flags;
    };
    // Each thread fills its own cache, so no lock is needed.
    thread_local std::vector<Entry> cache;
    for (const Entry &e : cache) {
        // Compares the address of the list's data, not its strings: an equal list built separately
        // misses and gets its own entry.
        if (e.type == &type && e.columns.constData() == columns.constData() && e.columns.size() == columns.size())
            return {e.indexes, e.flags};
    }
    Entry e{&type, columns, {}, {}};
    for (const QString &column : columns) {
        e.indexes << type.indexOfProperty(column.toLatin1().constData());
        e.flags << isFlagColumn(column);
    }
    // Lists built afresh for each call would add an entry every time, so the cache stops at 16 and
    // drops the one inserted first.
    if (cache.size() >= 16)
        cache.erase(cache.begin());
    cache.push_back(std::move(e));
    return {cache.back().indexes, cache.back().flags};
}

} // namespace

QVariantList values(const QMetaObject &type, const void *gadget, const QStringList &columns)
{
    QVariantList out;
    out.reserve(columns.size());
    const ColumnProperties properties = propertyIndexes(type, columns);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const int index = properties.indexes.at(i);
        // The NULL keeps later values at the index of their own column, on which the placeholders
        // of insertStatement() depend.
        if (index < 0) {
            out << QVariant();
            continue;
        }
        QVariant v = type.property(index).readOnGadget(gadget);
        // In Qt 6 a QVariant holding a null QString is not itself null and would be bound as empty
        // text, hence the separate test for strings.
        if (properties.flags.at(i))
            out << SQLiteDbProvider::encodeFlag(v.toBool());
        else if (v.typeId() == QMetaType::QString && static_cast<const QString *>(v.constData())->isNull())
            out << QVariant(); // an absent text is stored as NULL, and read back absent
        else
            out << std::move(v);
    }
    return out;
}

Result<Done> assign(const QMetaObject &type, void *gadget, const DbRow &row)
{
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        const int index = type.indexOfProperty(it.key().toLatin1().constData());
        if (index < 0)
            continue;
        const QMetaProperty property = type.property(index);
        // Flags are handled before the NULL test below, so a NULL flag fails instead of being
        // skipped. A stored 0 sets the field to true, a 1 to false. Fields written before a
        // failure keep their new values.
        if (isFlagColumn(it.key())) {
            const Result<bool> flag = SQLiteDbProvider::decodeFlag(it.value());
            if (!flag)
                return Error{it.key() + QStringLiteral(": ") + flag.error().message};
            property.writeOnGadget(gadget, *flag);
            continue;
        }
        if (it.value().isNull())
            continue;
        property.writeOnGadget(gadget, it.value());
    }
    return Done{};
}

DbStatement insertStatement(const QString &verb, const QString &table, const QStringList &columns,
                            const QVariantList &values)
{
    // Verb "INSERT", table t and columns a, b give "INSERT INTO t (a, b) VALUES (?, ?)". Only the
    // values are bound; the names enter the text as they are, so `values` must follow the order of
    // `columns`.
    QStringList marks;
    marks.reserve(columns.size());
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return DbStatement{verb + QStringLiteral(" INTO ") + table + QStringLiteral(" (") + columns.join(u", ") +
                           QStringLiteral(") VALUES (") + marks.join(u", ") + u')',
                       values};
}

QString selectSql(const QString &table, const QStringList &columns, const QString &rest)
{
    QString sql = QStringLiteral("SELECT ") + columns.join(u", ") + QStringLiteral(" FROM ") + table;
    if (!rest.isEmpty())
        sql += u' ' + rest;
    return sql;
}

Result<Media> mediaFromMap(const DbRow &row)
{
    // A NULL column is left out of the row, so a NULL flag shows as a missing one.
    for (const QString &flag : {QStringLiteral("canPreview"), QStringLiteral("canDownload"), QStringLiteral("isFree"),
                                QStringLiteral("userLiked"), QStringLiteral("http")}) {
        // assign() visits just the columns present in the row, so it would not notice a missing
        // flag.
        if (!row.contains(flag))
            return Error{flag + QStringLiteral(": flag column is NULL")};
    }
    Media media;
    media.playlistId = 0;
    if (Result<Done> r = assignTo(media, row); !r)
        return r.error();
    return media;
}

QVariantList bookmarkRow(const Media &media)
{
    return valuesOf(media, bookmarksColumns());
}

QVariantList playlistRow(const Media &media, qint64 playlistId)
{
    // The position is looked up once and relies on the table having a playlistId column.
    static const qsizetype playlistColumn = playlistsColumns().indexOf(QStringLiteral("playlistId"));
    QVariantList row = valuesOf(media, playlistsColumns());
    row[playlistColumn] = playlistId;
    return row;
}

QVariantMap toMap3(const Media &media)
{
    QVariantMap map;
    const QVariantList v = valuesOf(media, bookmarksColumns());
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QString &column = bookmarksColumns().at(i);
        // A flag goes in as 1, the stored form of false, whatever the item holds.
        map.insert(column, isFlagColumn(column) ? QVariant(SQLiteDbProvider::encodeFlag(false)) : v.at(i));
    }
    return map;
}

} // namespace MediaRows
