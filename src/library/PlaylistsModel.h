#pragma once

#include "library/LoadOrder.h"
#include "library/Playlists.h"
#include "shell/ModelRegistry.h"
#include "shell/Result.h"

#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

struct Media;
class QQmlEngine;
class QJSEngine;
namespace QCoro {
template <typename T>
class Task;
}

// The user's local playlists (ascending id) and every change to them and to
// their entries. Each change waits for its statements, then reloads the list.
// A database failure is logged and handed back as the operation's result; the
// list then keeps what it had.
class PlaylistsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList playlists READ playlistsForQml NOTIFY playlistsChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // Moves on every reload, even when the list itself did not change (an
    // entry was added or removed): per-playlist counts and covers follow it.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
public:
    explicit PlaylistsModel(const Services &services, QObject *parent = nullptr);
    ~PlaylistsModel() override;
    static PlaylistsModel *create(QQmlEngine *, QJSEngine *) { return qmlSharedModel<PlaylistsModel>(); }

    const QList<Playlists> &list() const { return m_list; }
    QVariantList playlistsForQml() const;
    int count() const { return int(m_list.size()); }
    int revision() const { return m_revision; }

    QCoro::Task<Result<Done>> getPlaylists();
    QCoro::Task<Result<Done>> createPlaylist(QString title, QString type);
    QCoro::Task<Result<Done>> addMediaToPlaylist(Media media, qint64 playlistId);
    // Every copy of the item; an open playlist screen hears of it.
    QCoro::Task<Result<Done>> deleteMediaFromPlaylist(Media media, qint64 playlistId);
    // The playlist row goes first, then its entries.
    QCoro::Task<Result<Done>> deletePlaylists(qint64 playlistId);
    // The playlist stays, empty.
    QCoro::Task<Result<Done>> deletePlaylistsMediaList(qint64 playlistId);
    // Stores `entries` as the playlist's order, all or nothing.
    QCoro::Task<Result<Done>> reOrderPlaylist(qint64 playlistId, QList<Media> entries);
    QCoro::Task<Result<bool>> isMediaAddedToPlaylist(Media media, qint64 playlistId);
    QCoro::Task<Result<QList<Media>>> getPlaylistsMedia(qint64 playlistId);
    QCoro::Task<Result<int>> getPlaylistMediaCount(qint64 playlistId);
    QCoro::Task<Result<QString>> getPlayListFirstMediaThumbnail(qint64 playlistId);

    // For screens: the same operations, started and left to finish.
    Q_INVOKABLE void create(const QString &title, const QString &type);
    Q_INVOKABLE void add(const Media &media, qint64 playlistId);
    Q_INVOKABLE void remove(const Media &media, qint64 playlistId);
    Q_INVOKABLE void clear(qint64 playlistId);

Q_SIGNALS:
    void playlistsChanged();
    void countChanged();
    void revisionChanged();

private:
    QCoro::Task<Result<Done>> reloadAfter(Result<Done> change, const char *what);

    Services m_services;
    QList<Playlists> m_list;
    int m_revision = 0;
    LoadOrder m_loads;
};
