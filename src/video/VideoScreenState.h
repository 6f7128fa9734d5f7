#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "video/VideoOutput.h"

// What the two video screens share: the video controller of the entry on
// screen, the surface it draws into, and which kind of video area shows.
// Switching entries pauses the old controller before the new one starts.
class VideoScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the video screens")
    Q_PROPERTY(VideoOutput *output READ output NOTIFY outputChanged)
    Q_PROPERTY(QObject *surface READ surface WRITE setSurface NOTIFY surfaceChanged)
    // "output", "youtube", "unsupported" or "none".
    Q_PROPERTY(QString videoArea READ videoArea NOTIFY currentChanged)
    // The YouTube video id (or full address, passed on unchanged) of a YouTube entry.
    Q_PROPERTY(QString youtubeId READ youtubeId NOTIFY currentChanged)
    // Where a browser shows that YouTube video.
    Q_PROPERTY(QUrl youtubeUrl READ youtubeUrl NOTIFY currentChanged)
    // The page the embedded player loads for it (below the deployment's embed address).
    Q_PROPERTY(QUrl youtubeEmbedUrl READ youtubeEmbedUrl NOTIFY currentChanged)
    // A YouTube entry with a page to load, in a process where the web engine can run;
    // otherwise the browser is the way to watch it.
    Q_PROPERTY(bool youtubeEmbeddable READ youtubeEmbeddable NOTIFY currentChanged)
    // The route's ScreenArguements; set once by the screen.
    Q_PROPERTY(QVariant arguments READ arguments WRITE setArguments NOTIFY currentChanged)

public:
    using OutputFactory = std::function<VideoOutput *(QObject *parent)>;
    // Tests hand in a fake; empty means the Qt Multimedia output.
    static void setOutputFactory(OutputFactory factory);

    explicit VideoScreenState(QObject *parent = nullptr);
    ~VideoScreenState() override;

    VideoOutput *output() const { return m_output; }
    QObject *surface() const { return m_surface; }
    void setSurface(QObject *surface);
    QString videoArea() const { return m_videoArea; }
    QString youtubeId() const { return m_youtubeId; }
    QUrl youtubeUrl() const { return youtubeWatchUrl(m_youtubeId); }
    // A full address is kept as it is; an id goes into YouTube's watch address.
    static QUrl youtubeWatchUrl(const QString &idOrAddress);
    QUrl youtubeEmbedUrl() const;
    bool youtubeEmbeddable() const;
    QVariant arguments() const { return m_arguments; }
    void setArguments(const QVariant &arguments);

    // Pauses the controller on screen (for instance when the screen is covered),
    // or asks the YouTube player to pause.
    Q_INVOKABLE void pauseVideo();

Q_SIGNALS:
    // The YouTube player on screen must pause: before a change of entry, or on pauseVideo().
    void pauseRequested();
    void outputChanged();
    void surfaceChanged();
    void currentChanged();

protected:
    virtual void readArguments(const QVariant &item, const QVariantList &list) = 0;
    // Live broadcasts tell the embedded player so.
    virtual bool liveEntries() const { return false; }
    // Pauses the old controller and, for an output entry, starts a new one on `source`.
    void showEntry(const QString &videoArea, const QUrl &source, const QString &youtubeId);
    void keepScreenAwake();

private:
    QVariant m_arguments;
    QPointer<VideoOutput> m_output;
    QPointer<QObject> m_surface;
    QString m_videoArea = QStringLiteral("none");
    QString m_youtubeId;
    QUrl m_embedBase;
};
