/*
 * Loads a list page by page, with at most one answer per generation and page kind taken into the
 * list. A reload or a pull-up sets the page number and the header or footer state, then fetchPage
 * awaits the subclass's requestPage and passes the answer on as a new list, an addition or an
 * error. A reload may start while another page is on its way, because it raises the generation
 * that answers are checked against.
 */
#include "catalogue/PagedMediaModel.h"

#include "catalogue/MediaListModel.h"
#include "catalogue/RefreshController.h"
#include "shell/Logging.h"
#include "shell/ModelRegistry.h"

#include <QCoroTask>
#include <QPointer>

PagedMediaModel::PagedMediaModel(ModelRegistry *registry, QObject *parent)
    : QObject(parent), m_registry(registry), m_items(new MediaListModel(registry, this)),
      m_refresh(new RefreshController(this))
{
}

PagedMediaModel::~PagedMediaModel() = default;

bool PagedMediaModel::showOffline() const
{
    return m_hasError && m_items->count() == 0;
}

ApiClient *PagedMediaModel::api() const
{
    return m_registry ? m_registry->services().api : nullptr;
}

void PagedMediaModel::loadItems()
{
    m_refresh->requestRefresh();
    m_page = 0;
    Q_EMIT changed();
    fetchItems();
}

void PagedMediaModel::loadMoreItems()
{
    if (m_refreshing || m_loadingMore)
        return;
    ++m_page;
    m_refresh->startLoading();
    Q_EMIT changed();
    fetchItems();
}

void PagedMediaModel::fetchItems()
{
    fetchPage(m_page);
}

QCoro::Task<void> PagedMediaModel::fetchPage(int page)
{
    QPointer<PagedMediaModel> self(this);
    if (page == 0) {
        ++m_generation;
        m_refreshing = true;
        // A page still on its way belongs to the list being replaced.
        m_loadingMore = false;
        // The overtaken page returns early at the generation check and never resets the footer, so
        // it is reset here.
        m_refresh->loadComplete();
    } else {
        m_loadingMore = true;
    }
    // Taken after the increment above: if page 2 was asked for under generation 5 and a reload
    // makes it 6, the answer for page 2 is dropped.
    const quint64 generation = m_generation;
    // Stands as the result when there is no client, so that case takes the same failure path as a
    // failed request.
    ApiResult<CategoryMediaPage> result = ApiError{ApiError::Kind::Request, 0, QStringLiteral("no server client")};
    if (api()) {
        auto pending = requestPage(page);
        result = co_await std::move(pending);
    }
    // The object may have been destroyed during the wait, so self is tested before any member is
    // read.
    if (!self || generation != self->m_generation)
        co_return;
    if (page == 0)
        m_refreshing = false;
    else
        m_loadingMore = false;
    if (!result) {
        // The client has logged the failure; this says which list it hit.
        qCDebug(lcCatalogue).noquote() << metaObject()->className() << "page" << page << "="
                                         << result.error().toString();
        setFetchError(page);
        co_return;
    }
    if (page == 0) {
        acceptFirstPage(*result);
        setItems(result->media);
    } else {
        setMoreItems(result->media);
    }
}

void PagedMediaModel::setItems(const QList<Media> &list)
{
    m_items->setItems(list);
    m_refresh->refreshCompleted();
    m_hasError = false;
    Q_EMIT changed();
}

void PagedMediaModel::setMoreItems(const QList<Media> &list)
{
    m_items->append(list);
    m_refresh->loadComplete();
    Q_EMIT changed();
}

void PagedMediaModel::setFetchError(int failedPage)
{
    if (failedPage > 0) {
        // The next pull-up asks for the failed page again, so no page is skipped.
        m_page = failedPage - 1;
        m_refresh->loadFailed();
    } else {
        m_hasError = true;
        m_refresh->refreshFailed();
    }
    Q_EMIT changed();
}
