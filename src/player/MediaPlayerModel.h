#pragma once

#include "shell/Userdata.h"
#include "api/Media.h"
#include "shell/ModelRegistry.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace QCoro {
template <typename T>
class Task;
}

// The counters of the item on a player screen: likes, comments, the user's
// like, a view counted whenever it is pointed at an item, and the auto-play
// flag the audio engine obeys. One per open player screen.
class MediaPlayerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int totalComments READ totalComments NOTIFY changed)
    Q_PROPERTY(int totalLikes READ totalLikes NOTIFY changed)
    Q_PROPERTY(bool isLiked READ isLiked NOTIFY changed)
    Q_PROPERTY(QVariant media READ mediaForQml NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn CONSTANT)
    Q_PROPERTY(bool autoPlay READ autoPlay NOTIFY changed)
public:
    // From QML: the program's registry and the user signed in now.
    explicit MediaPlayerModel(QObject *parent = nullptr);
    MediaPlayerModel(ModelRegistry *registry, std::optional<Userdata> user, std::optional<Media> item,
                     QObject *parent = nullptr);
    ~MediaPlayerModel() override;

    // Points the counters at `item` (its own fields first), counts a view and asks for fresh counts.
    Q_INVOKABLE void setMediaLikesCommentsCount(const Media &item);
    QCoro::Task<void> getMediaLikesCommentsCount();
    QCoro::Task<void> updateViewsCount();
    // "like" or "unlike"; shown at once, sent afterwards. Nothing when signed out.
    Q_INVOKABLE void likePost(const QString &action);
    // The like button: "unlike" when liked, else "like".
    Q_INVOKABLE void toggleLike() { likePost(m_isLiked ? QStringLiteral("unlike") : QStringLiteral("like")); }
    // Opens "/comments" and takes back the count that screen ends with.
    QCoro::Task<void> navigatetoCommentsScreen();
    Q_INVOKABLE void openComments();
    void getMediaAutoPlay();
    Q_INVOKABLE void setMediaAutoPlay(bool value);

    int totalComments() const { return m_totalComments; }
    int totalLikes() const { return m_totalLikes; }
    bool isLiked() const { return m_isLiked; }
    const std::optional<Media> &media() const { return m_media; }
    const std::optional<Userdata> &user() const { return m_user; }
    bool signedIn() const { return m_user.has_value(); }
    bool autoPlay() const { return m_autoPlay; }

Q_SIGNALS:
    void changed();

private:
    QVariant mediaForQml() const { return m_media ? QVariant::fromValue(*m_media) : QVariant(); }

    ModelRegistry *m_registry = nullptr;
    int m_totalComments = 0;
    int m_totalLikes = 0;
    bool m_isLiked = false;
    std::optional<Media> m_media;
    std::optional<Userdata> m_user;
    bool m_autoPlay = true;
};
