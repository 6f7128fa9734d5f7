#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class ModelRegistry;

// What one playlist row shows besides its title: the entry count, the cover
// of the oldest entry and, given an item, whether the item is in it. Each is
// read from the library when the playlist is set and again whenever the
// playlists change; answers for an earlier state are dropped.
class PlaylistSummary : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // A number in QML (ids stay well inside its exact range).
    Q_PROPERTY(double playlistId READ playlistIdForQml WRITE setPlaylistIdForQml NOTIFY playlistIdChanged)
    // A media record; unset means membership is not asked for.
    Q_PROPERTY(QVariant media READ media WRITE setMedia NOTIFY mediaChanged)
    // 0 while the count is being read.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // "N item(s)", or "0 item" when the count could not be read.
    Q_PROPERTY(QString countText READ countText NOTIFY countTextChanged)
    // Empty while being read and for a playlist without entries.
    Q_PROPERTY(QString thumbnail READ thumbnail NOTIFY thumbnailChanged)
    // False while pending.
    Q_PROPERTY(bool added READ added NOTIFY addedChanged)
public:
    explicit PlaylistSummary(QObject *parent = nullptr);
    explicit PlaylistSummary(ModelRegistry *registry, QObject *parent = nullptr);

    qint64 playlistId() const { return m_playlistId; }
    void setPlaylistId(qint64 id);
    double playlistIdForQml() const { return double(m_playlistId); }
    void setPlaylistIdForQml(double id) { setPlaylistId(qint64(id)); }
    QVariant media() const { return m_media; }
    void setMedia(const QVariant &media);
    int count() const { return m_count; }
    QString countText() const;
    QString thumbnail() const { return m_thumbnail; }
    bool added() const { return m_added; }

    // Reads everything again (the model's changes call it).
    Q_INVOKABLE void reload();

Q_SIGNALS:
    void playlistIdChanged();
    void mediaChanged();
    void countChanged();
    void countTextChanged();
    void thumbnailChanged();
    void addedChanged();
    // All answers of the latest reload are in.
    void loaded();

private:
    void load(int generation);
    void setCount(int count, bool failed);

    ModelRegistry *m_registry;
    qint64 m_playlistId = -1;
    QVariant m_media;
    int m_count = 0;
    bool m_countFailed = false;
    QString m_thumbnail;
    bool m_added = false;
    int m_generation = 0;
};
