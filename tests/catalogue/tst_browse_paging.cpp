// The paged lists of the catalogue (the two listing tabs and a category's
// items) against a scripted loopback server: paging, refresh, failures,
// sub-categories and the e-mail each request carries.
#include "BrowseJson.h"
#include "support/LoopbackServer.h"

#include "catalogue/AudioScreensModel.h"
#include "catalogue/CategoryListModel.h"
#include "catalogue/CategoryMediaScreensModel.h"
#include "api/HttpApiClient.h"
#include "catalogue/MediaListModel.h"
#include "catalogue/MediaScreensModel.h"
#include "catalogue/RefreshController.h"
#include "library/SQLiteDbProvider.h"
#include "shell/AppStateNotifier.h"
#include "support/FakeApiClient.h"
#include "support/TestRegistry.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QCoroFuture>
#include <QCoroTask>
#include <QJsonDocument>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using Answer = LoopbackServer::Answer;

// Leaves the status at the default of Answer, which the tests count on as a successful reply. Only
// the status and drop cases change more than the body.
Answer json(const QJsonObject &o)
{
    Answer a;
    a.body = QJsonDocument(o).toJson(QJsonDocument::Compact);
    return a;
}

// Carries no "subcategories" key. That is enough for the listings and for later category pages,
// but not for a category's first answer while its sub-category list is still empty.
Answer mediaPage(const QJsonArray &media)
{
    return json(QJsonObject{{QStringLiteral("media"), media}});
}

// The "subcategories" key is written even when the array is empty. An empty array is a valid
// answer, whereas a missing key makes a first category load fail, so the two cases need different
// helpers.
Answer categoryPage(const QJsonArray &media, const QJsonArray &subcategories)
{
    return json(QJsonObject{{QStringLiteral("media"), media}, {QStringLiteral("subcategories"), subcategories}});
}

// The body is well-formed JSON without a "media" key, so it is not a parse error that makes this
// answer fail.
Answer status(int code)
{
    Answer a;
    a.status = code;
    a.body = "{\"message\": \"erro\"}";
    return a;
}

// The object and the array are opened but not closed, and the status stays at its default, so the
// failure has to come from parsing the body.
Answer malformed()
{
    Answer a;
    a.body = "{\"media\": [";
    return a;
}

Answer dropped()
{
    Answer a;
    a.mode = Answer::Mode::Drop;
    return a;
}

// A catalogue server whose answers the test scripts per request, in order;
// when the script runs out every request gets an empty page.
struct ScriptedServer
{
    // Declared before api because members are initialised in declaration order and api is built
    // from server.base(). Destruction runs the other way, so the client goes before the server.
    LoopbackServer server;
    HttpApiClient api{server.base()};
    QList<Answer> script;

    ScriptedServer()
    {
        // The handler captures this, so the struct has to stay where it was built. The script is
        // read when a request arrives, which is why tests may assign it after construction, but
        // before the first load.
        server.handler = [this](const LoopbackServer::Request &) {
            return script.isEmpty() ? mediaPage({}) : script.takeFirst();
        };
    }
    int requests() const { return int(server.requests.size()); }
    // The index has to belong to a request that has already arrived, so wait for a count or a
    // state change first.
    QString path(int i) const { return QString::fromLatin1(server.requests.at(i).path); }
    // The "data" object of request i.
    QJsonObject params(int i) const
    {
        // A body that is not JSON, or has no "data", gives an empty object. A lookup in it then
        // yields an undefined value and the comparison fails with a readable message.
        return QJsonDocument::fromJson(server.requests.at(i).body).object().value(QStringLiteral("data")).toObject();
    }
    // Call it only after a request has arrived: with none the index would be -1.
    QJsonObject lastParams() const { return params(requests() - 1); }
};

enum class Listing { Latest, Trending };

// Returns the shared base type, so that one test body can drive both tabs and only the expected
// endpoint and "media_type" differ.
std::unique_ptr<PagedMediaModel> makeListing(Listing kind, ModelRegistry &registry)
{
    if (kind == Listing::Latest)
        return std::make_unique<AudioScreensModel>(&registry);
    return std::make_unique<MediaScreensModel>(&registry);
}

// Failed states count as idle too, since only Loading and Refreshing are excluded. Use it to wait
// for an answer that leaves the item count unchanged.
bool idle(PagedMediaModel &m)
{
    return m.refreshController()->footerState() != RefreshController::Loading &&
           m.refreshController()->headerState() != RefreshController::Refreshing;
}

