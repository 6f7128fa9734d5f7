#pragma once

#include <QQmlNetworkAccessManagerFactory>
#include <QQuickAsyncImageProvider>
#include <QString>

class QQmlEngine;

// Network access for the QML engine with a disk cache, so covers and
// thumbnails load once and then come from disk. Remote images are taken from
// the cache whenever they are there: a picture's address changes when the
// picture does.
class ImageCacheFactory : public QQmlNetworkAccessManagerFactory
{
public:
    // `directory` empty: "<cache>/images".
    explicit ImageCacheFactory(QString directory = {});
    QNetworkAccessManager *create(QObject *parent) override;

    QString directory() const { return m_directory; }
    static constexpr qint64 maximumBytes = 200LL * 1024 * 1024;

    // Installs the factory and the "cover" image provider on the engine. The
    // factory must outlive the engine.
    static void install(QQmlEngine &engine, ImageCacheFactory &factory);

private:
    QString m_directory;
};

// Remote pictures for QML as "image://cover/<base64 of the address>": fetched
// through the disk cache and decoded off the UI thread. Qt's own loading of
// network images mixes pictures up when loads are cancelled while others run
// (delegates leaving a list mid-load); each request here owns its reply.
class CoverImageProvider : public QQuickAsyncImageProvider
{
public:
    explicit CoverImageProvider(ImageCacheFactory *factory);
    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

    // The address an image id stands for.
    static QUrl addressOf(const QString &id);

private:
    ImageCacheFactory *m_factory;
};
