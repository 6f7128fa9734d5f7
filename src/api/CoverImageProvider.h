#pragma once

#include <QImage>
#include <QQuickAsyncImageProvider>
#include <QQuickImageProvider>
#include <QString>

class ImageCacheFactory;
class QIODevice;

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
    // "image://cover/r<pixels>,<base64>" asks for the picture with rounded corners, made once
    // where it is decoded rather than by a mask over it each frame.
    static int radiusOf(const QString &id);
    // The picture cropped to `size` (covering it, centred) with corners of `radius` pixels.
    static QImage rounded(const QImage &picture, QSize size, int radius);
    // "image://cover/b<pixels>,<base64>": blurred once (about a Gaussian of that deviation at `size`),
    // returned smaller than `size` for the view to scale up.
    static int blurOf(const QString &id);
    static QImage blurred(const QImage &picture, QSize size, int deviation);
    // The id CachedImage gives the picture at `address` with corners of `radiusPixels`.
    static QString roundedId(const QString &address, int radiusPixels);

    // The picture in `data` as `id` asks for it at `requestedSize`: decoded no larger than
    // needed to cover that size, rounded or blurred, and kept in the PictureStore. A null
    // image, with `error` set, when it does not decode.
    static QImage prepare(QIODevice *data, const QString &id, QSize requestedSize, QString *error);

private:
    ImageCacheFactory *m_factory;
};

// "image://stored/<cover id>": the cover as the "cover" provider last made it at this
// size, from the PictureStore, read where it is asked for. Screens ask for it only
// where PictureStore.has() says it is there; with Image.asynchronous off (the main
// window's first strips) a picture already seen is in the first frame of its item.
class StoredPictureProvider : public QQuickImageProvider
{
public:
    StoredPictureProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};
