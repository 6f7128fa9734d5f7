// The statements on bookmarks, playlists and playlist entries. Rows are turned
// into records on the database worker (the continuation runs where the
// statement finished), so the UI thread receives finished lists.
#include "library/SQLiteDbProvider.h"

#include "api/Media.h"
#include "library/MediaRows.h"
#include "library/Playlists.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

namespace {

// Table names for the statements built through MediaRows; the hand-written SQL below spells the
// same names out and has to be changed along with them.
const QString kBookmarks = QStringLiteral("bookmarks");
const QString kPlaylists = QStringLiteral("playlists");
const QString kEntries = QStringLiteral("media_playlists");

// Continuation shared by the queries that return media. It passes a query error on and keeps the
// row order. The first row that cannot be read fails the whole list, so callers never get a
// shortened one.
Result<QList<Media>> mediaList(const Result<DbRows> &rows)
{
    if (!rows)
        return rows.error();
    QList<Media> out;
    out.reserve(rows->size());
    for (const DbRow &row : *rows) {
        Result<Media> m = MediaRows::mediaFromMap(row);
        if (!m)
            return m.error();
        out.append(std::move(*m));
    }
    return out;
}

// Turns an existence query into yes or no. A failed query stays an error and is not reported as
// "no".
Result<bool> anyRow(const Result<DbRows> &rows)
{
    if (!rows)
        return rows.error();
    return !rows->isEmpty();
}

// A stored value as the backup sends it: NULL (absent from the row) is JSON null.
QJsonValue raw(const DbRow &row, const QString &column)
{
    // A column missing from the row gives an invalid QVariant, which becomes null. A column left
    // out of the SELECT therefore shows up as null in the backup, not as an error.
    return QJsonValue::fromVariant(row.value(column));
}

// "media", "itmhttp", "itmlink" (the given column), "itmlyrics", "itmchord".
QJsonObject itemEntry(const DbRow &row, const QString &linkColumn)
{
    // The five columns read here, with linkColumn in place of the link, must be in the caller's
    // SELECT.
    return QJsonObject{{QStringLiteral("media"), raw(row, QStringLiteral("id"))},
                       {QStringLiteral("itmhttp"), raw(row, QStringLiteral("http"))},
                       {QStringLiteral("itmlink"), raw(row, linkColumn)},
                       {QStringLiteral("itmlyrics"), raw(row, QStringLiteral("lyrics"))},
                       {QStringLiteral("itmchord"), raw(row, QStringLiteral("chord"))}};
}

} // namespace

// OR REPLACE lets a bookmark be stored again with fresh values. A restore uses OR IGNORE on the
// same table, to leave existing rows alone.
QFuture<Result<qint64>> SQLiteDbProvider::bookmarkMedia(const Media &media)
{
    const DbStatement s = MediaRows::insertStatement(QStringLiteral("INSERT OR REPLACE"), kBookmarks,
                                                     MediaRows::bookmarksColumns(), MediaRows::bookmarkRow(media));
    return insert(s.sql, s.binds);
}

QFuture<Result<bool>> SQLiteDbProvider::isMediaBookmarked(const Media &media)
{
    return query(QStringLiteral("SELECT id FROM bookmarks WHERE id = ? LIMIT 1"), {media.id}).then(anyRow);
}

QFuture<Result<QList<Media>>> SQLiteDbProvider::getAllMediaBookmarks()
{
    return query(MediaRows::selectSql(kBookmarks, MediaRows::bookmarksColumns(), QStringLiteral("ORDER BY id ASC")))
        .then(mediaList);
}

QFuture<Result<int>> SQLiteDbProvider::deleteBookmarkedMedia(qint64 mediaId)
{
    return execute(QStringLiteral("DELETE FROM bookmarks WHERE id = ?"), {mediaId});
}

// No id is given, so the database chooses it; newPlaylistwithID is for callers that must keep a
// known one.
QFuture<Result<qint64>> SQLiteDbProvider::newPlaylist(const QString &title, const QString &type)
{
    return insert(QStringLiteral("INSERT OR REPLACE Into playlists (title, type) VALUES (?, ?)"), {title, type});
}

// An existing playlist with this id loses its title and type to the new ones. A caller that wants
// to keep them has to ask isPlaylistExist first.
QFuture<Result<qint64>> SQLiteDbProvider::newPlaylistwithID(qint64 id, const QString &title, const QString &type)
{
    return insert(QStringLiteral("INSERT OR REPLACE Into playlists (id, title, type) VALUES (?, ?, ?)"),
                  {id, title, type});
}

