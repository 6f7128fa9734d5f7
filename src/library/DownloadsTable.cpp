// The statements of the downloads table.
#include "library/SQLiteDbProvider.h"

#include "api/Media.h"
#include "library/Downloads.h"
#include "library/MediaRows.h"

#include <QFuture>

namespace {
// Only the statements built by MediaRows take the name from here; the hand-written ones below
// spell out `downloads`, so a rename must touch both.
const QString table = QStringLiteral("downloads");
}

// One row that fromMap cannot convert makes the whole call answer with that row's error, so a
// caller gets the full list or none of it.
QFuture<Result<QList<Downloads>>> SQLiteDbProvider::getAllDownloads()
{
    return query(MediaRows::selectSql(table, MediaRows::downloadsColumns(), QStringLiteral("ORDER BY timeStamp Desc")))
        .then([](const Result<DbRows> &rows) -> Result<QList<Downloads>> {
            if (!rows)
                return rows.error();
            QList<Downloads> out;
            out.reserve(rows->size());
            for (const DbRow &row : *rows) {
                Result<Downloads> d = Downloads::fromMap(row);
                if (!d)
                    return d.error();
                out.append(*d);
            }
            return out;
        });
}

// OR IGNORE leaves a row that breaks a uniqueness rule as it stands and raises no SQL error for
// it; replaceDownloadItem is the one that overwrites.
QFuture<Result<qint64>> SQLiteDbProvider::addNewDownloadItem(const Downloads &entry)
{
    const DbStatement s = MediaRows::insertStatement(QStringLiteral("INSERT OR IGNORE"), table,
                                                     MediaRows::downloadsColumns(),
                                                     MediaRows::valuesOf(entry, MediaRows::downloadsColumns()));
    return insert(s.sql, s.binds);
}

// OR REPLACE deletes the row in conflict and inserts a new one, so nothing of the old row is kept
// or merged.
QFuture<Result<qint64>> SQLiteDbProvider::replaceDownloadItem(const Downloads &entry)
{
    const DbStatement s = MediaRows::insertStatement(QStringLiteral("INSERT OR REPLACE"), table,
                                                     MediaRows::downloadsColumns(),
                                                     MediaRows::valuesOf(entry, MediaRows::downloadsColumns()));
    return insert(s.sql, s.binds);
}

QFuture<Result<int>> SQLiteDbProvider::deleteDownloadMedia(qint64 id)
{
    return execute(QStringLiteral("DELETE FROM downloads WHERE id = ?"), {id});
}

// An empty answer means false, while a failed query stays an error, so "not listed" and "could not
// look" remain distinct.
QFuture<Result<bool>> SQLiteDbProvider::isMediainDownloads(qint64 id)
{
    return query(QStringLiteral("SELECT id FROM downloads WHERE id = ?"), {id})
        .then([](const Result<DbRows> &rows) -> Result<bool> {
            if (!rows)
                return rows.error();
            return !rows->isEmpty();
        });
}

// Writes the toMap3 values of `media` into each playlist row whose streamUrl equals `address`;
// rows are matched by address and not by media id.
QFuture<Result<int>> SQLiteDbProvider::updateAllPlaylistMedia(const Media &media, const QString &address)
{
    const QVariantMap values = MediaRows::toMap3(media);
    QStringList sets;
    QVariantList binds;
    // Names and values are collected in the same pass because the placeholders are positional:
    // keys a and b give "a = ?, b = ?" with binds [a's value, b's value].
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        sets << it.key() + QStringLiteral(" = ?");
        binds << it.value();
    }
    // The WHERE placeholder comes last in the statement, so its value must be the last bind.
    binds << address;
    return execute(QStringLiteral("UPDATE media_playlists SET ") + sets.join(u", ") +
                       QStringLiteral(" WHERE streamUrl = ?"),
                   binds);
}

// Newest first, like getAllDownloads, but without building Downloads objects: five columns are
// read and handed over under other key names, `id` as `media` for instance.
QFuture<Result<QList<QVariantMap>>> SQLiteDbProvider::getAllDownloadsMap()
{
    return query(QStringLiteral("SELECT id, http, downloadUrl, lyrics, chord FROM downloads ORDER BY timeStamp Desc"))
        .then([](const Result<DbRows> &rows) -> Result<QList<QVariantMap>> {
            if (!rows)
                return rows.error();
            QList<QVariantMap> out;
            out.reserve(rows->size());
            for (const DbRow &row : *rows) {
                out.append(QVariantMap{{QStringLiteral("media"), row.value(QStringLiteral("id"))},
                                       {QStringLiteral("itmhttp"), row.value(QStringLiteral("http"))},
                                       {QStringLiteral("itmlink"), row.value(QStringLiteral("downloadUrl"))},
                                       {QStringLiteral("itmlyrics"), row.value(QStringLiteral("lyrics"))},
                                       {QStringLiteral("itmchord"), row.value(QStringLiteral("chord"))}});
            }
            return out;
        });
}
