#pragma once

#include "shell/Result.h"
#include "shell/UserStore.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <optional>

struct sqlite3;
struct Downloads;
struct Media;
struct Playlists;
class QJsonArray;

using DbRow = QVariantMap;
using DbRows = QList<QVariantMap>;

struct DbStatement
{
    QString sql;
    QVariantList binds;
};

// The one handle on the local library file. Every statement runs on one
// worker thread, strictly in the order issued; results come back as futures
// that the UI thread awaits. Values are always bound, never spliced into SQL.
class QThread;

class SQLiteDbProvider : public QObject, public UserStore
{
    Q_OBJECT
public:
    explicit SQLiteDbProvider(const QString &filePath = defaultFilePath(), QObject *parent = nullptr);
    ~SQLiteDbProvider() override;

    // "<documents>/.tonvela/tonvela_database.db".
    static QString defaultFilePath();
    QString filePath() const { return m_filePath; }

    // Opens the file on first use; every later call shares that one opening.
    QFuture<Result<Done>> database();

    QFuture<Result<DbRows>> query(const QString &sql, const QVariantList &binds = {});
    // Returns the id of the last inserted row.
    QFuture<Result<qint64>> insert(const QString &sql, const QVariantList &binds = {});
    // Returns the number of rows changed.
    QFuture<Result<int>> execute(const QString &sql, const QVariantList &binds = {});
    // All or nothing.
    QFuture<Result<Done>> transaction(const QList<DbStatement> &statements);
    // The same, with the statements built on the worker (long lists keep the UI thread free).
    QFuture<Result<Done>> transaction(std::function<QList<DbStatement>()> build);

    QFuture<Result<qint64>> insertUser(const Userdata &user) override;
    QFuture<Result<std::optional<Userdata>>> getUserData() override;
    void deleteUserData() override;

    // downloads (DownloadsTable.cpp)
    // Every row, newest first.
    QFuture<Result<QList<Downloads>>> getAllDownloads();
    // Insert or ignore: an existing row for the same id is left as it is.
    QFuture<Result<qint64>> addNewDownloadItem(const Downloads &entry);
    // Insert or replace: a finished download always describes its item's row.
    QFuture<Result<qint64>> replaceDownloadItem(const Downloads &entry);
    // Issued only: callers need not wait; later statements see the deletion.
    QFuture<Result<int>> deleteDownloadMedia(qint64 id);
    QFuture<Result<bool>> isMediainDownloads(qint64 id);
    // Playlist entries that pointed at `address` now describe the downloaded file.
    QFuture<Result<int>> updateAllPlaylistMedia(const Media &media, const QString &address);
    // The backup projection: "media", "itmhttp", "itmlink", "itmlyrics", "itmchord".
    QFuture<Result<QList<QVariantMap>>> getAllDownloadsMap();
    // end downloads

    // --- bookmarks, playlists and playlist entries (LibraryTables.cpp)
    // Deletions return the number of rows removed; callers may leave them unawaited.
    QFuture<Result<qint64>> bookmarkMedia(const Media &media);
    QFuture<Result<bool>> isMediaBookmarked(const Media &media);
    QFuture<Result<QList<Media>>> getAllMediaBookmarks();
    QFuture<Result<int>> deleteBookmarkedMedia(qint64 mediaId);
    // The new playlist's id.
    QFuture<Result<qint64>> newPlaylist(const QString &title, const QString &type);
    QFuture<Result<qint64>> newPlaylistwithID(qint64 id, const QString &title, const QString &type);
    QFuture<Result<bool>> isPlaylistExist(qint64 playlistId);
    QFuture<Result<QList<Playlists>>> getAllPlaylists();
    QFuture<Result<int>> deletePlaylist(qint64 playlistId);
    // Always adds a row: the same item may be in a playlist more than once.
    QFuture<Result<qint64>> addMediaToPlaylists(const Media &media, qint64 playlistId);
    // Every copy of the item in that playlist.
    QFuture<Result<int>> removeMediaFromPlaylist(const Media &media, qint64 playlistId);
    QFuture<Result<bool>> isMediaAddedToPlaylist(const Media &media, qint64 playlistId);
    // In insertion order, which is the playlist's order.
    QFuture<Result<QList<Media>>> getAllPlaylistsMedia(qint64 playlistId);
    QFuture<Result<int>> getPlaylistsMediaCount(qint64 playlistId);
    // The cover of the oldest entry, or the empty text.
    QFuture<Result<QString>> getPlayListFirstMediaThumbnail(qint64 playlistId);
    QFuture<Result<int>> deletePlaylistsMedia(qint64 playlistId);
    // A playlist's entries replaced by `entries`, in that order, in one transaction.
    QFuture<Result<Done>> replacePlaylistMedia(qint64 playlistId, const QList<Media> &entries);
    // What a backup sends: one object per row, raw stored values, NULL as JSON null.
    QFuture<Result<QJsonArray>> getAllMediaBookmarksMap();
    QFuture<Result<QJsonArray>> getAllMediaPlaylistsFiles();
    QFuture<Result<QJsonArray>> getAllPlaylistsMap();

    // How many times the file was opened (it must be once per run).
    int openCount() const { return m_openCount.load(); }

    // Boolean columns and server flags store 0 for true and 1 for false.
    static int encodeFlag(bool value) { return value ? 0 : 1; }
    static Result<bool> decodeFlag(const QVariant &stored);

Q_SIGNALS:
    // The file could not be opened or is not a database; delivered on the UI thread.
    void openFailed(const QString &message);

private:
    // Queues a job on the worker; the worker's event queue keeps issue order.
    template <typename R>
    QFuture<R> post(std::function<R()> job);
    template <typename R>
    QFuture<R> run(std::function<R(sqlite3 *)> job);
    Result<Done> ensureOpen();
    void closeHandle();

    QString m_filePath;
    QThread *m_thread;
    QObject *m_context; // lives on m_thread
    // Touched only on the worker thread.
    sqlite3 *m_db = nullptr;
    std::optional<Error> m_openError;
    std::atomic<int> m_openCount{0};
};
