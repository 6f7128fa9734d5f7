/*
 * Turns a cover address into one representative colour. fetch() downloads the bytes and passes
 * them to a worker thread, which decodes them and counts colours, while the coroutine waits
 * without blocking its own thread. The count walks the same pixel grid twice: the first pass finds
 * the fullest of 4096 coarse buckets, the second the most frequent exact colour within it.
 */
#include "player/CoverColor.h"

#include "shell/Logging.h"
#include "shell/SignalOrGone.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlNetworkAccessManagerFactory>
#include <QPointer>
#include <QUrl>
#include <QtConcurrent>

#include <array>
#include <memory>

namespace {
constexpr int gridMax = 128;

int bucketOf(QRgb c);

// Whether the bytes are a picture, and its most common colour.
std::pair<bool, QColor> decodeCover(const QByteArray &bytes)
{
    QImage image;
    if (!image.loadFromData(bytes))
        return {false, QColor()};
    return {true, CoverColorFetcher::mostCommonColor(image)};
}

int bucketOf(QRgb c)
{
    // Four bits per channel form a 12-bit index: #F44336 gives 0xF43, and white gives 4095, the
    // last slot of the count array.
    return ((qRed(c) >> 4) << 8) | ((qGreen(c) >> 4) << 4) | (qBlue(c) >> 4);
}
} // namespace

QColor CoverColorFetcher::mostCommonColor(const QImage &source)
{
    if (source.isNull())
        return {};
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    image.setDevicePixelRatio(1.0);
    const int w = image.width();
    const int h = image.height();
    // A side of 640 pixels is read at every fifth pixel; sides under 256 are read in full.
    const int stepX = qMax(1, w / gridMax);
    const int stepY = qMax(1, h / gridMax);

    auto counts = std::make_unique<std::array<int, 4096>>();
    counts->fill(0);
    for (int y = 0; y < h; y += stepY) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; x += stepX) {
            if (qAlpha(row[x]) >= 128)
                ++(*counts)[bucketOf(row[x])];
        }
    }
    int best = -1;
    int bestCount = 0;
    for (int b = 0; b < 4096; ++b) {
        // An empty bucket cannot win, so best stays -1 when every sampled pixel is too
        // transparent. On a tie the lower index stays.
        if ((*counts)[b] > bestCount) {
            bestCount = (*counts)[b];
            best = b;
        }
    }
    if (best < 0)
        return {};

    QHash<QRgb, int> exact;
    QRgb winner = 0;
    int winnerCount = 0;
    for (int y = 0; y < h; y += stepY) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; x += stepX) {
            const QRgb c = row[x];
            if (qAlpha(c) < 128 || bucketOf(c) != best)
                continue;
            // Pixels that differ only in alpha count as one colour, and the result is opaque.
            const QRgb opaque = c | 0xFF000000u;
            const int n = ++exact[opaque];
            if (n > winnerCount) {
                winnerCount = n;
                winner = opaque;
            }
        }
    }
    return QColor::fromRgba(winner);
}

QCoro::Task<CoverColorFetcher::Answer> CoverColorFetcher::fetch(const QString &address)
{
    // The fetcher can be destroyed while the coroutine is suspended, so this pointer is tested
    // before going on.
    QPointer<CoverColorFetcher> self(this);
    // A bare path such as /music/a.png would parse as a URL without a scheme and be rejected
    // below.
    QUrl url = QFileInfo(address).isAbsolute() && !address.contains(QLatin1String("://"))
                   ? QUrl::fromLocalFile(address)
                   : QUrl(address);
    if (!url.isValid() || url.scheme().isEmpty()) {
        qCWarning(lcPlayer) << "cover address =" << address;
        co_return Answer{};
    }
    // The same cached access as the covers on screen, so a cover is fetched once.
    if (!m_nam)
        m_nam = m_pictureAccess ? m_pictureAccess->create(this) : new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QPointer<QNetworkReply> reply = m_nam->get(request);
    const bool finished = co_await replyFinished(reply.data());
    // No member is used past this point, so self needs no second test after the decoding.
    if (!finished || !self || !reply)
        co_return Answer{};
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        qCWarning(lcPlayer) << "cover =" << address << reply->errorString();
        co_return Answer{};
    }
    // A named future and a plain function: GCC 12 destroys lambda temporaries of a
    // co_await expression twice.
    QFuture<std::pair<bool, QColor>> work = QtConcurrent::run(&decodeCover, reply->readAll());
    const std::pair<bool, QColor> decoded = co_await work;
    if (!decoded.first) {
        qCWarning(lcPlayer) << "cover not a picture =" << address;
        co_return Answer{};
    }
    // A picture with nothing to count is told apart from a failed address, download or decoding,
    // which return the default Unreachable.
    if (!decoded.second.isValid())
        co_return Answer{Outcome::NoColour, {}};
    co_return Answer{Outcome::Colour, decoded.second};
}
