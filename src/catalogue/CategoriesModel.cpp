/*
 * Loads the categories at construction and again on every loadItems call, then puts them into a
 * child list model. Each fetch runs as a coroutine under its own generation number, and after the
 * wait it may write its outcome only if no newer fetch has begun. A failed fetch leaves the rows
 * already loaded in place.
 */
#include "catalogue/CategoriesModel.h"

#include "api/ApiClient.h"
#include "catalogue/CategoryListModel.h"
#include "shell/Logging.h"
#include "shell/ModelRegistry.h"

#include <QCoroTask>
#include <QPointer>

CategoriesModel::CategoriesModel(QObject *parent) : CategoriesModel(ModelRegistry::current(), parent) {}

CategoriesModel::CategoriesModel(ModelRegistry *registry, QObject *parent)
    : QObject(parent), m_registry(registry), m_categories(new CategoryListModel(registry, this))
{
    loadItems();
}

CategoriesModel::~CategoriesModel() = default;

void CategoriesModel::loadItems()
{
    m_isLoading = true;
    Q_EMIT changed();
    fetchItems();
}

QCoro::Task<void> CategoriesModel::fetchItems()
{
    QPointer<CategoriesModel> self(this);
    const quint64 generation = ++m_generation;
    ApiClient *api = m_registry ? m_registry->services().api : nullptr;
    // Stands as the answer when there is no client, so that case ends in setFetchError like a
    // server failure.
    ApiResult<QList<Categories>> result = ApiError{ApiError::Kind::Request, 0, QStringLiteral("no server client")};
    if (api) {
        auto pending = api->fetchCategories();
        result = co_await std::move(pending);
    }
    // Tests self first, since the model may have been destroyed during the wait. With fetches 1
    // and 2 running, answer 1 finds m_generation at 2 and is dropped.
    if (!self || generation != self->m_generation)
        co_return;
    if (!result) {
        // The client has logged the failure; this says which list it hit.
        qCDebug(lcCatalogue).noquote() << "fetch_categories =" << result.error().toString();
        setFetchError();
        co_return;
    }
    m_isLoading = false;
    m_hasError = false;
    m_categories->setItems(*result);
    Q_EMIT changed();
}

void CategoriesModel::setFetchError()
{
    m_hasError = true;
    m_isLoading = false;
    Q_EMIT changed();
}

