#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class MediaListModel;
class ModelRegistry;
class RefreshController;
namespace QCoro {
template <typename T>
class Task;
}

// One visit of the search screen: the text last submitted, its results and
// the further results asked for by pulling up. Only the answer of the latest
// search counts: an answer that arrives after the field was cleared, or after
// another search was submitted, is dropped.
class SearchModel : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("catalogue/MediaListModel.h")
    Q_MOC_INCLUDE("catalogue/RefreshController.h")
    QML_ELEMENT
    Q_PROPERTY(MediaListModel *results READ results CONSTANT)
    Q_PROPERTY(RefreshController *refreshController READ refreshController CONSTANT)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY changed)
    Q_PROPERTY(bool isIdle READ isIdle NOTIFY changed)
    Q_PROPERTY(QString query READ query NOTIFY changed)
    Q_PROPERTY(bool canLoadMore READ canLoadMore NOTIFY changed)
    Q_PROPERTY(QString contactEmail READ contactEmail CONSTANT)
public:
    // Pull-up is offered only above this many results.
    static constexpr int moreThreshold = 20;

    explicit SearchModel(QObject *parent = nullptr);
    explicit SearchModel(ModelRegistry *registry, QObject *parent = nullptr);
    ~SearchModel() override;

    MediaListModel *results() const { return m_results; }
    RefreshController *refreshController() const { return m_refresh; }
    bool hasError() const { return m_hasError; }
    bool isSearching() const { return m_isSearching; }
    bool isIdle() const { return m_isIdle; }
    QString query() const { return m_query; }
    bool canLoadMore() const;
    // The service's contact address, named in the not-found message.
    QString contactEmail() const;

    Q_INVOKABLE void searchArticles(const QString &text);
    Q_INVOKABLE void fetchMoreSearch();
    Q_INVOKABLE void cancelSearch();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> runSearch(QString text);
    QCoro::Task<void> runMore();

    ModelRegistry *m_registry;
    MediaListModel *m_results;
    RefreshController *m_refresh;
    QString m_query;
    bool m_hasError = false;
    bool m_isSearching = false;
    bool m_isIdle = true;
    bool m_loadingMore = false;
    // Raised by every search and every clearing: older answers are dropped.
    quint64 m_generation = 0;
};
