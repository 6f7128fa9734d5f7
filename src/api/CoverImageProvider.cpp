#include "api/CoverImageProvider.h"

#include "api/ImageCache.h"

#include <QImageReader>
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
    CoverResponse(QNetworkAccessManager *nam, const QUrl &address, QSize requestedSize)
        : m_requestedSize(requestedSize)
    {
        if (!nam || !address.isValid() || address.isRelative()) {
            m_error = QStringLiteral("invalid picture address");
            QTimer::singleShot(0, this, [this] { Q_EMIT finished(); });
            return;
        }
        m_reply = nam->get(QNetworkRequest(address));
        connect(m_reply, &QNetworkReply::finished, this, &CoverResponse::done);
    }

    ~CoverResponse() override
    {
        if (m_reply) {
            m_reply->disconnect(this);
            m_reply->abort();
            m_reply->deleteLater();
        }
    }

    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override { return m_error; }
    void cancel() override
    {
        if (m_reply)
            m_reply->abort();
    }

private:
    void done()
    {
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            m_error = reply->errorString();
        } else {
            QImageReader reader(reply);
            reader.setAutoTransform(true);
            const QSize size = reader.size();
            if (m_requestedSize.isValid() && !m_requestedSize.isEmpty() && size.isValid() &&
                (size.width() > m_requestedSize.width() || size.height() > m_requestedSize.height()))
                reader.setScaledSize(size.scaled(m_requestedSize, Qt::KeepAspectRatioByExpanding));
            m_image = reader.read();
            if (m_image.isNull())
                m_error = QStringLiteral("invalid picture: ") + reader.errorString();
        }
        Q_EMIT finished();
    }

    QSize m_requestedSize;
    QPointer<QNetworkReply> m_reply;
    QImage m_image;
    QString m_error;
};


} // namespace

CoverImageProvider::CoverImageProvider(ImageCacheFactory *factory) : m_factory(factory) {}

QUrl CoverImageProvider::addressOf(const QString &id)
{
    return QUrl(QString::fromUtf8(QByteArray::fromBase64(id.toLatin1())));
}

QQuickImageResponse *CoverImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    // One manager per loading thread, made on first use there.
    static QThreadStorage<QNetworkAccessManager *> managers;
    if (!managers.hasLocalData())
        managers.setLocalData(m_factory ? m_factory->create(nullptr) : new QNetworkAccessManager);
    return new CoverResponse(managers.localData(), addressOf(id), requestedSize);
}
