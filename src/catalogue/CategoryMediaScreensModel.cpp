/*
 * Builds the page requests for one category from three pieces of state: the category, the chosen
 * sub-category and the user's email. The email is read from the local database by a coroutine
 * started in the constructor, and userLoaded tells when that has finished. The first page that
 * brings sub-categories fills their list, which later reloads leave alone.
 */
#include "catalogue/CategoryMediaScreensModel.h"

#include "catalogue/CategoryListModel.h"
#include "library/SQLiteDbProvider.h"
#include "shell/Logging.h"
#include "shell/ModelRegistry.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QPointer>

CategoryMediaScreensModel::CategoryMediaScreensModel(QObject *parent)
    : CategoryMediaScreensModel(ModelRegistry::current(), parent)
{
}

CategoryMediaScreensModel::CategoryMediaScreensModel(ModelRegistry *registry, QObject *parent)
    : PagedMediaModel(registry, parent), m_subCategories(new CategoryListModel(registry, this))
{
    readUser();
}

QCoro::Task<void> CategoryMediaScreensModel::readUser()
{
    QPointer<CategoryMediaScreensModel> self(this);
    SQLiteDbProvider *db = registry() ? registry()->services().db : nullptr;
    if (!db)
        co_return;
    auto pending = db->getUserData();
    Result<std::optional<Userdata>> user = co_await std::move(pending);
    if (!self)
        co_return;
    // A failed read or a missing user leaves the email empty, yet userLoaded still turns true
    // below, so whoever waits for it is not held up.
    if (!user)
        qCWarning(lcCatalogue).noquote() << "category user =" << user.error().message;
    else if (user->has_value())
        m_email = user->value().email;
    m_userLoaded = true;
    Q_EMIT changed();
}

void CategoryMediaScreensModel::loadItems(qint64 categoryId)
{
    // Set before the base class starts loading, because requestPage reads it.
    m_category = categoryId;
    PagedMediaModel::loadItems();
}

bool CategoryMediaScreensModel::isSubcategorySelected(int index) const
{
    return index >= 0 && index < m_subCategories->count() &&
           m_subCategories->items().at(index).id == m_selectedSubCategory;
}

void CategoryMediaScreensModel::refreshPageOnCategorySelected(qint64 id)
{
    if (id == m_selectedSubCategory)
        return;
    m_selectedSubCategory = id;
    Q_EMIT changed();
    loadItems(m_category);
}

QCoro::Task<ApiResult<CategoryMediaPage>> CategoryMediaScreensModel::requestPage(int page)
{
    CategoryMediaRequest request;
    request.email = m_email;
    request.category = m_category;
    request.sub = m_selectedSubCategory;
    request.page = page;
    request.readSubcategories = page == 0 && m_subCategories->count() == 0;
    auto pending = api()->fetchCategoriesMedia(request);
    co_return co_await std::move(pending);
}

void CategoryMediaScreensModel::acceptFirstPage(const CategoryMediaPage &answer)
{
    if (m_subCategories->count() > 0 || !answer.subcategories)
        return;
    m_subCategories->setItems(*answer.subcategories);
    // Comes after setItems, which would otherwise replace the added row.
    addTopItem();
}

void CategoryMediaScreensModel::addTopItem()
{
    Categories all;
    // Equals the initial m_selectedSubCategory, so this row counts as selected until another id is
    // chosen.
    all.id = 0;
    all.name = QStringLiteral("Todos");
    m_subCategories->prepend(all);
}
