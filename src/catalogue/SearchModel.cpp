/*
 * Runs a search and its follow-up pages as coroutines that write into one result list. A new
 * search or a cancel raises the generation, which makes answers still on their way return without
 * touching any state; a follow-up page only reads it, as it belongs to the search already shown.
 * The flags for idle, searching and error together decide whether further results may be asked
 * for.
 */
#include "catalogue/SearchModel.h"

#include "api/ApiClient.h"
#include "catalogue/MediaListModel.h"
#include "catalogue/RefreshController.h"
#include "shell/DeploymentSettings.h"
#include "shell/Logging.h"
#include "shell/ModelRegistry.h"

#include <QCoroTask>
#include <QPointer>

namespace {
ApiError noClient()
{
    return ApiError{ApiError::Kind::Request, 0, QStringLiteral("no server client")};
}
} // namespace

SearchModel::SearchModel(QObject *parent) : SearchModel(ModelRegistry::current(), parent) {}

SearchModel::SearchModel(ModelRegistry *registry, QObject *parent)
    : QObject(parent), m_registry(registry), m_results(new MediaListModel(registry, this)),
      m_refresh(new RefreshController(this))
{
}

SearchModel::~SearchModel() = default;

bool SearchModel::canLoadMore() const
{
    // The limit is strict: 20 results offer no further page, 21 do.
    return !m_isIdle && !m_isSearching && !m_hasError && m_results->count() > moreThreshold;
}

QString SearchModel::contactEmail() const
{
    const DeploymentSettings *settings = m_registry ? m_registry->services().settings : nullptr;
    return settings ? settings->contactEmail : QString();
}

void SearchModel::searchArticles(const QString &text)
{
    m_query = text;
    m_isIdle = false;
    m_isSearching = true;
    Q_EMIT changed();
    runSearch(text);
}

// The text is taken by value, so the coroutine keeps its own copy while it waits, whatever happens
// to the caller's string.
QCoro::Task<void> SearchModel::runSearch(QString text)
{
    QPointer<SearchModel> self(this);
    const quint64 generation = ++m_generation;
    // A further page of the previous search will be dropped at its generation check and cannot
    // clear this flag or the footer itself.
    m_loadingMore = false;
    m_refresh->loadComplete();
    ApiClient *api = m_registry ? m_registry->services().api : nullptr;
    ApiResult<QList<Media>> result = noClient();
    if (api) {
        auto pending = api->search(text);
        result = co_await std::move(pending);
    }
    if (!self || generation != self->m_generation)
        co_return;
    if (!result) {
        // The client has logged the failure; this says which list it hit.
        qCDebug(lcCatalogue).noquote() << "search =" << result.error().toString();
        // setArticleFetchError
        m_results->setItems({});
        // The rows were emptied first, so a failed search does not leave the results of an earlier
        // one on show.
        m_refresh->refreshFailed();
        m_hasError = true;
        m_isSearching = false;
        Q_EMIT changed();
        co_return;
    }
    // setSearchResult
    m_results->setItems(*result);
    m_refresh->refreshCompleted();
    m_hasError = false;
    m_isSearching = false;
    Q_EMIT changed();
}

void SearchModel::fetchMoreSearch()
{
    // canLoadMore does not look at m_loadingMore, so it is tested here; otherwise repeated
    // pull-ups would request the same results twice.
    if (!canLoadMore() || m_loadingMore)
        return;
    runMore();
}

QCoro::Task<void> SearchModel::runMore()
{
    QPointer<SearchModel> self(this);
    const quint64 generation = m_generation;
    m_loadingMore = true;
    m_refresh->startLoading();
    ApiClient *api = m_registry ? m_registry->services().api : nullptr;
    ApiResult<QList<Media>> result = noClient();
    if (api) {
        // The position sent is one past the rows held: with 40 results it is 41.
        auto pending = api->searchMore(m_query, m_results->count() + 1);
        result = co_await std::move(pending);
    }
    if (!self || generation != self->m_generation)
        co_return;
    m_loadingMore = false;
    if (!result) {
        // The client has logged the failure; this says which list it hit.
        qCDebug(lcCatalogue).noquote() << "search more =" << result.error().toString();
        // m_hasError stays as it was, so canLoadMore still holds and another pull-up can retry
        // from the same position.
        m_refresh->loadFailed();
        Q_EMIT changed();
        co_return;
    }
    // setMoreSearchResults
    m_results->append(*result);
    m_refresh->loadComplete();
    Q_EMIT changed();
}

void SearchModel::cancelSearch()
{
    // Raised without starting a request, so no pending answer matches any more. The rows and the
    // query stay; m_isIdle marks them as not current.
    ++m_generation;
    m_loadingMore = false;
    m_refresh->loadComplete();
    m_hasError = false;
    m_isSearching = false;
    m_isIdle = true;
    Q_EMIT changed();
}
