#pragma once

#include <QObject>
#include <QString>

#include <memory>

class ModelRegistry;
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
    explicit HomeFeedPrefetch(ModelRegistry *registry, QObject *parent = nullptr);
    ~HomeFeedPrefetch() override;

    // Asks once the first screen is known to be the main window and the signed-in
    // user has been read; does nothing when the run starts elsewhere.
    void start();

    // The first call of the run for the same user as the request gets true; the
    // answer is then there (hasAnswer) or comes with answered().
    bool claim(const QString &email);
    bool hasAnswer() const { return bool(m_answer); }
    Result<DiscoverAnswer, ApiError> takeAnswer();

Q_SIGNALS:
    void answered();

private:
    void askWhenReady();
    QCoro::Task<void> ask(QString email);

    ModelRegistry *m_registry;
    QString m_email;
    std::unique_ptr<Result<DiscoverAnswer, ApiError>> m_answer;
    bool m_started = false;
    bool m_asked = false;
    bool m_givenUp = false; // the run starts elsewhere
    bool m_claimed = false;
    bool m_handedOver = false;
};
