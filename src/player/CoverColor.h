#pragma once

#include <QColor>
#include <QObject>
#include <QString>

class QImage;
class QNetworkAccessManager;
class QQmlNetworkAccessManagerFactory;
namespace QCoro {
template <typename T>
class Task;
}

// Fetches a cover picture and finds its most common colour off the UI thread.
class CoverColorFetcher : public QObject
{
    Q_OBJECT
public:
    enum class Outcome { Colour, NoColour, Unreachable };
    struct Answer
    {
        Outcome outcome = Outcome::Unreachable;
        QColor colour;
    };

    // `pictureAccess` may be null (plain network access).
    explicit CoverColorFetcher(QQmlNetworkAccessManagerFactory *pictureAccess, QObject *parent = nullptr)
        : QObject(parent), m_pictureAccess(pictureAccess)
    {
    }

    // `address`: an http(s), file or qrc address, or an absolute path.
    QCoro::Task<Answer> fetch(const QString &address);

    // The most common colour of the picture at device pixel ratio 1, counted on
    // a grid of at most 128 x 128 of its own pixels (no smoothing, so the answer is
    // a colour that occurs). Near-identical shades (same 4 bits per channel) count
    // together, then the most frequent exact colour of the winning group is taken.
    // Mostly transparent pixels do not count; an invalid colour when nothing counts.
    static QColor mostCommonColor(const QImage &image);

private:
    QQmlNetworkAccessManagerFactory *m_pictureAccess;
    QNetworkAccessManager *m_nam = nullptr;
};
