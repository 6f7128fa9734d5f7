#pragma once

#include "catalogue/PagedMediaModel.h"

// The paged listing of the latest audio tracks, newest first ("fetch_media",
// "media_type" "audio"). The signed-in user of the moment the tab was built
// goes into every request.
class AudioScreensModel : public PagedMediaModel
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit AudioScreensModel(QObject *parent = nullptr);
    explicit AudioScreensModel(ModelRegistry *registry, QObject *parent = nullptr);

protected:
    QCoro::Task<ApiResult<CategoryMediaPage>> requestPage(int page) override;

private:
    QString m_email; // empty when signed out
};
