#pragma once

#include "catalogue/PagedMediaModel.h"

// The paged listing of the trending items ("getTrendingMedia"). The signed-in
// user of the moment the tab was built goes into every request.
class MediaScreensModel : public PagedMediaModel
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit MediaScreensModel(QObject *parent = nullptr);
    explicit MediaScreensModel(ModelRegistry *registry, QObject *parent = nullptr);

protected:
    QCoro::Task<ApiResult<CategoryMediaPage>> requestPage(int page) override;

private:
    QString m_email; // empty when signed out
};
