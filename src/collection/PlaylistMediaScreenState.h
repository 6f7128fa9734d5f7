#pragma once

#include "library/Playlists.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class ModelRegistry;
class PlaylistEntriesModel;
struct Media;
namespace QCoro {
template <typename T>
class Task;
}

// The screen of one playlist ("/playlistsmedia"): its entries, their count,
// the cover, reordering (drag or keys) stored as one transaction, and
// "Play All". The entries are read again when an item is removed from any
// playlist and when a download started from this playlist finishes.
class PlaylistMediaScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // A `playlists` record (the route's argument).
    Q_PROPERTY(QVariant playlist READ playlistForQml WRITE setPlaylist NOTIFY playlistChanged)
    Q_PROPERTY(double playlistId READ playlistIdForQml NOTIFY playlistChanged)
    Q_PROPERTY(QString title READ title NOTIFY playlistChanged)
    Q_PROPERTY(PlaylistEntriesModel *entries READ entries CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The first entry's cover; an emptied playlist keeps the one it had.
    Q_PROPERTY(QString cover READ cover NOTIFY coverChanged)
    Q_PROPERTY(int loads READ loads NOTIFY loaded)
    // The row being dragged, or -1.
    Q_PROPERTY(int dragRow READ dragRow WRITE setDragRow NOTIFY dragRowChanged)
public:
    explicit PlaylistMediaScreenState(QObject *parent = nullptr);
    explicit PlaylistMediaScreenState(ModelRegistry *registry, QObject *parent = nullptr);
    ~PlaylistMediaScreenState() override;

    QVariant playlistForQml() const;
    void setPlaylist(const QVariant &playlist);
    void setPlaylist(const Playlists &playlist);
    qint64 playlistId() const { return m_playlist.id; }
    double playlistIdForQml() const { return double(m_playlist.id); }
    int dragRow() const { return m_dragRow; }
    void setDragRow(int row);
    QString title() const { return m_playlist.title; }
    PlaylistEntriesModel *entries() const { return m_entries; }
    int count() const { return m_count; }
    QString cover() const { return m_cover; }
    int loads() const { return m_loads; }

    QCoro::Task<void> load();
    Q_INVOKABLE void reload();

    // A drop: the entry dragged from `oldIndex` to the gap before `newIndex`
    // (both counted before the move) lands at newIndex - 1 when moving down,
    // else at newIndex; the new order is stored.
    Q_INVOKABLE void onReorder(int oldIndex, int newIndex);
    // During a drag the row follows the pointer; the order is stored at the end.
    Q_INVOKABLE void dragMove(int from, int to);
    Q_INVOKABLE void commitOrder();
    // Keyboard: one step up or down; the order is stored. Returns the entry's new row.
    Q_INVOKABLE int moveUp(int row);
    Q_INVOKABLE int moveDown(int row);

    // Plays the first entry over the entries of its type (or opens it as a video).
    Q_INVOKABLE void playAll();
    Q_INVOKABLE void openEntry(int row);

Q_SIGNALS:
    void playlistChanged();
    void countChanged();
    void coverChanged();
    void loaded();
    void dragRowChanged();
    // The order was stored (or could not be).
    void orderStored(bool ok);

private:
    QCoro::Task<void> store();

    ModelRegistry *m_registry;
    Playlists m_playlist;
    PlaylistEntriesModel *m_entries;
    int m_count = 0;
    QString m_cover;
    int m_loads = 0;
    int m_generation = 0;
    int m_dragRow = -1;
};
