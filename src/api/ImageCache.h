#pragma once

#include <QQmlNetworkAccessManagerFactory>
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
