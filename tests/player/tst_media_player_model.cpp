// The counters of a player screen (likes, comments, views, auto-play) and the share text.
#include "player/MediaPlayerModel.h"
#include "player/ShareFile.h"
#include "shell/Preferences.h"
#include "shell/RouteArguments.h"
#include "support/FakeApiClient.h"
#include "support/FakePorts.h"
#include "support/TestRegistry.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace {

// Drives a MediaPlayerModel against a scripted API client and navigator, and checks ShareFile's
// text functions without a model. Each model test builds its own Rig and scripts the answers
// before creating the model, because creation alone already leads to requests. Checks then come in
// two phases: values read at once are the item's own, and values awaited through the event loop
// show what the answers did to them.
Media item(qint64 id = 42)
{
    Media m;
    m.id = id;
    m.http = true;
    m.title = QStringLiteral("Aquarela");
    // These totals differ from the ones the tests script as answers (12 and 40, 5 and 6, 99), so a
    // check can tell the item's numbers from the server's.
    m.likesCount = 10;
    m.commentsCount = 3;
    m.userLiked = false;
    return m;
}

const Userdata kUser{QStringLiteral("ana@example.com"), QStringLiteral("Ana")};

// Member order matters: t is built with the address of api, and the two references bind into t, so
// api must come first and t before both.
struct Rig
{
    FakeApiClient api;
    TestRegistry t{{.api = &api, .database = false, .tempPreferences = true}};
    Preferences &prefs = t.preferences();
    FakeNavigator &navigator = t.navigator;

    // The model is handed a pointer to this rig's registry, so declare the rig before the model;
    // locals are destroyed in reverse order and the model goes first.
    std::unique_ptr<MediaPlayerModel> model(std::optional<Userdata> user, std::optional<Media> m)
    {
        return std::make_unique<MediaPlayerModel>(&t.registry(), user, m);
    }
};

// The totals are QJsonValue rather than int so that a test can send one as a string and the other
// as a number.
QJsonObject counters(const QJsonValue &comments, const QJsonValue &likes, bool liked)
{
    return {{QStringLiteral("total_comments"), comments},
            {QStringLiteral("total_likes"), likes},
            {QStringLiteral("isLiked"), liked}};
}

} // namespace

class TestMediaPlayerModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countersComeFromTheItemThenTheServer_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("email");
        QTest::newRow("signed in") << true << QStringLiteral("ana@example.com");
        // The expected value is the four-letter text, not a JSON null, which toString() would turn
        // into an empty string.
        QTest::newRow("signed out sends null") << false << QStringLiteral("null");
    }

    void countersComeFromTheItemThenTheServer()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, email);
        Rig rig;
        // Comments arrive as the string "12" and likes as the number 40; the model has to read
        // both forms as integers.
        rig.api.setAnswer(QStringLiteral("getmediatotallikesandcomments"),
                          counters(QStringLiteral("12"), 40, true));
        rig.api.setRawAnswer(QStringLiteral("update_media_total_views"), "ok", "text/html");
        auto m = rig.model(signedIn ? std::optional(kUser) : std::nullopt, item());
        // Nothing has run the event loop since construction, so these still read the item's 10 and
        // 3.
        QCOMPARE(m->totalLikes(), 10);
        QCOMPARE(m->totalComments(), 3);
        QTRY_COMPARE(m->totalComments(), 12);
        // Only the comment total is awaited. Likes and the liked flag are read straight after it,
        // so the model must apply all three before control returns to the event loop.
        QCOMPARE(m->totalLikes(), 40);
        QVERIFY(m->isLiked());
        QCOMPARE(rig.api.count(QStringLiteral("update_media_total_views")), 1);
        const QJsonObject sent = rig.api.lastParams(QStringLiteral("getmediatotallikesandcomments"));
        QCOMPARE(sent.value(QStringLiteral("email")).toString(), email);
        QCOMPARE(sent.value(QStringLiteral("media")).toInteger(), 42);

        // Pointed at another item (a skip): one more view, fresh counters.
        m->setMediaLikesCommentsCount(item(43));
        QTRY_COMPARE(rig.api.count(QStringLiteral("getmediatotallikesandcomments")), 2);
        QCOMPARE(rig.api.count(QStringLiteral("update_media_total_views")), 2);
        QCOMPARE(rig.api.lastParams(QStringLiteral("update_media_total_views")).value(QStringLiteral("media")).toInteger(),
                 43);
    }

    // A late answer for the item shown before a skip does not land on the new one.
    void lateCountersOfThePreviousItemAreDropped()
    {
        Rig rig;
        const QString endpoint = QStringLiteral("getmediatotallikesandcomments");
        // Answers are queued in request order: 99/99 belongs to item 42, 5/6 to item 43. Holding
        // the endpoint keeps both pending until the skip has happened.
        rig.api.queueAnswer(endpoint, counters(99, 99, true));
        rig.api.queueAnswer(endpoint, counters(5, 6, false));
        rig.api.hold(endpoint);
        auto m = rig.model(kUser, item(42));
        m->setMediaLikesCommentsCount(item(43));
        QList<int> shown;
        // Records the like total at each change signal. Connecting after the skip leaves out
        // whatever the skip itself emitted.
        connect(m.get(), &MediaPlayerModel::changed, this, [&] { shown << m->totalLikes(); });
        // Both requests must be waiting before the release, otherwise the answer for item 42 would
        // not be late.
        QTRY_COMPARE(rig.api.count(endpoint), 2);
        rig.api.release(endpoint);
        QTRY_COMPARE(m->totalLikes(), 6);
        // Leaves time for a wrongly applied answer to show up. The list must be exactly {6}:
        // applying the first answer as well would add a 99, even if 6 replaced it at once.
        QTest::qWait(20);
        QCOMPARE(shown, QList<int>{6});
        QCOMPARE(m->totalComments(), 5);
        QVERIFY(!m->isLiked());
    }

    void failedCountersKeepTheItemsOwn()
    {
        Rig rig;
        rig.api.setFailure(QStringLiteral("getmediatotallikesandcomments"), ApiError::Kind::Status, 500);
        auto m = rig.model(kUser, item());
        QSignalSpy changed(m.get(), &MediaPlayerModel::changed);
        QTRY_COMPARE(rig.api.count(QStringLiteral("getmediatotallikesandcomments")), 1);
        // The count only proves that the request went out, so this wait lets the failure reach the
        // model before the absence of signals is checked.
        QTest::qWait(20);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(m->totalLikes(), 10);
        QCOMPARE(m->totalComments(), 3);
    }

    void likeTwiceQuickly()
    {
        Rig rig;
        rig.api.setFailure(QStringLiteral("likeunlikemedia")); // a failure leaves the change on screen
        auto m = rig.model(kUser, item());
        m->toggleLike();
        // Read without waiting: the like shows before any reply. The total goes 10, 11, then back
        // to 10 on the second toggle.
        QCOMPARE(m->totalLikes(), 11);
        QVERIFY(m->isLiked());
        m->toggleLike();
        QCOMPARE(m->totalLikes(), 10);
        QVERIFY(!m->isLiked());
        // Two quick toggles must not cancel out or merge; both requests go out, "like" before
        // "unlike".
        QTRY_COMPARE(rig.api.count(QStringLiteral("likeunlikemedia")), 2);
        const QList<QJsonObject> sent = rig.api.paramsOf(QStringLiteral("likeunlikemedia"));
        QCOMPARE(sent.at(0).value(QStringLiteral("action")).toString(), QStringLiteral("like"));
        QCOMPARE(sent.at(1).value(QStringLiteral("action")).toString(), QStringLiteral("unlike"));
        QCOMPARE(sent.at(0).value(QStringLiteral("email")).toString(), kUser.email);
        QTest::qWait(20);
        QCOMPARE(m->totalLikes(), 10);
    }

    void signedOutLikesNothing()
    {
        Rig rig;
        auto m = rig.model(std::nullopt, item());
        m->likePost(QStringLiteral("like"));
        QCOMPARE(m->totalLikes(), 10);
        // A request that is never sent cannot be awaited, so a fixed pause comes before the check
        // for zero.
        QTest::qWait(20);
        QCOMPARE(rig.api.count(QStringLiteral("likeunlikemedia")), 0);
    }

    void commentsHandBackTheirCount_data()
    {
        QTest::addColumn<QVariant>("returned");
        QTest::addColumn<int>("expected");
        QTest::newRow("two added") << QVariant(5) << 5;
        // An invalid QVariant stands for a screen closed without a result; the total must stay at
        // the item's 3 and not fall to 0.
        QTest::newRow("nothing handed back") << QVariant() << 3;
    }

    void commentsHandBackTheirCount()
    {
        QFETCH(QVariant, returned);
        QFETCH(int, expected);
        Rig rig;
        // The result has to be queued before navigating, because waitFor returns only once the
        // coroutine has finished with it.
        rig.navigator.results.enqueue(returned);
        auto m = rig.model(kUser, item());
        QCoro::waitFor(m->navigatetoCommentsScreen());
        QCOMPARE(rig.navigator.lastRoute(), QStringLiteral("/comments"));
        const auto args = rig.navigator.calls.last().arguments.value<CommentsArguement>();
        QCOMPARE(args.count, 3);
        QCOMPARE(args.item.value<Media>().id, 42);
        QCOMPARE(m->totalComments(), expected);
    }

    void autoPlayPreference()
    {
        Rig rig;
        // With nothing stored, auto-play defaults to on. This temporary model is gone before the
        // preference changes, so the next one shows that the stored value is read.
        QVERIFY(rig.model(kUser, std::nullopt)->autoPlay());
        rig.prefs.setBool(PrefKeys::autoPlayMedia, false);
        auto m = rig.model(kUser, std::nullopt);
        QVERIFY(!m->autoPlay());
        m->setMediaAutoPlay(true);
        QVERIFY(m->autoPlay());
        // The setter must write the preference as well as change the model's own value.
        QCOMPARE(rig.prefs.getBool(PrefKeys::autoPlayMedia), true);
    }

    void shareText()
    {
        const Media m = item();
        // The double space after the first word is part of the expected text.
        QCOMPARE(ShareFile::subjectFor(m), QStringLiteral("Cante  Aquarela"));
        QCOMPARE(ShareFile::textFor(m, QUrl(QStringLiteral("https://loja.example/app"))),
                 QStringLiteral("Cante  Aquarela\nAtravés Tonvela Baixe o App agora em:  https://loja.example/app"));
    }

    // A title cannot add recipients or fields to the e-mail.
    void mailtoKeepsTheTitleInsideTheSubject()
    {
        // Left unescaped, the "&cc=" in this title would start a field of its own, giving three
        // query items instead of two.
        const QString subject = QStringLiteral("Cante  A&cc=x@evil.example?bcc=y");
        const QString body = QStringLiteral("linha 1\nlinha 2 & mais");
        const QUrl url = ShareFile::mailtoUrl(subject, body);
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        // An empty path means that the link names no recipient.
        QVERIFY(url.path().isEmpty());
        const QUrlQuery query(url);
        QCOMPARE(query.queryItems(QUrl::FullyDecoded).size(), 2);
        // Decoding must give back the exact input, including the "&", "=" and "?" here and the
        // line break in the body.
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
        QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), body);
    }
};

QTEST_MAIN(TestMediaPlayerModel)
#include "tst_media_player_model.moc"
