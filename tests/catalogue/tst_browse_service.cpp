// The browsing models against the reference service and its demo catalogue:
// the listings page through distinct items, the feed and the categories load,
// a category narrows to a sub-category, search pages on without repeats, and
// covers come from the disk cache the second time.
#include "BrowseFixture.h"
#include "ServerHarness.h"

#include "catalogue/AudioScreensModel.h"
#include "catalogue/CategoriesModel.h"
#include "catalogue/CategoryListModel.h"
#include "catalogue/CategoryMediaScreensModel.h"
#include "catalogue/DashboardModel.h"
#include "catalogue/HttpApiClient.h"
#include "catalogue/ImageCache.h"
#include "catalogue/MediaListModel.h"
#include "catalogue/MediaScreensModel.h"
#include "catalogue/RefreshController.h"
#include "catalogue/SearchModel.h"
#include "library/SQLiteDbProvider.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QSet<qint64> idSet(const QList<Media> &list)
{
    QSet<qint64> out;
    for (const Media &m : list)
        out.insert(m.id);
    return out;
}

bool settled(PagedMediaModel &m)
{
    return m.refreshController()->footerState() != RefreshController::Loading &&
           m.refreshController()->headerState() != RefreshController::Refreshing;
}

} // namespace

class TestBrowseService : public QObject
{
    Q_OBJECT
    ServerHarness m_server;
    std::unique_ptr<HttpApiClient> m_api;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_server.start(), qPrintable(m_server.error()));
        m_api = std::make_unique<HttpApiClient>(QUrl(m_server.base()));
    }

    void cleanupTestCase()
    {
        m_api.reset();
        m_server.stop();
    }

    void cleanup()
    {
        QFile::remove(SQLiteDbProvider::defaultFilePath());
    }

    void latestPagesAndRefresh()
    {
        BrowseFixture f(m_api.get());
        AudioScreensModel model(&f.registry());
        QAbstractItemModelTester tester(model.items(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.loadItems();
        QTRY_VERIFY(settled(model));
        QVERIFY(!model.hasError());
        const int first = model.items()->count();
        QVERIFY(first > 0);
        for (const Media &m : model.items()->items())
            QCOMPARE(m.mediaType, QStringLiteral("audio"));

        model.loadMoreItems();
        QTRY_VERIFY(settled(model));
        const int two = model.items()->count();
        QVERIFY(two > first);
        // Page 1 continues page 0: nothing repeats.
        QCOMPARE(idSet(model.items()->items()).size(), two);

        model.loadItems();
        QTRY_VERIFY(settled(model));
        QCOMPARE(model.page(), 0);
        QCOMPARE(model.items()->count(), first);
    }

    void trendingFirstPage()
    {
        BrowseFixture f(m_api.get());
        MediaScreensModel model(&f.registry());
        model.loadItems();
        QTRY_VERIFY(settled(model));
        QVERIFY(!model.hasError());
        QVERIFY(model.items()->count() > 0);
    }

    void feed()
    {
        BrowseFixture f(m_api.get());
        DashboardModel model(&f.registry());
        QTRY_VERIFY(!model.isLoading());
        QVERIFY(!model.hasError());
        QVERIFY(model.categories()->count() > 0);
        QVERIFY(model.latestAudios()->count() > 0);
        QVERIFY(model.trendingAudios()->count() > 0);
        QCOMPARE(model.sliderCovers().size(), model.sliderMedia()->count());
    }

    // The first category with sub-categories: "Todos" first, and a chosen
    // sub-category narrows the list.
    void categoryAndSubcategory()
    {
        BrowseFixture f(m_api.get());
        CategoriesModel categories(&f.registry());
        QTRY_VERIFY(!categories.isLoading());
        QVERIFY(!categories.hasError());
        QVERIFY(categories.categories()->count() > 0);

        for (const Categories &c : categories.categories()->items()) {
            CategoryMediaScreensModel model(&f.registry());
            model.loadItems(c.id);
            QTRY_VERIFY(settled(model));
            QVERIFY(!model.hasError());
            QCOMPARE(model.subCategories()->get(0).name, QStringLiteral("Todos"));
            if (model.subCategories()->count() < 2)
                continue;
            const int all = model.items()->count();
            QVERIFY(all > 0);
            const Categories sub = model.subCategories()->get(1);
            model.refreshPageOnCategorySelected(sub.id);
            QTRY_VERIFY(settled(model));
            QVERIFY(!model.hasError());
            QVERIFY(model.items()->count() > 0);
            QVERIFY(model.items()->count() < all);
            QVERIFY(model.isSubcategorySelected(1));
            return;
        }
        QFAIL("no category of the demo catalogue has sub-categories");
    }

    // A search with more than one page of results: the next page starts
    // right after what is held, so the union has no repeats.
    void searchPages()
    {
        BrowseFixture f(m_api.get());
        SearchModel model(&f.registry());
        model.searchArticles(QStringLiteral("a"));
        QTRY_VERIFY(!model.isSearching());
        QVERIFY(!model.hasError());
        const int first = model.results()->count();
        QVERIFY2(first > SearchModel::moreThreshold, "the demo catalogue should match more than 20 items");
        QVERIFY(model.canLoadMore());
        model.fetchMoreSearch();
        QTRY_COMPARE(model.refreshController()->footerState(), RefreshController::FooterIdle);
        const int both = model.results()->count();
        QVERIFY(both > first);
        QCOMPARE(idSet(model.results()->items()).size(), both);
    }

    void searchWithoutMatches()
    {
        BrowseFixture f(m_api.get());
        SearchModel model(&f.registry());
        model.searchArticles(QStringLiteral("zzqxj nada"));
        QTRY_VERIFY(!model.isSearching());
        QVERIFY(!model.hasError());
        QCOMPARE(model.results()->count(), 0);
    }

    // Covers load once over the network and then from the disk cache.
    void coversComeFromTheCache()
    {
        BrowseFixture f(m_api.get());
        DashboardModel feed(&f.registry());
        QTRY_VERIFY(!feed.isLoading());
        QVERIFY(feed.latestAudios()->count() > 0);
        const QUrl cover(feed.latestAudios()->get(0).coverPhoto);
        QVERIFY(cover.isValid());

        QTemporaryDir dir;
        ImageCacheFactory factory(dir.path());
        auto fetch = [&](bool *fromCache) {
            std::unique_ptr<QNetworkAccessManager> nam(factory.create(nullptr));
            QNetworkReply *reply = nam->get(QNetworkRequest(cover));
            QSignalSpy done(reply, &QNetworkReply::finished);
            if (!done.wait(10000))
                return QByteArray();
            *fromCache = reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool();
            const QByteArray bytes = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
            reply->deleteLater();
            return bytes;
        };
        bool cached = true;
        const QByteArray first = fetch(&cached);
        QVERIFY(!first.isEmpty());
        QVERIFY(!cached);
        // The server is gone: the picture still loads.
        m_server.stop();
        const QByteArray second = fetch(&cached);
        QVERIFY(cached);
        QCOMPARE(second, first);
        QVERIFY(m_server.start());
        m_api = std::make_unique<HttpApiClient>(QUrl(m_server.base()));
    }
};

QTEST_MAIN(TestBrowseService)
#include "tst_browse_service.moc"
