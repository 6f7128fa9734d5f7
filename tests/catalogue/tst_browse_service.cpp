// The browsing models against the reference service and its demo catalogue:
// the listings page through distinct items, the feed and the categories load,
// a category narrows to a sub-category, search pages on without repeats, and
// covers come from the disk cache the second time.
#include "ServerHarness.h"

#include "catalogue/AudioScreensModel.h"
#include "catalogue/CategoriesModel.h"
#include "catalogue/CategoryListModel.h"
#include "catalogue/CategoryMediaScreensModel.h"
#include "home/DashboardModel.h"
#include "api/ImageCache.h"
#include "catalogue/MediaListModel.h"
#include "catalogue/MediaScreensModel.h"
#include "catalogue/RefreshController.h"
#include "catalogue/SearchModel.h"
#include "library/SQLiteDbProvider.h"
#include "support/TestRegistry.h"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Repeated ids collapse into one entry, so comparing the set's size with the list's count reveals
// any repeat.
QSet<qint64> idSet(const QList<Media> &list)
{
    QSet<qint64> out;
    for (const Media &m : list)
        out.insert(m.id);
    return out;
}

// Smooth scaling down to one pixel blends the whole picture into one colour. Both the reference
// pictures and the grabbed frame pass through here, so they are compared in the same format.
QColor average(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32)
        .scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .pixelColor(0, 0);
}

// Sums the differences of the three channels, from 0 for equal colours to 765 for black against
// white. (100, 100, 100) and (110, 95, 100) are 15 apart.
int distance(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
}

// Covers in a grid; 10 ms in, the first half leaves (cancelled mid-load) and
// more arrive, as when a list scrolls while its pictures load.
const char *kCoversQml = "import QtQuick\n"
                         "import Tonvela\n"
                         "Flow {\n"
                         "    id: flow\n"
                         "    width: 1000; height: 1000\n"
                         "    property var addresses: []\n"
                         "    property var shown: addresses.slice(0, addresses.length / 2)\n"
                         "    Timer { interval: 10; running: true; onTriggered: flow.shown = flow.addresses.slice(addresses.length / 4) }\n"
                         "    Repeater {\n"
                         "        model: flow.shown\n"
                         "        CachedImage { required property string modelData; width: 60; height: 60; source: modelData }\n"
                         "    }\n"
                         "}\n";

// Covers both ways of loading: the header reports a refresh, the footer a page being loaded. As a
// wait it relies on the state being entered before the loading call returns; otherwise it would
// hold at once.
bool settled(PagedMediaModel &m)
{
    return m.refreshController()->footerState() != RefreshController::Loading &&
           m.refreshController()->headerState() != RefreshController::Refreshing;
}

} // namespace

// One server serves the whole class, while each test makes its own TestRegistry and models, so no
// model state passes from one test to the next.
class TestBrowseService : public QObject
{
    Q_OBJECT
    ServerHarness m_server;

private Q_SLOTS:
    void initTestCase()
    {
        // When this check fails, Qt Test skips the test functions, and the harness's error text
        // says why.
        QVERIFY2(m_server.start(), qPrintable(m_server.error()));
    }

    void cleanupTestCase()
    {
        m_server.stop();
    }

    // The database lies at a default path shared by the tests, so it is removed after each of
    // them.
    void cleanup()
    {
        QFile::remove(SQLiteDbProvider::defaultFilePath());
    }

    void latestPagesAndRefresh()
    {
        TestRegistry f({.server = QUrl(m_server.base())});
        AudioScreensModel model(&f.registry());
        // Attached before the first load, so it checks the model's signals and indexes through
        // each change of the list and reports a violation as a test failure.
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
        // Loading again must replace the list and return to page 0. Had it appended, the count
        // would be above that of the first page.
        QCOMPARE(model.page(), 0);
        QCOMPARE(model.items()->count(), first);
    }

    void trendingFirstPage()
    {
        TestRegistry f({.server = QUrl(m_server.base())});
        MediaScreensModel model(&f.registry());
        model.loadItems();
        QTRY_VERIFY(settled(model));
        QVERIFY(!model.hasError());
        QVERIFY(model.items()->count() > 0);
    }

