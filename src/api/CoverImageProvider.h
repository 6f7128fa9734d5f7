#pragma once

#include <QQuickAsyncImageProvider>
#include <QString>

class ImageCacheFactory;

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
