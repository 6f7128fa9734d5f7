/*
 * Fills the home feed's lists from a single discover answer, requested as soon as the object is
 * constructed. loadItems() marks the feed as loading and starts fetchItems(), a coroutine that
 * takes the prefetched answer when it can claim one and otherwise calls the client. The outcome
 * lands either in the section models and the two plain lists or, through setFetchError(), in the
 * error flag, and changed() announces both.
 */
#include "home/DashboardModel.h"

#include "api/ApiClient.h"
#include "api/LiveStreams.h"
#include "catalogue/CategoryListModel.h"
#include "catalogue/MediaListModel.h"
#include "home/HomeFeedPrefetch.h"
#include "shell/AppStateNotifier.h"
#include "shell/Logging.h"
#include "shell/ModelRegistry.h"
#include "shell/SignalOrGone.h"

#include <QCoroTask>
#include <QPointer>

DashboardModel::DashboardModel(QObject *parent) : DashboardModel(ModelRegistry::current(), parent) {}

DashboardModel::DashboardModel(ModelRegistry *registry, QObject *parent)
    : QObject(parent), m_registry(registry), m_categories(new CategoryListModel(registry, this)),
      m_sliderMedia(new MediaListModel(registry, this)), m_latestAudios(new MediaListModel(registry, this)),
      m_trendingAudios(new MediaListModel(registry, this))
{
    if (registry) {
        if (auto *state = registry->get<AppStateNotifier>())
            m_email = state->userEmail();
    }
    loadItems();
}

DashboardModel::~DashboardModel() = default;

void DashboardModel::loadItems()
{
    m_isLoading = true;
    Q_EMIT changed();
    fetchItems();
}

QCoro::Task<void> DashboardModel::fetchItems()
{
    QPointer<DashboardModel> self(this);
    // Numbers this call so that a late answer can be recognised: if loadItems() runs twice, the
    // calls hold 1 and 2, and the first resumes to find m_generation at 2 and returns without
    // touching the lists or the loading flag.
    const quint64 generation = ++m_generation;
    ApiClient *api = m_registry ? m_registry->services().api : nullptr;
    // Stands as the outcome when there is no registry or client, so that case also ends in
    // setFetchError().
    ApiResult<DiscoverAnswer> result = ApiError{ApiError::Kind::Request, 0, QStringLiteral("no server client")};
    // The first feed of the run takes the answer asked for while the window loaded.
    HomeFeedPrefetch *early = m_registry ? m_registry->get<HomeFeedPrefetch>() : nullptr;
    if (early && early->claim(m_email)) {
        bool came = early->hasAnswer();
        if (!came)
            came = co_await signalOrGone(early, &HomeFeedPrefetch::answered);
        if (!self)
            co_return;
        if (came)
            result = early->takeAnswer();
        else if (api)
            result = co_await api->discover(m_email);
    } else if (api) {
        auto pending = api->discover(m_email);
        result = co_await std::move(pending);
    }
    // A retry supersedes the call before it.
    if (!self || generation != self->m_generation)
        co_return;
    if (!result) {
        // The client has logged the failure; this says which list it hit.
        qCDebug(lcCatalogue).noquote() << "discover =" << result.error().toString();
        // Changes the flags alone, so sections filled by an earlier load keep their content.
        setFetchError();
        co_return;
    }
    m_isLoading = false;
    m_hasError = false;
    m_categories->setItems(result->categories);
    m_sliderMedia->setItems(result->sliderMedia);
    m_latestAudios->setItems(result->latestAudios);
    m_trendingAudios->setItems(result->trendingAudios);
    m_sliderCovers.clear();
    for (const Media &m : result->sliderMedia)
        m_sliderCovers.append(m.coverPhoto);
    m_liveStreams.clear();
    for (const LiveStreams &s : result->livestreams)
        m_liveStreams.append(QVariant::fromValue(s));
    Q_EMIT changed();
}

void DashboardModel::setFetchError()
{
    m_hasError = true;
    m_isLoading = false;
    Q_EMIT changed();
}
