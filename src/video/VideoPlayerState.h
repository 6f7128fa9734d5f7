#pragma once

#include "api/Media.h"
#include "video/VideoScreenState.h"

#include <QList>

// The media video player ("/videoplayer"): the item on screen, the related
// items (the route's list without it, in route order), the description panel.
class VideoPlayerState : public VideoScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant currentVideo READ currentVideoForQml NOTIFY currentChanged)
    Q_PROPERTY(QVariantList relatedItems READ relatedItemsForQml NOTIFY currentChanged)
    Q_PROPERTY(bool descriptionOpen READ descriptionOpen NOTIFY descriptionOpenChanged)

public:
    explicit VideoPlayerState(QObject *parent = nullptr);

    const Media &currentVideo() const { return m_currentVideo; }
    const QList<Media> &relatedItems() const { return m_relatedItems; }
    bool descriptionOpen() const { return m_descriptionOpen; }

    // Makes the related item at `row` current and plays it in place.
    Q_INVOKABLE void playVideoItem(int row);
    Q_INVOKABLE void togglePanel1();

    // "output", "youtube" or "unsupported" for a videoType.
    static QString videoAreaFor(const QString &videoType);
    // The address to play: the stream address of a catalogue item, or for a
    // downloaded one its file inside `localFolder` (nothing outside it).
    static QUrl sourceFor(const Media &item, const QString &localFolder);
    // "<documents>/tonvela", where downloads are kept.
    static QString defaultLocalFolder();
    void setLocalFolder(const QString &folder) { m_localFolder = folder; }

Q_SIGNALS:
    void descriptionOpenChanged();

protected:
    void readArguments(const QVariant &item, const QVariantList &list) override;

private:
    void show(const Media &entry);
    QVariant currentVideoForQml() const { return QVariant::fromValue(m_currentVideo); }
    QVariantList relatedItemsForQml() const;

    QList<Media> m_routeList;
    Media m_currentVideo;
    QList<Media> m_relatedItems;
    bool m_descriptionOpen = false;
    QString m_localFolder;
};
