/*
 * Downloads a picture, decodes it near the size it is wanted at, rounds or blurs it if asked, and
 * hands it to QML. The id steers the work: an optional prefix picks the shaping, and the rest is
 * the base64 of the address. requestImageResponse() starts a CoverResponse on the current thread's
 * network manager; when its reply finishes, done() gives the data to prepare(), which decodes,
 * shapes and stores the image. StoredPictureProvider asks the PictureStore for that result, under
 * the same id and requested size, without going to the network.
 */
#include "api/CoverImageProvider.h"

#include "api/ImageCache.h"
#include "shell/HeapTrim.h"
#include "shell/PictureStore.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThreadStorage>
#include <QTimer>

namespace {

// One picture: its own reply, decoded where the reply finishes (the image
// loading thread). It always ends with finished(), cancelled or not.
class CoverResponse : public QQuickImageResponse
{
public:
    CoverResponse(QNetworkAccessManager *nam, const QString &id, QSize requestedSize)
        : m_id(id), m_requestedSize(requestedSize)
    {
        const QUrl address = CoverImageProvider::addressOf(id);
        // Text without a scheme, such as "covers/1.jpg", is a valid URL but a relative one, so
        // validity alone is not enough.
        if (!nam || !address.isValid() || address.isRelative()) {
            m_error = QStringLiteral("invalid picture address");
            // Deferred to the event loop, because the caller can connect to finished() only once
            // the constructor has returned; emitted here, the signal would be missed.
            QTimer::singleShot(0, this, [this] { Q_EMIT finished(); });
            return;
        }
        m_reply = nam->get(QNetworkRequest(address));
        connect(m_reply, &QNetworkReply::finished, this, &CoverResponse::done);
    }

    ~CoverResponse() override
    {
        if (m_reply) {
            // abort() emits the reply's finished() at once, which would run done() on an object
            // being destroyed, so the connection is cut first. After done() the pointer is null
            // and this is skipped.
            m_reply->disconnect(this);
            m_reply->abort();
            m_reply->deleteLater();
        }
        // Decoding leaves freed blocks in the loading thread's heap.
        HeapTrim::requestSoon();
    }

    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override { return m_error; }
    // Aborting makes the reply finish with an error, so done() still runs and emits finished().
    // Once the reply is handled, or if none was started, there is nothing to abort.
    void cancel() override
    {
        if (m_reply)
            m_reply->abort();
    }

private:
    void done()
    {
        // Cleared first, so that a later cancel() or the destructor leaves this reply alone.
        // deleteLater() keeps it readable for prepare() below, and it must not be deleted inside
        // its own signal.
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            m_error = reply->errorString();
        } else {
            m_image = CoverImageProvider::prepare(reply, m_id, m_requestedSize, &m_error);
        }
        Q_EMIT finished();
    }

    QString m_id;
    QSize m_requestedSize;
    QPointer<QNetworkReply> m_reply;
    QImage m_image;
    QString m_error;
};


} // namespace

CoverImageProvider::CoverImageProvider(ImageCacheFactory *factory) : m_factory(factory) {}

QUrl CoverImageProvider::addressOf(const QString &id)
{
    // Without a comma indexOf() gives -1, so mid(0) keeps the whole id. "r12,aGk=" leaves "aGk=",
    // which decodes to "hi".
    return QUrl(QString::fromUtf8(QByteArray::fromBase64(id.mid(id.indexOf(u',') + 1).toLatin1())));
}

namespace {
// "<letter><pixels>,<base64>"; base64 has no comma.
int prefixValue(const QString &id, QChar letter)
{
    // The comma must leave room for the letter and at least one digit. "r12,aGk=" has it at 3, so
    // the two characters from 1 give 12; a missing, malformed or negative number gives 0, which
    // callers take as no shaping.
    const qsizetype comma = id.indexOf(u',');
    if (comma < 2 || id.at(0) != letter)
        return 0;
    bool ok = false;
    const int value = QStringView(id).mid(1, comma - 1).toInt(&ok);
    return ok ? qBound(0, value, 4096) : 0;
}

// One box blur pass over rows, then columns, `radius` pixels each way, edges clamped.
void boxBlur(QImage &image, int radius)
{
    const int w = image.width(), h = image.height();
    QList<QRgb> line;
    // Runs over `count` lines of `length` pixels, with `at` mapping line and position to a pixel,
    // so one body serves rows and columns. Each line is copied first because results overwrite the
    // pixels that later sums still need.
    auto pass = [&](int count, int length, auto at) {
        line.resize(length);
        for (int i = 0; i < count; ++i) {
            for (int j = 0; j < length; ++j)
                line[j] = *at(i, j);
            int sum[4] = {0, 0, 0, 0};
            auto add = [&](QRgb c, int sign) {
                sum[0] += sign * qRed(c);
                sum[1] += sign * qGreen(c);
                sum[2] += sign * qBlue(c);
                sum[3] += sign * qAlpha(c);
            };
            // The sum starts as the window around pixel 0 and then slides, so the cost per pixel
            // does not grow with the radius. With radius 1 and values 10, 20, 60 it starts at
            // 10+10+20=40, giving 13; dropping 10 and adding 60 makes 90, giving 30.
            for (int k = -radius; k <= radius; ++k)
                add(line[qBound(0, k, length - 1)], 1);
            const int n = 2 * radius + 1;
            for (int j = 0; j < length; ++j) {
                *at(i, j) = qRgba(sum[0] / n, sum[1] / n, sum[2] / n, sum[3] / n);
                add(line[qBound(0, j - radius, length - 1)], -1);
                add(line[qBound(0, j + radius + 1, length - 1)], 1);
            }
        }
    };
    pass(h, w, [&](int y, int x) { return reinterpret_cast<QRgb *>(image.scanLine(y)) + x; });
    pass(w, h, [&](int x, int y) { return reinterpret_cast<QRgb *>(image.scanLine(y)) + x; });
}
} // namespace