QFuture<Result<bool>> SQLiteDbProvider::isPlaylistExist(qint64 playlistId)
{
    return query(QStringLiteral("SELECT id FROM playlists WHERE id = ? LIMIT 1"), {playlistId}).then(anyRow);
}

QFuture<Result<QList<Playlists>>> SQLiteDbProvider::getAllPlaylists()
{
    return query(MediaRows::selectSql(kPlaylists, Playlists::columns(), QStringLiteral("ORDER BY id ASC")))
        .then([](const Result<DbRows> &rows) -> Result<QList<Playlists>> {
            if (!rows)
                return rows.error();
            QList<Playlists> out;
            out.reserve(rows->size());
            for (const DbRow &row : *rows) {
                // As in mediaList, one unreadable row fails the whole result.
                Result<Playlists> p = Playlists::fromMap(row);
                if (!p)
                    return p.error();
                out.append(std::move(*p));
            }
            return out;
        });
}

// The statement names only the playlists table; the entries have their own in
// deletePlaylistsMedia.
QFuture<Result<int>> SQLiteDbProvider::deletePlaylist(qint64 playlistId)
{
    return execute(QStringLiteral("DELETE FROM playlists WHERE id = ?"), {playlistId});
}

// The playlist comes from the argument, so the same media object can be added to several. The
// table has no key for OR REPLACE to conflict with, so adding an item twice gives two rows;
// isMediaAddedToPlaylist is the way to check beforehand.
QFuture<Result<qint64>> SQLiteDbProvider::addMediaToPlaylists(const Media &media, qint64 playlistId)
{
    const DbStatement s = MediaRows::insertStatement(QStringLiteral("INSERT OR REPLACE"), kEntries,
                                                     MediaRows::playlistsColumns(),
                                                     MediaRows::playlistRow(media, playlistId));
    return insert(s.sql, s.binds);
}

// Removes every copy of the item in this playlist, and leaves other playlists as they are.
QFuture<Result<int>> SQLiteDbProvider::removeMediaFromPlaylist(const Media &media, qint64 playlistId)
{
    return execute(QStringLiteral("DELETE FROM media_playlists WHERE id = ? AND playlistId = ?"),
                   {media.id, playlistId});
}

QFuture<Result<bool>> SQLiteDbProvider::isMediaAddedToPlaylist(const Media &media, qint64 playlistId)
{
    return query(QStringLiteral("SELECT id FROM media_playlists WHERE id = ? AND playlistId = ? LIMIT 1"),
                 {media.id, playlistId})
        .then(anyRow);
}

QFuture<Result<QList<Media>>> SQLiteDbProvider::getAllPlaylistsMedia(qint64 playlistId)
{
    // Rows of a table without a key come back in insertion order by rowid.
    return query(MediaRows::selectSql(kEntries, MediaRows::playlistsColumns(),
                                      QStringLiteral("WHERE playlistId = ? ORDER BY rowid ASC")),
                 {playlistId})
        .then(mediaList);
}

QFuture<Result<int>> SQLiteDbProvider::getPlaylistsMediaCount(qint64 playlistId)
{
    // The alias n lets the count be read by name. Copies of an item count separately, and a
    // playlist without entries yields one row holding 0.
    return query(QStringLiteral("SELECT COUNT(*) AS n FROM media_playlists WHERE playlistId = ?"), {playlistId})
        .then([](const Result<DbRows> &rows) -> Result<int> {
            if (!rows)
                return rows.error();
            return rows->isEmpty() ? 0 : rows->first().value(QStringLiteral("n")).toInt();
        });
}

QFuture<Result<QString>> SQLiteDbProvider::getPlayListFirstMediaThumbnail(qint64 playlistId)
{
    // Sorted like getAllPlaylistsMedia, so the cover belongs to the entry shown first and changes
    // when the entries are reordered.
    return query(QStringLiteral("SELECT coverPhoto FROM media_playlists WHERE playlistId = ? ORDER BY rowid ASC "
                                "LIMIT 1"),
                 {playlistId})
        .then([](const Result<DbRows> &rows) -> Result<QString> {
            if (!rows)
                return rows.error();
            // A playlist without entries is an ordinary case and gives an empty text, not an
            // error.
            if (rows->isEmpty())
                return QStringLiteral("");
            return rows->first().value(QStringLiteral("coverPhoto")).toString();
        });
}