    void feed()
    {
        TestRegistry f({.server = QUrl(m_server.base())});
        DashboardModel model(&f.registry());
        // No load call comes before this: constructing the model starts the load, and the wait is
        // for its end.
        QTRY_VERIFY(!model.isLoading());
        QVERIFY(!model.hasError());
        QVERIFY(model.categories()->count() > 0);
        QVERIFY(model.latestAudios()->count() > 0);
        QVERIFY(model.trendingAudios()->count() > 0);
        // One cover for each slider item, so that the two lists can be read by the same index.
        QCOMPARE(model.sliderCovers().size(), model.sliderMedia()->count());
    }

    // The first category with sub-categories: "Todos" first, and a chosen
    // sub-category narrows the list.
    void categoryAndSubcategory()
    {
        TestRegistry f({.server = QUrl(m_server.base())});
        CategoriesModel categories(&f.registry());
        QTRY_VERIFY(!categories.isLoading());
        QVERIFY(!categories.hasError());
        QVERIFY(categories.categories()->count() > 0);

        for (const Categories &c : categories.categories()->items()) {
            // A new model for each category, so that neither items nor a chosen sub-category
            // remain from the one before.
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
            // Must be strictly smaller: an equal count could also come from a filter that was
            // ignored.
            QVERIFY(model.items()->count() < all);
            QVERIFY(model.isSubcategorySelected(1));
            return;
        }
        // Reached just when no category had a second entry; without it the test would pass having
        // checked nothing.
        QFAIL("no category of the demo catalogue has sub-categories");
    }

    // A search with more than one page of results: the next page starts
    // right after what is held, so the union has no repeats.
    void searchPages()
    {
        TestRegistry f({.server = QUrl(m_server.base())});
        SearchModel model(&f.registry());
        model.searchArticles(QStringLiteral("a"));
        QTRY_VERIFY(!model.isSearching());
        QVERIFY(!model.hasError());
        const int first = model.results()->count();
        // canLoadMore() is tested next and needs more results than the threshold, so a catalogue
        // that is too small is reported here with a clear message.
        QVERIFY2(first > SearchModel::moreThreshold, "the demo catalogue should match more than 20 items");
        QVERIFY(model.canLoadMore());
        model.fetchMoreSearch();
        // The further page shows in the footer's state, so that is what is waited for here, where
        // the first page was awaited through isSearching().
        QTRY_COMPARE(model.refreshController()->footerState(), RefreshController::FooterIdle);
        const int both = model.results()->count();
        QVERIFY(both > first);
        QCOMPARE(idSet(model.results()->items()).size(), both);
    }

    void searchWithoutMatches()
    {
        TestRegistry f({.server = QUrl(m_server.base())});
        SearchModel model(&f.registry());
        model.searchArticles(QStringLiteral("zzqxj nada"));
        QTRY_VERIFY(!model.isSearching());
        // A search without matches is a successful one: the list is empty and no error is set.
        QVERIFY(!model.hasError());
        QCOMPARE(model.results()->count(), 0);
    }

