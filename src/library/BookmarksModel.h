#pragma once

#include "api/Media.h"
#include "library/LoadOrder.h"
#include "shell/ModelRegistry.h"
#include "shell/Result.h"

#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
namespace QCoro {
template <typename T>
class Task;
}

// The user's favourites ("Meus Favoritos"), in ascending id order.
class BookmarksModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList bookmarks READ bookmarksForQml NOTIFY bookmarksChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit BookmarksModel(const Services &services, QObject *parent = nullptr);
    ~BookmarksModel() override;
    static BookmarksModel *create(QQmlEngine *, QJSEngine *) { return qmlSharedModel<BookmarksModel>(); }

    const QList<Media> &list() const { return m_list; }
    QVariantList bookmarksForQml() const;
    int count() const { return int(m_list.size()); }

    QCoro::Task<Result<Done>> getBookmarks();
    // Stores the item (replacing an earlier copy), then reloads.
    QCoro::Task<Result<Done>> bookmarkMedia(Media media);
    // Removes it locally, reloads, and asks the server to drop it from the
    // signed-in user's backup (not awaited; a failure there is only logged).
    QCoro::Task<Result<Done>> unBookmarkMedia(Media media);
    // Whether the list holds an item with the same id.
    Q_INVOKABLE bool isMediaBookmarked(const Media &media) const;

    // For screens: started and left to finish.
    Q_INVOKABLE void bookmark(const Media &media);
    Q_INVOKABLE void unBookmark(const Media &media);

Q_SIGNALS:
    void bookmarksChanged();
    void countChanged();

private:
    Services m_services;
    QList<Media> m_list;
    LoadOrder m_loads;
};
