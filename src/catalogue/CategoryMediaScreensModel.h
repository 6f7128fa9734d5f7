#pragma once

#include "catalogue/PagedMediaModel.h"

class CategoryListModel;

// The items of one category, paged, narrowed to a sub-category. The
// sub-categories ("Todos" first) come with the first page that succeeds and
// are kept for as long as the screen is open.
class CategoryMediaScreensModel : public PagedMediaModel
{
    Q_OBJECT
    Q_MOC_INCLUDE("catalogue/CategoryListModel.h")
    QML_ELEMENT
    Q_PROPERTY(CategoryListModel *subCategories READ subCategories CONSTANT)
    Q_PROPERTY(qint64 category READ category NOTIFY changed)
    Q_PROPERTY(qint64 selectedSubCategory READ selectedSubCategory NOTIFY changed)
    Q_PROPERTY(bool userLoaded READ userLoaded NOTIFY changed)
public:
    explicit CategoryMediaScreensModel(QObject *parent = nullptr);
    explicit CategoryMediaScreensModel(ModelRegistry *registry, QObject *parent = nullptr);

    CategoryListModel *subCategories() const { return m_subCategories; }
    qint64 category() const { return m_category; }
    qint64 selectedSubCategory() const { return m_selectedSubCategory; }
    bool userLoaded() const { return m_userLoaded; }

    using PagedMediaModel::loadItems;
    Q_INVOKABLE void loadItems(qint64 categoryId);
    Q_INVOKABLE bool isSubcategorySelected(int index) const;
    // A different sub-category reloads from page 0; the selected one does nothing.
    Q_INVOKABLE void refreshPageOnCategorySelected(qint64 id);

protected:
    QCoro::Task<ApiResult<CategoryMediaPage>> requestPage(int page) override;
    void acceptFirstPage(const CategoryMediaPage &answer) override;

private:
    QCoro::Task<void> readUser();
    void addTopItem();

    CategoryListModel *m_subCategories;
    qint64 m_category = 0;
    qint64 m_selectedSubCategory = 0;
    QString m_email; // empty until the user row is read, and when signed out
    bool m_userLoaded = false;
};