    // Every cover shows its own picture, also when loads are cancelled while
    // others run over the same connections (Qt's own network images mix them
    // up then).
    void coversAreTheirOwn()
    {
        TestRegistry f({.server = QUrl(m_server.base())});
        DashboardModel feed(&f.registry());
        QTRY_VERIFY(!feed.isLoading());
        QStringList covers;
        for (MediaListModel *list : {feed.sliderMedia(), feed.latestAudios(), feed.trendingAudios()}) {
            for (const Media &m : list->items())
                covers << m.coverPhoto;
        }
        for (const Categories &c : feed.categories()->items())
            covers << c.thumbnail;
        QVERIFY(covers.size() >= 20);
        QHash<QString, QColor> expected;
        {
            // The reference colours are fetched with a plain manager, one picture after the other,
            // so no loads overlap here that could mix them up.
            QNetworkAccessManager nam;
            for (const QString &address : covers) {
                QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(address)));
                QSignalSpy done(reply, &QNetworkReply::finished);
                QVERIFY(done.wait(10000));
                const QImage image = QImage::fromData(reply->readAll());
                QVERIFY2(!image.isNull(), qPrintable(address));
                expected.insert(address, average(image));
                reply->deleteLater();
            }
        }
        // Tripled, so that more loads run at the same time and the same address is asked for more
        // than once.
        const QStringList addresses = covers + covers + covers;

        QTemporaryDir cacheDir;
        // Declared before the view and therefore destroyed after it, as the engine keeps using the
        // factory. The cache directory is new, so the covers have to be loaded.
        ImageCacheFactory factory(cacheDir.path());
        QQuickView view;
        ImageCacheFactory::install(*view.engine(), factory);
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(view.engine());
        component.setData(kCoversQml, QUrl(QStringLiteral("qrc:/test/Covers.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        auto *root = qobject_cast<QQuickItem *>(component.create(view.rootContext()));
        QVERIFY(root);
        // Set before the event loop can fire the 10 ms timer, so the first half of the addresses
        // begins to load and is then partly replaced.
        root->setProperty("addresses", addresses);
        view.setContent(QUrl(), &component, root);
        view.resize(1000, 1000);
        view.show();
        // The Repeater is a child item of the Flow too; it has no "status" property, and that
        // leaves it out.
        auto images = [root] {
            QList<QQuickItem *> out;
            for (QQuickItem *i : root->childItems()) {
                if (i->property("status").isValid())
                    out << i;
            }
            return out;
        };
        // After the timer the list runs from a quarter of its length to the end. With 60
        // addresses, 0 to 29 are shown first and then 15 to 59, which makes 45.
        const int count = int(addresses.size()) - int(addresses.size()) / 4;
        QTRY_COMPARE(images().size(), count);
        auto allReady = [&] {
            const QList<QQuickItem *> all = images();
            // In Qt Quick's Image the status 1 is Ready. A picture that fails has another value,
            // so the wait below runs into its timeout.
            return std::all_of(all.cbegin(), all.cend(), [](QQuickItem *i) { return i->property("status").toInt() == 1; });
        };
        QTRY_VERIFY_WITH_TIMEOUT(allReady(), 10000);
        const QImage frame = view.grabWindow();
        for (QQuickItem *i : images()) {
            const QString address = i->property("source").toUrl().toString();
            const QPoint at = i->mapToScene(QPointF()).toPoint();
            // Cuts out the 60 x 60 square that the item covers in the grabbed frame, the size
            // given to each CachedImage in the QML.
            const QColor seen = average(frame.copy(at.x(), at.y(), 60, 60));
            // The tolerance of 30 leaves room for scaling and rounding, while another picture's
            // colour should lie further away.
            QVERIFY2(distance(seen, expected.value(address)) < 30, qPrintable(address));
        }
    }

    // Covers load once over the network and then from the disk cache.
    void coversComeFromTheCache()
    {
        TestRegistry f({.server = QUrl(m_server.base())});
        DashboardModel feed(&f.registry());
        QTRY_VERIFY(!feed.isLoading());
        QVERIFY(feed.latestAudios()->count() > 0);
        const QUrl cover(feed.latestAudios()->get(0).coverPhoto);
        QVERIFY(cover.isValid());

        QTemporaryDir dir;
        ImageCacheFactory factory(dir.path());
        // Each call makes its own manager from the factory, with no parent, so the unique_ptr owns
        // it. The two fetches share just the directory on disk.
        auto fetch = [&](bool *fromCache) {
            std::unique_ptr<QNetworkAccessManager> nam(factory.create(nullptr));
            QNetworkReply *reply = nam->get(QNetworkRequest(cover));
            QSignalSpy done(reply, &QNetworkReply::finished);
            // A timeout returns no bytes and leaves *fromCache untouched, so callers check the
            // bytes or the flag's change.
            if (!done.wait(10000))
                return QByteArray();
            *fromCache = reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool();
            const QByteArray bytes = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
            reply->deleteLater();
            return bytes;
        };
        // Starts as true, so that the check for false below holds only if fetch() has really
        // written the flag.
        bool cached = true;
        const QByteArray first = fetch(&cached);
        QVERIFY(!first.isEmpty());
        QVERIFY(!cached);
        // The server is gone: the picture still loads.
        m_server.stop();
        const QByteArray second = fetch(&cached);
        // With the server stopped the bytes can come from nowhere but the disk, and the reply must
        // say so itself.
        QVERIFY(cached);
        QCOMPARE(second, first);
        // The server belongs to the whole class, so it is started again for whatever runs
        // afterwards.
        QVERIFY(m_server.start());
    }
};

QTEST_MAIN(TestBrowseService)
#include "tst_browse_service.moc"
