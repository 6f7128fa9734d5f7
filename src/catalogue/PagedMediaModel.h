#pragma once

#include "api/ApiClient.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class MediaListModel;
class ModelRegistry;
class RefreshController;

// A list of catalogue items loaded page by page: pull-down reloads page 0,
// pull-up asks for the next page. Subclasses say how a page is requested.
class PagedMediaModel : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("catalogue/MediaListModel.h")
    Q_MOC_INCLUDE("catalogue/RefreshController.h")
    QML_ANONYMOUS
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(bool showOffline READ showOffline NOTIFY changed)
    Q_PROPERTY(MediaListModel *items READ items CONSTANT)
    Q_PROPERTY(RefreshController *refreshController READ refreshController CONSTANT)
public:
    explicit PagedMediaModel(ModelRegistry *registry, QObject *parent = nullptr);
    ~PagedMediaModel() override;

    bool hasError() const { return m_hasError; }
    int page() const { return m_page; }
    // A failed first page with nothing to show: the offline message replaces the list.
    bool showOffline() const;
    MediaListModel *items() const { return m_items; }
    RefreshController *refreshController() const { return m_refresh; }

    // Pull-down: page 0 again, replacing the list when it arrives.
    Q_INVOKABLE void loadItems();
    // Pull-up: the next page, appended. Ignored while a page is on its way.
    Q_INVOKABLE void loadMoreItems();

Q_SIGNALS:
    void changed();

protected:
    ModelRegistry *registry() const { return m_registry; }
    ApiClient *api() const;
    virtual QCoro::Task<ApiResult<CategoryMediaPage>> requestPage(int page) = 0;
    // Called with an accepted first page before its items are shown.
    virtual void acceptFirstPage(const CategoryMediaPage &answer) {}

    void fetchItems();
    void setItems(const QList<Media> &list);
    void setMoreItems(const QList<Media> &list);
    void setFetchError(int failedPage);

private:
    QCoro::Task<void> fetchPage(int page);

    ModelRegistry *m_registry;
    MediaListModel *m_items;
    RefreshController *m_refresh;
    bool m_hasError = false;
    int m_page = 0;
    // Raised by every first-page request: answers of older requests are dropped.
    quint64 m_generation = 0;
    bool m_refreshing = false;
    bool m_loadingMore = false;
};
