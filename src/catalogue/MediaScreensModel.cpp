/*
 * Supplies the trending list's page requests, while the base class decides when a page is fetched
 * and what becomes of the answer.
 */
#include "catalogue/MediaScreensModel.h"

#include "shell/AppStateNotifier.h"

#include <QCoroTask>

MediaScreensModel::MediaScreensModel(QObject *parent) : MediaScreensModel(ModelRegistry::current(), parent) {}

MediaScreensModel::MediaScreensModel(ModelRegistry *registry, QObject *parent) : PagedMediaModel(registry, parent)
{
    // Read once here; without a registry or app state the email stays empty.
    if (registry) {
        if (auto *state = registry->get<AppStateNotifier>())
            m_email = state->userEmail();
    }
}

QCoro::Task<ApiResult<CategoryMediaPage>> MediaScreensModel::requestPage(int page)
{
    auto pending = api()->getTrendingMedia(m_email, page);
    ApiResult<QList<Media>> result = co_await std::move(pending);
    if (!result)
        co_return result.error();
    // The answer is a bare list, so the page's optional second part stays empty.
    co_return CategoryMediaPage{std::move(result).value(), std::nullopt};
}
