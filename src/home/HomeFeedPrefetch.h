#pragma once

#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ApiClient;
class ModelRegistry;
class QThread;
struct DiscoverAnswer;
struct ApiError;
template <typename T, typename E>
class Result;
namespace QCoro {
template <typename T>
class Task;
}

// The home feed asked for while the window is still loading, so that the
// first feed of the run does not wait for the service after the screen is
// built. Only the first feed model of the run may take it, and only for the
// user it was asked for; any other feed asks the service itself.
class HomeFeedPrefetch : public QObject
{
    Q_OBJECT
public:
    // Makes, on the prefetch's own thread, the client the early request goes through.
    using ClientMaker = std::function<std::unique_ptr<ApiClient>()>;

    // The request goes through the registry's client once the window's thread has
    // read the signed-in user and the first screen.
    explicit HomeFeedPrefetch(ModelRegistry *registry, QObject *parent = nullptr);
    // The request goes out from a thread of its own as soon as the user is read,
    // while the window's thread is still loading the window; there, once the answer
    // is in, the pictures of the feed's first cards are made and kept in the
    // PictureStore, so a start without them in store shows them in the feed's first
    // frame, as a start that has them does.
    HomeFeedPrefetch(ModelRegistry *registry, ClientMaker ownThreadClient, QObject *parent = nullptr);
    ~HomeFeedPrefetch() override;

    // Asks once the first screen is known to be the main window and the signed-in
    // user has been read; does nothing when the run starts elsewhere.
    void start();

    // The first call of the run for the same user as the request gets true; the
    // answer is then there (hasAnswer) or comes with answered().
    bool claim(const QString &email);
    bool hasAnswer() const { return bool(m_answer); }
    Result<DiscoverAnswer, ApiError> takeAnswer();

    // A picture of the feed's first cards as their strips ask for it.
    struct Picture
    {
        QString address;
        QString id; // the image provider's
        QSize size; // in device pixels
    };
    // What a main window `windowWidth` wide on a screen of `devicePixelRatio` shows
    // before it is scrolled: the first categories and the latest tracks.
    static QList<Picture> firstPictures(const DiscoverAnswer &answer, int windowWidth, qreal devicePixelRatio);

Q_SIGNALS:
    void answered();

private:
    void askWhenReady();
    QCoro::Task<void> ask(QString email);
    void startOwnThread();
    void takeEarlyAnswer(Result<DiscoverAnswer, ApiError> result);

    ModelRegistry *m_registry;
    ClientMaker m_ownThreadClient;
    QThread *m_thread = nullptr;
    // Whom the request is for, once known.
    std::optional<QString> m_email;
    std::unique_ptr<Result<DiscoverAnswer, ApiError>> m_answer;
    bool m_started = false;
    bool m_asked = false;
    bool m_givenUp = false; // the run starts elsewhere
    bool m_claimed = false;
    bool m_handedOver = false;
};
