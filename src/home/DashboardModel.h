#pragma once

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class CategoryListModel;
class MediaListModel;
class ModelRegistry;
namespace QCoro {
template <typename T>
class Task;
}

// The home feed: every section comes from one "discover" call, which is
// made as soon as the model exists (each time the tab is shown). A section
// that is missing or malformed fails the whole feed.
class DashboardModel : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("catalogue/CategoryListModel.h")
    Q_MOC_INCLUDE("catalogue/MediaListModel.h")
    QML_ELEMENT
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(CategoryListModel *categories READ categories CONSTANT)
    Q_PROPERTY(MediaListModel *sliderMedia READ sliderMedia CONSTANT)
    Q_PROPERTY(MediaListModel *latestAudios READ latestAudios CONSTANT)
    Q_PROPERTY(MediaListModel *trendingAudios READ trendingAudios CONSTANT)
    Q_PROPERTY(QStringList sliderCovers READ sliderCovers NOTIFY changed)
    // The live channels (LiveStreams records), for the live strip.
    Q_PROPERTY(QVariantList liveStreams READ liveStreams NOTIFY changed)
public:
    explicit DashboardModel(QObject *parent = nullptr);
    explicit DashboardModel(ModelRegistry *registry, QObject *parent = nullptr);
    ~DashboardModel() override;

    bool hasError() const { return m_hasError; }
    bool isLoading() const { return m_isLoading; }
    CategoryListModel *categories() const { return m_categories; }
    MediaListModel *sliderMedia() const { return m_sliderMedia; }
    MediaListModel *latestAudios() const { return m_latestAudios; }
    MediaListModel *trendingAudios() const { return m_trendingAudios; }
    QStringList sliderCovers() const { return m_sliderCovers; }
    QVariantList liveStreams() const { return m_liveStreams; }

    Q_INVOKABLE void loadItems();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> fetchItems();
    void setFetchError();

    ModelRegistry *m_registry;
    QString m_email; // of the user when the tab was built; empty when signed out
    CategoryListModel *m_categories;
    MediaListModel *m_sliderMedia;
    MediaListModel *m_latestAudios;
    MediaListModel *m_trendingAudios;
    QStringList m_sliderCovers;
    QVariantList m_liveStreams;
    bool m_hasError = false;
    bool m_isLoading = false;
    quint64 m_generation = 0;
};