int CoverImageProvider::radiusOf(const QString &id)
{
    return prefixValue(id, u'r');
}

int CoverImageProvider::blurOf(const QString &id)
{
    return prefixValue(id, u'b');
}

QImage CoverImageProvider::blurred(const QImage &picture, QSize size, int deviation)
{
    if (picture.isNull() || deviation <= 0)
        return picture;
    if (!size.isValid() || size.isEmpty())
        size = picture.size();
    // Blurred small and drawn large: the view's smooth scaling finishes the blur, and the
    // picture costs a sixteenth of the memory. Three box passes approach a Gaussian.
    const int factor = qBound(1, deviation / 2, 8);
    // Integer division can reach 0 for a small side, hence the lower bounds of 1.
    const QSize small = size.scaled(qMax(1, size.width() / factor), qMax(1, size.height() / factor), Qt::KeepAspectRatio)
                            .expandedTo(QSize(1, 1));
    QImage out = picture.scaled(picture.size().scaled(small, Qt::KeepAspectRatioByExpanding), Qt::IgnoreAspectRatio,
                                Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_ARGB32);
    // The radius shrinks with the picture: deviation 24 gives factor 8 and radius 3, while
    // deviation 1 gives factor 1 and radius 1.
    const int radius = qMax(1, deviation / factor);
    for (int i = 0; i < 3; ++i)
        boxBlur(out, radius);
    return out;
}

QImage CoverImageProvider::rounded(const QImage &picture, QSize size, int radius)
{
    if (picture.isNull())
        return picture;
    if (!size.isValid() || size.isEmpty())
        size = picture.size();
    // Cropped to the shown size first (as the view's crop would), so the corners are not cut away.
    const QSize covering = picture.size().scaled(size, Qt::KeepAspectRatioByExpanding);
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), size), radius, radius);
    painter.setClipPath(path);
    // Negative offsets centre the overflow outside the image. A 400x300 picture for 100x100 covers
    // as 133x100 and is drawn from x = -16.5.
    const QRectF target((size.width() - covering.width()) / 2.0, (size.height() - covering.height()) / 2.0,
                        covering.width(), covering.height());
    painter.drawImage(target, picture);
    painter.end();
    return out;
}

QString CoverImageProvider::roundedId(const QString &address, int radiusPixels)
{
    // As CachedImage.qml writes it: Qt.btoa of the address's text.
    return u'r' + QString::number(radiusPixels) + u',' + QString::fromLatin1(address.toUtf8().toBase64());
}

QImage CoverImageProvider::prepare(QIODevice *data, const QString &id, QSize requestedSize, QString *error)
{
    QImageReader reader(data);
    reader.setAutoTransform(true);
    // Read before decoding, so that the reader can scale while it decodes: 1920x1080 wanted at
    // 320x320 becomes 568x320. When the format does not tell its size, the picture is decoded in
    // full.
    const QSize size = reader.size();
    if (requestedSize.isValid() && !requestedSize.isEmpty() && size.isValid()
        && (size.width() > requestedSize.width() || size.height() > requestedSize.height()))
        reader.setScaledSize(size.scaled(requestedSize, Qt::KeepAspectRatioByExpanding));
    QImage image = reader.read();
    if (image.isNull()) {
        if (error)
            *error = QStringLiteral("invalid picture: ") + reader.errorString();
        return image;
    }
    if (const int radius = radiusOf(id); radius > 0)
        image = rounded(image, requestedSize, radius);
    else if (const int blur = blurOf(id); blur > 0)
        image = blurred(image, requestedSize, blur);
    // Stored after shaping, under the full id with its prefix and the requested size rather than
    // the image's own, since those are what a later load is given.
    PictureStore::store(id, requestedSize, image);
    return image;
}

QQuickImageResponse *CoverImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    // One manager per loading thread, made on first use there.
    static QThreadStorage<QNetworkAccessManager *> managers;
    // A network manager must be used in the thread it lives in. It gets no parent because the
    // thread storage owns it and deletes it when the thread ends.
    if (!managers.hasLocalData())
        managers.setLocalData(m_factory ? m_factory->create(nullptr) : new QNetworkAccessManager);
    return new CoverResponse(managers.localData(), id, requestedSize);
}

QImage StoredPictureProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    QImage picture = PictureStore::load(id, requestedSize);
    if (size)
        *size = picture.size();
    return picture;
}