// Comparing ids instead of a count also catches repeated, skipped or reordered items.
QList<qint64> ids(const MediaListModel *items)
{
    QList<qint64> out;
    for (const Media &m : items->items())
        out << m.id;
    return out;
}

// Consecutive ids in ascending order: range(50, 3) is 50, 51, 52. A count of zero gives an empty
// list.
QList<qint64> range(qint64 first, int count)
{
    QList<qint64> out;
    for (int i = 0; i < count; ++i)
        out << first + i;
    return out;
}

} // namespace

// The macro specialises a Qt template, so both declarations stand outside the unnamed namespace.
// They let the types be used as test data columns.
Q_DECLARE_METATYPE(LoopbackServer::Answer)
Q_DECLARE_METATYPE(Listing)

class TestBrowsePaging : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, when the function's own
    // models and registry are already destroyed. Removing the file keeps stored rows from reaching
    // the next test; if there is no file, remove() just returns false.
    void cleanup()
    {
        QFile::remove(SQLiteDbProvider::defaultFilePath());
    }

    void listing_data()
    {
        QTest::addColumn<Listing>("kind");
        QTest::addColumn<QString>("endpoint");
        QTest::newRow("latest") << Listing::Latest << "/tonvela/fetch_media";
        QTest::newRow("trending") << Listing::Trending << "/tonvela/getTrendingMedia";
    }

    // First page, two more, then a pull-down: page 0 again and only its items.
    void listing()
    {
        QFETCH(Listing, kind);
        QFETCH(QString, endpoint);
        ScriptedServer s;
        TestRegistry f({.api = &s.api});
        auto model = makeListing(kind, f.registry());
        // Watches the list for the whole test and turns inconsistent row signals, such as an
        // insert announced with the wrong range, into test failures.
        QAbstractItemModelTester tester(model->items(), QAbstractItemModelTester::FailureReportingMode::QtTest);

        // The pages hold ids 1 to 12, 13 to 24, 25 to 29 and, for the pull-down, 100 to 111. The
        // jump to 100 makes any item left over from before the refresh visible.
        s.script = {mediaPage(BrowseJson::mediaRange(1, 12)), mediaPage(BrowseJson::mediaRange(13, 12)),
                    mediaPage(BrowseJson::mediaRange(25, 5)), mediaPage(BrowseJson::mediaRange(100, 12))};
        model->loadItems();
        // Checked without running the event loop, so loadItems() has to set the state before it
        // returns.
        QCOMPARE(model->refreshController()->headerState(), RefreshController::Refreshing);
        QTRY_COMPARE(model->items()->count(), 12);
        QCOMPARE(model->refreshController()->headerState(), RefreshController::Completed);
        QCOMPARE(s.path(0), endpoint);
        QJsonObject p = s.params(0);
        // Every parameter is text; signed out the e-mail is the text "null".
        QCOMPARE(p.value(QStringLiteral("email")), QJsonValue(QStringLiteral("null")));
        QCOMPARE(p.value(QStringLiteral("version")), QJsonValue(QStringLiteral("v2")));
        QCOMPARE(p.value(QStringLiteral("page")), QJsonValue(QStringLiteral("0")));
        // Only the latest tab sends "media_type"; the trending request must not contain the key at
        // all.
        QCOMPARE(p.contains(QStringLiteral("media_type")), kind == Listing::Latest);
        if (kind == Listing::Latest)
            QCOMPARE(p.value(QStringLiteral("media_type")), QJsonValue(QStringLiteral("audio")));

        model->loadMoreItems();
        QCOMPARE(model->refreshController()->footerState(), RefreshController::Loading);
        QTRY_COMPARE(model->items()->count(), 24);
        QCOMPARE(model->refreshController()->footerState(), RefreshController::FooterIdle);
        QCOMPARE(s.params(1).value(QStringLiteral("page")), QJsonValue(QStringLiteral("1")));
        model->loadMoreItems();
        QTRY_COMPARE(model->items()->count(), 29);
        // Pages count from 0, so after three pages (12 + 12 + 5 = 29 items) the current one is 2.
        QCOMPARE(model->page(), 2);
        QCOMPARE(ids(model->items()), range(1, 29));

        model->loadItems();
        // The page number goes back to 0 at once, before the answer has arrived.
        QCOMPARE(model->page(), 0);
        QTRY_COMPARE(ids(model->items()), range(100, 12));
        QCOMPARE(s.lastParams().value(QStringLiteral("page")), QJsonValue(QStringLiteral("0")));
        // Three pages and one refresh: no load sent an extra request.
        QCOMPARE(s.requests(), 4);
    }

    void firstPageFails_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::newRow("status 500") << status(500);
        // The body is a good page, so only the code can make this row fail: a 2xx status other
        // than the usual one is not accepted as success.
        QTest::newRow("status 201") << [] { Answer a = mediaPage(BrowseJson::mediaRange(1, 2)); a.status = 201; return a; }();
        QTest::newRow("malformed json") << malformed();
        QTest::newRow("no media key") << json(QJsonObject{{QStringLiteral("items"), QJsonArray()}});
        // The id is text where a number is expected. One unreadable item fails the whole page
        // instead of being left out.
        QTest::newRow("bad item") << mediaPage(QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("x")}}});
        QTest::newRow("dropped") << dropped();
    }

    // Nothing loaded: the offline message; "Repetir" loads page 0 again.
    void firstPageFails()
    {
        QFETCH(Answer, answer);
        ScriptedServer s;
        TestRegistry f({.api = &s.api});
        AudioScreensModel model(&f.registry());
        // The second answer is for the retry, which is the same loadItems() call as the first
        // attempt.
        s.script = {answer, mediaPage(BrowseJson::mediaRange(1, 3))};
        model.loadItems();
        QTRY_VERIFY(model.hasError());
        QVERIFY(model.showOffline());
        QCOMPARE(model.refreshController()->headerState(), RefreshController::RefreshFailed);
        QCOMPARE(model.items()->count(), 0);

        model.loadItems();
        QTRY_COMPARE(model.items()->count(), 3);
        QVERIFY(!model.hasError());
        QVERIFY(!model.showOffline());
        QCOMPARE(s.lastParams().value(QStringLiteral("page")), QJsonValue(QStringLiteral("0")));
    }

    // A failed pull-down keeps what is shown and reports it in the header.
    void refreshFailsWithItemsShown()
    {
        ScriptedServer s;
        TestRegistry f({.api = &s.api});
        MediaScreensModel model(&f.registry());
        s.script = {mediaPage(BrowseJson::mediaRange(1, 4)), status(503)};
        model.loadItems();
        QTRY_COMPARE(model.items()->count(), 4);
        model.loadItems();
        // Waits on the header state, because the item count is 4 before and after the failure and
        // could not show that the answer had arrived.
        QTRY_COMPARE(model.refreshController()->headerState(), RefreshController::RefreshFailed);
        QVERIFY(model.hasError());
        // The error flag alone does not bring up the offline message; it also takes an empty list.
        QVERIFY(!model.showOffline());
        QCOMPARE(model.items()->count(), 4);
    }

    // A failed later page marks the footer; the next pull-up asks for the
    // same page again, so none of its items is skipped.
    void laterPageFails()
    {
        ScriptedServer s;
        TestRegistry f({.api = &s.api});
        AudioScreensModel model(&f.registry());
        // The third answer fails and the fourth is what the retry gets, so ids 25 to 36 appear
        // only if page 2 is asked for twice.
        s.script = {mediaPage(BrowseJson::mediaRange(1, 12)), mediaPage(BrowseJson::mediaRange(13, 12)),
                    status(500), mediaPage(BrowseJson::mediaRange(25, 12))};
        model.loadItems();
        QTRY_COMPARE(model.items()->count(), 12);
        model.loadMoreItems();
        QTRY_COMPARE(model.items()->count(), 24);
        model.loadMoreItems();
        QTRY_COMPARE(model.refreshController()->footerState(), RefreshController::LoadFailed);
        QCOMPARE(model.items()->count(), 24);
        // A failed later page is reported by the footer alone; the error flag belongs to the first
        // page.
        QVERIFY(!model.hasError());
        QCOMPARE(s.lastParams().value(QStringLiteral("page")), QJsonValue(QStringLiteral("2")));

        model.loadMoreItems();
        QTRY_COMPARE(model.items()->count(), 36);
        QCOMPARE(s.lastParams().value(QStringLiteral("page")), QJsonValue(QStringLiteral("2")));
        QCOMPARE(model.refreshController()->footerState(), RefreshController::FooterIdle);
        QCOMPARE(ids(model.items()), range(1, 36));
    }

    // An empty first page is an empty list (only the header row), not the
    // offline message; an empty later page appends nothing and the next
    // pull-up asks for the page after it.
    void emptyPages()
    {
        ScriptedServer s;
        TestRegistry f({.api = &s.api});
        AudioScreensModel model(&f.registry());
        QAbstractItemModelTester tester(model.items(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        s.script = {mediaPage({}), mediaPage({}), mediaPage(BrowseJson::mediaRange(1, 2))};
        model.loadItems();
        // The count stays at 0 whether or not the answer has come, so the header state is what
        // shows the load is over.
        QTRY_COMPARE(model.refreshController()->headerState(), RefreshController::Completed);
        QCOMPARE(model.items()->count(), 0);
        QVERIFY(!model.hasError());
        QVERIFY(!model.showOffline());
        model.loadMoreItems();
        // This wait works because loadMoreItems() marks the footer as Loading before it returns;
        // otherwise the model would look idle straight away.
        QTRY_VERIFY(idle(model));
        QCOMPARE(model.items()->count(), 0);
        QCOMPARE(model.refreshController()->footerState(), RefreshController::FooterIdle);
        model.loadMoreItems();
        QTRY_COMPARE(model.items()->count(), 2);
        // The empty page 1 still counted as loaded, so the page number moved on from 1 to 2.
        QCOMPARE(s.lastParams().value(QStringLiteral("page")), QJsonValue(QStringLiteral("2")));
    }

    // The user of the moment the tab was built goes into every request.
    void signedInUserOfTheTab()
    {
        ScriptedServer s;
        TestRegistry f({.api = &s.api});
        f.signIn(QStringLiteral("bia@example.com"));
        AudioScreensModel model(&f.registry());
        MediaScreensModel trending(&f.registry());
        model.loadItems();
        QTRY_COMPARE(s.requests(), 1);
        QCOMPARE(s.params(0).value(QStringLiteral("email")), QJsonValue(QStringLiteral("bia@example.com")));

        // The trending model exists but has sent nothing yet. Its request still carries the
        // address, so the user is taken at construction and not at the first load.
        f.registry().get<AppStateNotifier>()->unsetUserData();
        trending.loadItems();
        QTRY_COMPARE(s.requests(), 2);
        QCOMPARE(s.params(1).value(QStringLiteral("email")), QJsonValue(QStringLiteral("bia@example.com")));
        // Built after the sign-out, so this model has no user and sends the text "null".
        MediaScreensModel later(&f.registry());
        later.loadItems();
        QTRY_COMPARE(s.requests(), 3);
        QCOMPARE(s.params(2).value(QStringLiteral("email")), QJsonValue(QStringLiteral("null")));
    }

    // Answers are applied in order only while they still belong to the list:
    // a pull-up ignores repeats while its page is on its way, and a pull-down
    // drops a later page that arrives after it.
    void overlappingRequests()
    {
        FakeApiClient api;
        TestRegistry f({.api = &api});
        AudioScreensModel model(&f.registry());
        api.setAnswer(QStringLiteral("fetch_media"), QJsonObject{{QStringLiteral("media"), BrowseJson::mediaRange(1, 12)}});
        model.loadItems();
        QTRY_COMPARE(model.items()->count(), 12);

        // From here on calls to this endpoint stay pending until release(), which lets a later
        // page and a refresh overlap at a known point.
        api.hold(QStringLiteral("fetch_media"));
        model.loadMoreItems();
        model.loadMoreItems();
        QTRY_COMPARE(api.count(QStringLiteral("fetch_media")), 2);
        // Nothing signals a request that is not sent, so the test gives a stray one 20 ms to turn
        // up before counting again. The two calls are the first load and one pull-up.
        QTest::qWait(20);
        QCOMPARE(api.count(QStringLiteral("fetch_media")), 2);
        // The page number moves on when the request starts, not when its answer arrives.
        QCOMPARE(model.page(), 1);

        // Starts a refresh while page 1 is still held, which makes the answer to that page out of
        // date.
        model.loadItems();
        QTRY_COMPARE(api.count(QStringLiteral("fetch_media")), 3);
        api.setAnswer(QStringLiteral("fetch_media"), QJsonObject{{QStringLiteral("media"), BrowseJson::mediaRange(50, 3)}});
        api.release(QStringLiteral("fetch_media"));
        QTRY_COMPARE(model.refreshController()->headerState(), RefreshController::Completed);
        // Leaves time for the outdated page to be applied by mistake; it would show up as ids
        // beyond 50 to 52.
        QTest::qWait(20);
        QCOMPARE(ids(model.items()), range(50, 3));
        // The footer has to leave Loading although its answer was dropped, or later pull-ups would
        // be ignored as repeats.
        QCOMPARE(model.refreshController()->footerState(), RefreshController::FooterIdle);
    }

    // --- a category's items

    void categoryFirstPage()
    {
        ScriptedServer s;
        TestRegistry f({.api = &s.api});
        CategoryMediaScreensModel model(&f.registry());
        QAbstractItemModelTester tester(model.subCategories(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        s.script = {categoryPage(BrowseJson::mediaRange(1, 12), {BrowseJson::subCategory(101, QStringLiteral("Universitário")),
                                                                 BrowseJson::subCategory(102, QStringLiteral("Raiz"))}),
                    mediaPage(BrowseJson::mediaRange(13, 4))};
        // The argument is the category's id; it goes out as the text "5", with "sub" at "0" for no
        // sub-category.
        model.loadItems(5);
        QTRY_COMPARE(model.items()->count(), 12);
        QCOMPARE(s.path(0), QStringLiteral("/tonvela/fetch_categories_media"));
        // The body is JSON but is sent as plain text, and the test pins that header down.
        QCOMPARE(QString::fromLatin1(s.server.requests.at(0).headers.value("content-type")),
                 QStringLiteral("text/plain; charset=utf-8"));
        const QJsonObject p = s.params(0);
        QCOMPARE(p.value(QStringLiteral("email")), QJsonValue(QStringLiteral("null")));
        QCOMPARE(p.value(QStringLiteral("sub")), QJsonValue(QStringLiteral("0")));
        QCOMPARE(p.value(QStringLiteral("category")), QJsonValue(QStringLiteral("5")));
        QCOMPARE(p.value(QStringLiteral("version")), QJsonValue(QStringLiteral("v2")));
        QCOMPARE(p.value(QStringLiteral("page")), QJsonValue(QStringLiteral("0")));

        QCOMPARE(model.subCategories()->count(), 3);
        QCOMPARE(model.subCategories()->get(0).name, QStringLiteral("Todos"));
        QCOMPARE(model.subCategories()->get(0).id, 0);
        QCOMPARE(model.subCategories()->get(1).id, 101);
        QVERIFY(model.isSubcategorySelected(0));
        QVERIFY(!model.isSubcategorySelected(1));

        // Later pages need no "subcategories".
        model.loadMoreItems();
        QTRY_COMPARE(model.items()->count(), 16);
        QVERIFY(!model.hasError());
    }

    void emptySubcategoriesLeaveTodosAlone()
    {
        ScriptedServer s;
        TestRegistry f({.api = &s.api});
        CategoryMediaScreensModel model(&f.registry());
        s.script = {categoryPage(BrowseJson::mediaRange(1, 2), {})};
        model.loadItems(3);
        QTRY_COMPARE(model.items()->count(), 2);
        QCOMPARE(model.subCategories()->count(), 1);
        QCOMPARE(model.subCategories()->get(0).name, QStringLiteral("Todos"));
        QVERIFY(model.isSubcategorySelected(0));
    }

    // "Todos" reloads only when another sub-category was chosen; the
    // sub-categories are read once and kept.
    void choosingSubcategories()
    {
        ScriptedServer s;
        TestRegistry f({.api = &s.api});
        CategoryMediaScreensModel model(&f.registry());
        const QJsonArray subs{BrowseJson::subCategory(101, QStringLiteral("A")), BrowseJson::subCategory(102, QStringLiteral("B"))};
        // The third answer brings a different sub-category, 900, to show that a list already read
        // is not replaced.
        s.script = {categoryPage(BrowseJson::mediaRange(1, 12), subs), mediaPage(BrowseJson::mediaRange(13, 12)),
                    categoryPage(BrowseJson::mediaRange(40, 3), {BrowseJson::subCategory(900, QStringLiteral("Outra"))}),
                    mediaPage(BrowseJson::mediaRange(1, 12))};
        model.loadItems(5);
        QTRY_COMPARE(model.items()->count(), 12);
        model.loadMoreItems();
        QTRY_COMPARE(model.items()->count(), 24);

        model.refreshPageOnCategorySelected(0);
        QTest::qWait(50);
        QCOMPARE(s.requests(), 2);

        // Takes the sub-category's id, unlike isSubcategorySelected(), which takes a row: id 102
        // is row 2.
        model.refreshPageOnCategorySelected(102);
        QCOMPARE(model.selectedSubCategory(), 102);
        QVERIFY(model.isSubcategorySelected(2));
        QTRY_COMPARE(ids(model.items()), range(40, 3));
        QCOMPARE(s.params(2).value(QStringLiteral("sub")), QJsonValue(QStringLiteral("102")));
        QCOMPARE(s.params(2).value(QStringLiteral("page")), QJsonValue(QStringLiteral("0")));
        // The pull-up had moved the list to page 1; choosing a sub-category starts again from 0.
        QCOMPARE(model.page(), 0);
        // The answer's other list does not replace the one read first.
        QCOMPARE(model.subCategories()->count(), 3);
        QCOMPARE(model.subCategories()->get(2).id, 102);

        model.refreshPageOnCategorySelected(0);
        // Waits for the request itself first, since its parameters can only be read once the
        // server has recorded it.
        QTRY_COMPARE(s.requests(), 4);
        QCOMPARE(s.params(3).value(QStringLiteral("sub")), QJsonValue(QStringLiteral("0")));
        QTRY_COMPARE(model.items()->count(), 12);
    }

    // While the list is empty a first answer without "subcategories" fails,
    // and the row stays hidden until one succeeds.
    void missingSubcategoriesFail()
    {
        ScriptedServer s;
        TestRegistry f({.api = &s.api});
        CategoryMediaScreensModel model(&f.registry());
        s.script = {mediaPage(BrowseJson::mediaRange(1, 3)),
                    categoryPage(BrowseJson::mediaRange(1, 3), {BrowseJson::subCategory(7, QStringLiteral("S"))})};
        model.loadItems(2);
        QTRY_VERIFY(model.hasError());
        QVERIFY(model.showOffline());
        QCOMPARE(model.subCategories()->count(), 0);
        QCOMPARE(model.items()->count(), 0);

        model.loadItems(2);
        QTRY_COMPARE(model.items()->count(), 3);
        QVERIFY(!model.hasError());
        QCOMPARE(model.subCategories()->count(), 2);
    }

    // The user row is read from the database when the model is made; a
    // request sent before that read completes goes out as signed out.
    void userReadFromTheDatabase()
    {
        ScriptedServer s;
        TestRegistry f({.api = &s.api});
        QFuture<Result<qint64>> stored = f.db().insertUser({QStringLiteral("ana@example.com"), QStringLiteral("Ana")});
        // Blocks until the row is stored, so that the model's read, which is queued later, can
        // find it.
        stored.waitForFinished();
        QVERIFY(stored.result().ok());
        // Keeps the database worker busy so that the read is still pending.
        QFuture<Result<DbRows>> busy = f.db().query(QStringLiteral(
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000000) SELECT count(*) FROM c"));
        // Made after the slow query was queued, so the model's own read has to wait behind it.
        CategoryMediaScreensModel model(&f.registry());
        QVERIFY(!model.userLoaded());
        model.loadItems(1);
        // Confirms the overlap: the slow query was still running when the load was called. If it
        // ever finished sooner, the test would stop here instead of passing without having tested
        // the pending read.
        QVERIFY(!busy.isFinished());
        QTRY_COMPARE(s.requests(), 1);
        QCOMPARE(s.params(0).value(QStringLiteral("email")), QJsonValue(QStringLiteral("null")));
        QTRY_VERIFY(model.userLoaded());
        // The same model now sends the stored address, so the user is looked up for each load,
        // unlike the listing tabs, which keep the one they were built with.
        model.loadItems(1);
        QTRY_COMPARE(s.requests(), 2);
        QCOMPARE(s.params(1).value(QStringLiteral("email")), QJsonValue(QStringLiteral("ana@example.com")));
    }
};

// Supplies main() with an application object, whose event loop the QTRY_ waits need. The moc
// output is included below because the Q_OBJECT class is defined in a source file, not in a
// header.
QTEST_MAIN(TestBrowsePaging)
#include "tst_browse_paging.moc"
