/*
 * Gives the QML engine network managers that share one cache folder on disk, and registers the
 * picture providers that go with it. install() ties the parts together: the engine and the "cover"
 * provider both get their managers from create(), whose GET requests prefer a cached copy, however
 * old, to the network.
 */
#include "api/ImageCache.h"

#include "api/CoverImageProvider.h"
#include "shell/PictureStore.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QStandardPaths>

namespace {

class CachingAccessManager : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    // Only GETs are changed, on a copy because the request passed in is const; other operations go
    // through as they came.
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &original, QIODevice *data) override
    {
        if (op != GetOperation)
            return QNetworkAccessManager::createRequest(op, original, data);
        QNetworkRequest request(original);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, true);
        return QNetworkAccessManager::createRequest(op, request, data);
    }
};

} // namespace

ImageCacheFactory::ImageCacheFactory(QString directory) : m_directory(std::move(directory))
{
    if (m_directory.isEmpty())
        m_directory = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images");
}

QNetworkAccessManager *ImageCacheFactory::create(QObject *parent)
{
    // Called on several threads: each manager gets its own cache object over
    // the same folder.
    auto *nam = new CachingAccessManager(parent);
    // Owned by the manager, so both go together.
    auto *cache = new QNetworkDiskCache(nam);
    cache->setCacheDirectory(m_directory);
    cache->setMaximumCacheSize(maximumBytes);
    nam->setCache(cache);
    return nam;
}

void ImageCacheFactory::install(QQmlEngine &engine, ImageCacheFactory &factory)
{
    engine.setNetworkAccessManagerFactory(&factory);
    // The engine takes ownership of the providers but not of the factory, to which this one keeps
    // a pointer.
    engine.addImageProvider(QStringLiteral("cover"), new CoverImageProvider(&factory));
    // Beside the disk cache's own files, which it alone counts and expires.
    PictureStore::setDirectory(factory.directory() + QStringLiteral("/shown"));
    engine.addImageProvider(QStringLiteral("stored"), new StoredPictureProvider);
}

