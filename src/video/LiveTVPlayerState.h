/*
 * Holds the state of a live broadcast screen for QML: the current entry and the others to choose
 * from. Both properties share one change signal, as choosing an entry replaces them together.
 */
#pragma once

#include "api/LiveStreams.h"
#include "video/VideoScreenState.h"

#include <QList>

// The live player ("/livetvplayer"): the broadcast on screen and the others.
class LiveTVPlayerState : public VideoScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant currentStream READ currentStreamForQml NOTIFY currentChanged)
    Q_PROPERTY(QVariantList relatedItems READ relatedItemsForQml NOTIFY currentChanged)

public:
    explicit LiveTVPlayerState(QObject *parent = nullptr);

    const LiveStreams &currentStream() const { return m_current; }
    const QList<LiveStreams> &relatedItems() const { return m_relatedItems; }

    // `row` counts within relatedItems as it is at the time of the call; a row outside it is
    // ignored.
    Q_INVOKABLE void playVideoItem(int row);

    // "output" for "m3u8" and "rtmp", "youtube", or "none".
    static QString videoAreaFor(const QString &type);

protected:
    bool liveEntries() const override { return true; }
    void readArguments(const QVariant &item, const QVariantList &list) override;

private:
    void show(const LiveStreams &entry);
    QVariant currentStreamForQml() const { return QVariant::fromValue(m_current); }
    QVariantList relatedItemsForQml() const;

    // The full list from the route, current entry included; m_relatedItems is derived from it at
    // every change.
    QList<LiveStreams> m_routeList;
    LiveStreams m_current;
    QList<LiveStreams> m_relatedItems;
};