QFuture<Result<int>> SQLiteDbProvider::deletePlaylistsMedia(qint64 playlistId)
{
    return execute(QStringLiteral("DELETE FROM media_playlists WHERE playlistId = ?"), {playlistId});
}

// Rewrites a playlist's contents and order in one transaction: a failure part-way keeps the old
// entries. An empty list leaves the playlist empty. The lambda holds its own copy of entries
// because it runs after this call has returned.
QFuture<Result<Done>> SQLiteDbProvider::replacePlaylistMedia(qint64 playlistId, const QList<Media> &entries)
{
    // The rows are built on the worker: a long playlist costs the UI thread nothing.
    return transaction(std::function<QList<DbStatement>()>([playlistId, entries] {
        QList<DbStatement> statements;
        // One more than the entries, for the leading delete: three entries make four statements.
        statements.reserve(entries.size() + 1);
        statements.append({QStringLiteral("DELETE FROM media_playlists WHERE playlistId = ?"), {playlistId}});
        // One shared text for every row: the transaction prepares it once and never rehashes it.
        const QString insert = MediaRows::insertStatement(QStringLiteral("INSERT OR REPLACE"), kEntries,
                                                          MediaRows::playlistsColumns(), {})
                                   .sql;
        // List order becomes rowid order, which is how the entries are read back. The values of
        // playlistRow must match playlistsColumns, from which the shared text was built.
        for (const Media &m : entries)
            statements.append({insert, MediaRows::playlistRow(m, playlistId)});
        return statements;
    }));
}

QFuture<Result<QJsonArray>> SQLiteDbProvider::getAllMediaBookmarksMap()
{
    // Selects just what itemEntry reads. The link is taken from streamUrl for every bookmark,
    // without the choice made for playlist entries.
    return query(QStringLiteral("SELECT id, http, streamUrl, lyrics, chord FROM bookmarks ORDER BY id ASC"))
        .then([](const Result<DbRows> &rows) -> Result<QJsonArray> {
            if (!rows)
                return rows.error();
            QJsonArray out;
            for (const DbRow &row : *rows)
                out.append(itemEntry(row, QStringLiteral("streamUrl")));
            return out;
        });
}

// Used twice: as the backup's "playlistmedia" text and, during a restore, to learn which entries
// the device already has. The rowid order carries each playlist's order into the backup.
QFuture<Result<QJsonArray>> SQLiteDbProvider::getAllMediaPlaylistsFiles()
{
    return query(QStringLiteral("SELECT id, playlistId, http, streamUrl, downloadUrl, lyrics, chord "
                                "FROM media_playlists ORDER BY rowid ASC"))
        .then([](const Result<DbRows> &rows) -> Result<QJsonArray> {
            if (!rows)
                return rows.error();
            QJsonArray out;
            for (const DbRow &row : *rows) {
                // The flag decides which column supplies the link: true sends streamUrl, false
                // sends downloadUrl. A value that cannot be decoded fails the whole export, since
                // either choice could send the wrong link.
                const Result<bool> http = decodeFlag(row.value(QStringLiteral("http")));
                if (!http)
                    return Error{QStringLiteral("http: ") + http.error().message};
                // A downloaded entry's streamUrl is a local file name; the backup keeps where it came from.
                QJsonObject o = itemEntry(row, *http ? QStringLiteral("streamUrl") : QStringLiteral("downloadUrl"));
                // The key is all lower case, unlike the column. The restore code looks it up in
                // this spelling and rejects an entry without it.
                o.insert(QStringLiteral("playlistid"), raw(row, QStringLiteral("playlistId")));
                out.append(o);
            }
            return out;
        });
}

// Renames columns for the server: id goes out as "playlistid" and title as "name". The first
// matches the key in the entries, which ties them to their playlist.
QFuture<Result<QJsonArray>> SQLiteDbProvider::getAllPlaylistsMap()
{
    return query(QStringLiteral("SELECT id, type, title FROM playlists ORDER BY id ASC"))
        .then([](const Result<DbRows> &rows) -> Result<QJsonArray> {
            if (!rows)
                return rows.error();
            QJsonArray out;
            for (const DbRow &row : *rows)
                out.append(QJsonObject{{QStringLiteral("playlistid"), raw(row, QStringLiteral("id"))},
                                       {QStringLiteral("type"), raw(row, QStringLiteral("type"))},
                                       {QStringLiteral("name"), raw(row, QStringLiteral("title"))}});
            return out;
        });
}
