#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class ModelRegistry;
namespace QCoro {
template <typename T>
class Task;
}

// The add-to-playlist screen ("/addplaylists"): new playlists for the item's
// kind, and a tap on a playlist that adds the item to it or, when it is
// there, removes every copy; a short notice follows and the screen closes.
class AddPlaylistScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The media record to add (the route's argument).
    Q_PROPERTY(QVariant media READ media WRITE setMedia NOTIFY mediaChanged)
public:
    explicit AddPlaylistScreenState(QObject *parent = nullptr);
    explicit AddPlaylistScreenState(ModelRegistry *registry, QObject *parent = nullptr);

    QVariant media() const { return m_media; }
    void setMedia(const QVariant &media);

    // False (and nothing done) for an empty title; taken as typed otherwise.
    Q_INVOKABLE bool createPlaylist(const QString &title);
    // `ticked`: what the row's box shows.
    Q_INVOKABLE void toggle(qint64 playlistId, bool ticked);
    QCoro::Task<void> toggleNow(qint64 playlistId, bool ticked);

Q_SIGNALS:
    void mediaChanged();

private:
    ModelRegistry *m_registry;
    QVariant m_media;
};
