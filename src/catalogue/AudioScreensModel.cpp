/*
 * Asks the server client for one page of media at a time on behalf of the paging base class,
 * sending the email read once at construction; a later sign-in or sign-out does not change it.
 */
#include "catalogue/AudioScreensModel.h"

#include "shell/AppStateNotifier.h"

#include <QCoroTask>

AudioScreensModel::AudioScreensModel(QObject *parent) : AudioScreensModel(ModelRegistry::current(), parent) {}

AudioScreensModel::AudioScreensModel(ModelRegistry *registry, QObject *parent) : PagedMediaModel(registry, parent)
{
    if (registry) {
        if (auto *state = registry->get<AppStateNotifier>())
            m_email = state->userEmail();
    }
}

QCoro::Task<ApiResult<CategoryMediaPage>> AudioScreensModel::requestPage(int page)
{
    auto pending = api()->fetchMedia(m_email, page);
    ApiResult<QList<Media>> result = co_await std::move(pending);
    if (!result)
        co_return result.error();
    // The listing carries no sub-categories, which std::nullopt says more exactly than an empty
    // list.
    co_return CategoryMediaPage{std::move(result).value(), std::nullopt};
}
