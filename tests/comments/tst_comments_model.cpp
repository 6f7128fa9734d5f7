// The comments and replies models over a scripted server: paging and its
// order, scrolling, posting, edit, delete, report, the counts handed back,
// the signed-in user, bad answers and answers that arrive too late.
#include "comments/CommentRecords.h"
#include "comments/CommentText.h"
#include "comments/CommentsModel.h"
#include "comments/RepliesModel.h"
#include "shell/RouteArguments.h"
#include "shell/TimUtil.h"
#include "support/FakeApiClient.h"
#include "support/FakePorts.h"
#include "support/TestRegistry.h"
#include "CommentJson.h"

#include <QAbstractItemModelTester>
#include <QCoroSignal>
#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

using namespace CommentJson;

namespace {

// Rig signs in as kAna, so rows by this address count as the user's own, and rows by kBia as
// somebody else's.
const QString kAna = QStringLiteral("ana@example.com");
const QString kBia = QStringLiteral("bia@example.com");
const QString kLoad = QStringLiteral("loadcomments");

// The id 7 is the one CommentJson::entry() writes as media_id, so scripted comments belong to this
// item.
Media item()
{
    Media m;
    m.id = 7;
    m.title = QStringLiteral("Aquarela");
    m.coverPhoto = QStringLiteral("http://127.0.0.1:9/c.png");
    return m;
}

// A navigator whose pushed screens stay open until the test closes them.
class HeldNavigator : public FakeNavigator
{
    Q_OBJECT
public:
    // Records the call, then suspends until closed() is emitted; the emitted value becomes the
    // result of the push. All pending pushes wait for the same signal and would resume together,
    // so a test keeps one screen open at a time.
    QCoro::Task<QVariant> pushForResult(const QString &route, const QVariant &arguments) override
    {
        calls.append({QStringLiteral("push"), route, arguments});
        const QVariant result = co_await qCoro(this, &HeldNavigator::closed);
        co_return result;
    }
Q_SIGNALS:
    void closed(const QVariant &result);
};

// Everything a comments model needs, without a database. The models get a pointer to the registry,
// so they are declared after the rig and destroyed before it.
struct Rig
{
    FakeApiClient api;
    HeldNavigator held;
    // Takes the addresses of api and held, which therefore have to be declared above it. Passing
    // held replaces the usual fake navigator, so pushes are found in held.calls.
    TestRegistry t{{.api = &api, .database = false, .tempPreferences = true, .navigator = &held}};
    FakeAlerts &alerts = t.alerts;

    explicit Rig(bool signedIn = true)
    {
        if (signedIn)
            t.signIn(kAna, QStringLiteral("Ana"));
    }
    // Returns a model whose first page is still under way, for tests that look at the loading
    // phase or hold the answer back. The count is what the calling screen believed, not the number
    // of rows.
    std::unique_ptr<CommentsModel> open(int count = 5)
    {
        auto m = std::make_unique<CommentsModel>(&t.registry(), item(), count);
        // Owned by the model, so it checks row signals for the model's whole life and goes with
        // it.
        new QAbstractItemModelTester(m.get(), QAbstractItemModelTester::FailureReportingMode::QtTest, m.get());
        return m;
    }
    // Opens and waits for the first page.
    std::unique_ptr<CommentsModel> loaded(int count = 5)
    {
        auto m = open(count);
        // Waits for the end of loading, not for success: a failed first page also gets here, with
        // an empty model. Null means that loading did not end within five seconds.
        if (!QTest::qWaitFor([&] { return !m->loading(); }, 5000))
            return nullptr;
        return m;
    }
};

QList<qint64> ids(const CommentThreadModel &m)
{
    QList<qint64> out;
    for (const ThreadRow &r : m.rows())
        out << r.id;
    return out;
}

// Goes through data() as a view would, so it sees decoded and derived values, while rows() holds
// the records with their encoded text.
QVariant role(const CommentThreadModel &m, int row, int r)
{
    return m.data(m.index(row), r);
}

// Picks the messages of one kind in the order shown. Comparing the whole list with one expected
// text also proves that the alert did not appear twice.
QStringList alertTexts(const FakeAlerts &a, const QString &kind)
{
    QStringList out;
    for (const auto &c : a.calls) {
        if (c.kind == kind)
            out << c.message;
    }
    return out;
}

} // namespace

// Tests script the server's answers by endpoint name, act on the model and wait for a visible end
// such as posting() turning false. Then they compare rows, sent parameters and alerts. Most run
// the comments model; the replies test drives its sibling through the same inherited calls.
class TestCommentsModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // --- shared routines

    void encodingTrimsAndRoundTrips_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("accents") << QStringLiteral("Ótima versão, ação!") << QStringLiteral("Ótima versão, ação!");
        QTest::newRow("emoji") << QStringLiteral("🎤🎶 no tom +2") << QStringLiteral("🎤🎶 no tom +2");
        QTest::newRow("white space around") << QStringLiteral(" \n\t oi  \n") << QStringLiteral("oi");
        QTest::newRow("only white space") << QStringLiteral("   ") << QString();
        QTest::newRow("markup stays text") << QStringLiteral("<b>x</b>") << QStringLiteral("<b>x</b>");
    }
    void encodingTrimsAndRoundTrips()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        const QString encoded = Utility::getBase64EncodedString(typed);
        // The expected code is built from the trimmed text: " \n\t oi  \n" has to encode exactly
        // like "oi", and white space alone like an empty text. The last check adds white space
        // around the code itself, which decoding has to ignore.
        QCOMPARE(encoded, QString::fromLatin1(shown.toUtf8().toBase64()));
        QCOMPARE(Utility::getBase64DecodedString(encoded), shown);
        QCOMPARE(Utility::getBase64DecodedString(QStringLiteral("  ") + encoded + QStringLiteral("\n")), shown);
    }

    void undecodableContentIsShownAsItCame_data()
    {
        QTest::addColumn<QString>("content");
        QTest::newRow("not base64") << QStringLiteral("isto não é base64!");
        QTest::newRow("bad characters") << QStringLiteral("aGVsbG8*");
        // This one is proper base64, so it passes the first step of decoding and has to be
        // rejected in the second, when the bytes are read as text.
        QTest::newRow("not utf-8") << QString::fromLatin1(QByteArray("\xff\xfe\xc3(").toBase64());
    }
    void undecodableContentIsShownAsItCame()
    {
        QFETCH(QString, content);
        // decodeCommentText() reports the failure, while getBase64DecodedString() turns it into
        // the trimmed input, so a reader sees the raw content and not an empty row.
        QVERIFY(!Utility::decodeCommentText(content));
        QCOMPARE(Utility::getBase64DecodedString(content), content.trimmed());
    }

    // The rows sit near the points where the unit changes. Parts of a unit are dropped: 59 min 59
    // s is "59 mins", 90 min is "1 hr", and 75 days are 2 months of 30 days. Months run on until
    // the year begins, so 364 days give 364 / 30 = 12 months.
    void ages_data()
    {
        QTest::addColumn<qint64>("ageSeconds");
        QTest::addColumn<QString>("text");
        const qint64 day = 86400;
        QTest::newRow("2 s") << qint64(2) << QStringLiteral("Just now");
        QTest::newRow("3 s") << qint64(3) << QStringLiteral("3 scnds");
        QTest::newRow("10 s") << qint64(10) << QStringLiteral("10 scnds");
        QTest::newRow("1 min") << qint64(60) << QStringLiteral("1 min");
        QTest::newRow("59 min") << qint64(59 * 60 + 59) << QStringLiteral("59 mins");
        QTest::newRow("90 min") << qint64(90 * 60) << QStringLiteral("1 hr");
        QTest::newRow("23 h") << qint64(23 * 3600) << QStringLiteral("23 hrs");
        QTest::newRow("1 day") << day << QStringLiteral("1 day");
        QTest::newRow("6 days") << 6 * day << QStringLiteral("6 days");
        QTest::newRow("8 days") << 8 * day << QStringLiteral("1 wk");
        QTest::newRow("14 days") << 14 * day << QStringLiteral("2 wks");
        QTest::newRow("30 days") << 30 * day << QStringLiteral("1 month");
        QTest::newRow("75 days") << 75 * day << QStringLiteral("2 months");
        QTest::newRow("364 days") << 364 * day << QStringLiteral("12 months");
        QTest::newRow("400 days") << 400 * day << QStringLiteral("1 yr");
        QTest::newRow("800 days") << 800 * day << QStringLiteral("2 yrs");
        QTest::newRow("in the future") << qint64(-500) << QStringLiteral("Just now");
    }
    void ages()
    {
        QFETCH(qint64, ageSeconds);
        QFETCH(QString, text);
        // The present is given in microseconds and the comment's date in seconds. Here 999,999
        // microseconds are added to a whole second; rounding them up would turn the age of 2 s
        // into 3 s and "Just now" into "3 scnds".
        const qint64 now = 1'700'000'000LL * 1'000'000 + 999'999; // a fraction of a second is cut, not rounded
        QCOMPARE(TimUtil::timeAgoSinceDate(1'700'000'000LL - ageSeconds, now), text);
        // Dates far outside any calendar do not overflow.
        QCOMPARE(TimUtil::timeAgoSinceDate(std::numeric_limits<qint64>::max(), now), QStringLiteral("Just now"));
    }

    void recordsReadNumbersAndTexts_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<bool>("ok");
        const QJsonObject good = entry(5, kAna, QStringLiteral("x"), 2);
        QTest::newRow("numbers") << good << true;
        // The same values as decimal texts have to give the same record, so the checks on id 5 and
        // 2 replies apply to this row too.
        QJsonObject texts = good;
        texts.insert(QStringLiteral("id"), QStringLiteral("5"));
        texts.insert(QStringLiteral("replies"), QStringLiteral("2"));
        texts.insert(QStringLiteral("media_id"), QStringLiteral("7"));
        QTest::newRow("decimal texts") << texts << true;
        QJsonObject absent = good;
        absent.remove(QStringLiteral("name"));
        absent.insert(QStringLiteral("content"), QJsonValue::Null);
        QTest::newRow("absent name, null content") << absent << true;
        // Name and content may be missing, but not this field: without it the whole record is
        // refused.
        QJsonObject noEdited = good;
        noEdited.remove(QStringLiteral("edited"));
        QTest::newRow("no edited") << noEdited << false;
        QJsonObject wordyId = good;
        wordyId.insert(QStringLiteral("id"), QStringLiteral("cinco"));
        QTest::newRow("id in words") << wordyId << false;
        // An absent name is accepted, a name of the wrong type is not, so a number is an error
        // here and does not count as "no name".
        QJsonObject numberName = good;
        numberName.insert(QStringLiteral("name"), 3);
        QTest::newRow("name a number") << numberName << false;
    }
    void recordsReadNumbersAndTexts()
    {
        QFETCH(QJsonObject, json);
        QFETCH(bool, ok);
        const Result<Comments> c = Comments::fromJson(json);
        QCOMPARE(c.ok(), ok);
        if (ok) {
            QCOMPARE(c->id, 5);
            QCOMPARE(c->replies, 2);
            QCOMPARE(c->email, kAna);
        }
        // A reply has no count and names its comment instead of the item.
        QJsonObject reply = json;
        reply.remove(QStringLiteral("media_id"));
        reply.remove(QStringLiteral("replies"));
        reply.insert(QStringLiteral("comment_id"), 3);
        // Both record types are expected to agree on every row: what makes a comment unreadable
        // also makes the reply unreadable.
        QCOMPARE(Replies::fromJson(reply).ok(), ok);
        // None of the rows names a parent comment in its original form, so each of them has to be
        // refused as a reply.
        QVERIFY(!Replies::fromJson(json).ok() || json.contains(QStringLiteral("comment_id")));
    }

    // --- first page

    void firstPageOrderAndScroll_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("none") << 0 << false;
        QTest::newRow("two") << 2 << false;
        QTest::newRow("three") << 3 << true;
    }
    void firstPageOrderAndScroll()
    {
        QFETCH(int, size);
        QFETCH(bool, scrolls);
        Rig rig;
        // The ids end at 10 whatever the size: three gives 12, 11, 10, and zero gives run(9, 10),
        // which is empty. The server sends the newest first, and the model has to turn that round.
        rig.api.setAnswer(kLoad, page(run(size + 9, 10, kBia), false));
        auto m = rig.open();
        QSignalSpy toEnd(m.get(), &CommentThreadModel::scrollToEndRequested);
        // Loading starts in the constructor, so the flag is already set before any event has been
        // processed.
        QVERIFY(m->loading());
        QTRY_VERIFY(!m->loading());
        QList<qint64> expected;
        for (int i = 0; i < size; ++i)
            expected << 10 + i;
        QCOMPARE(ids(*m), expected); // oldest first
        // The scroll is asked for from the third row on; with fewer rows none is requested.
        QCOMPARE(toEnd.count(), scrolls ? 1 : 0);
        const QJsonObject sent = rig.api.lastParams(kLoad);
        // Zero stands for "from the newest"; later pages send the id of the oldest loaded row
        // instead.
        QCOMPARE(sent.value(QStringLiteral("id")).toInteger(), 0);
        QCOMPARE(sent.value(QStringLiteral("media")).toInteger(), 7);
        // The viewer goes along, so that what they reported stays hidden.
        QCOMPARE(sent.value(QStringLiteral("email")).toString(), kAna);
        QCOMPARE(m->totalCount(), 5); // loading leaves the count alone
    }

    // A failed or unreadable first page shows the retry panel (an empty list), never an alert.
    void firstPageFailureShowsRetry_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("server error") << QByteArray("{}") << 500;
        QTest::newRow("malformed json") << QByteArray("{\"has_more\": false, \"comments\": [") << 200;
        QTest::newRow("comments not a list") << QByteArray("{\"comments\": {}}") << 200;
        QTest::newRow("has_more a text") << QByteArray("{\"has_more\": \"yes\", \"comments\": []}") << 200;
        // One record without its date is enough to reject the page, so a damaged answer never
        // shows up as a partly filled list.
        QTest::newRow("comment without date")
            << QByteArray("{\"comments\": [{\"id\": 1, \"media_id\": 7, \"edited\": 1, \"replies\": 0}]}") << 200;
    }
    void firstPageFailureShowsRetry()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        Rig rig;
        rig.api.setRawAnswer(kLoad, body, "application/json; charset=utf-8", status);
        auto m = rig.loaded();
        // A null here would mean that the failure left the model loading for ever.
        QVERIFY(m);
        QCOMPARE(m->count(), 0);
        QVERIFY(!m->hasMore());
        QVERIFY(rig.alerts.calls.isEmpty());
        // The panel's tap loads again.
        rig.api.setAnswer(kLoad, page(run(3, 1, kBia), false));
        m->loadComments();
        QVERIFY(m->loading());
        QTRY_COMPARE(m->count(), 3);
        // The failed attempt and the retry. A model that repeated the request by itself would
        // exceed this.
        QCOMPARE(rig.api.count(kLoad), 2);
    }

    void missingHasMoreMeansNoMore()
    {
        Rig rig;
        rig.api.setAnswer(kLoad, {{QStringLiteral("comments"), QJsonArray{entry(4, kBia, QStringLiteral("a"))}}});
        auto m = rig.loaded();
        QCOMPARE(m->count(), 1);
        QVERIFY(!m->hasMore());
        // With no more pages announced the call has to return without a request, so the counter
        // below stays at one.
        m->loadMoreComments();
        QVERIFY(!m->loadingMore());
        QCOMPARE(rig.api.count(kLoad), 1);
    }

    // --- older pages

    void olderPageGoesAboveInReverse()
    {
        Rig rig;
        // Queued answers are used up in order: the first serves the opening page, the second the
        // older one.
        rig.api.queueAnswer(kLoad, page(run(30, 28, kBia), true));
        rig.api.queueAnswer(kLoad, page(run(27, 25, kBia), false));
        auto m = rig.loaded();
        QCOMPARE(ids(*m), (QList<qint64>{28, 29, 30}));
        QVERIFY(m->hasMore());
        // Both spies are attached after the first page, which has already asked for its own scroll
        // to the end.
        QSignalSpy inserted(m.get(), &CommentThreadModel::olderPageInserted);
        QSignalSpy toEnd(m.get(), &CommentThreadModel::scrollToEndRequested);
        m->loadMoreComments();
        QVERIFY(m->loadingMore());
        m->loadMoreComments(); // the button is an indicator now: nothing more is asked
        QTRY_VERIFY(!m->loadingMore());
        QCOMPARE(rig.api.count(kLoad), 2);
        // The cursor is the oldest loaded id, 28, and the answer continues below it with 27.
        QCOMPARE(rig.api.lastParams(kLoad).value(QStringLiteral("id")).toInteger(), 28);
        // The received page was 27, 26, 25; the former first row follows its last.
        QCOMPARE(ids(*m), (QList<qint64>{25, 26, 27, 28, 29, 30}));
        QCOMPARE(inserted.count(), 1);
        // The signal carries the number of rows put on top. A view needs it to find the row that
        // used to be first, now at index 3.
        QCOMPARE(inserted.first().first().toInt(), 3);
        QCOMPARE(toEnd.count(), 0); // the view keeps its offset from the top
        QVERIFY(!m->hasMore());
        QCOMPARE(m->totalCount(), 5);
    }

    // A bad older page keeps every loaded row and says so; the button comes back.
    void olderPageFailureKeepsRows_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("malformed json") << QByteArray("{\"comments\": [{]") << 200;
        QTest::newRow("server error") << QByteArray("{}") << 503;
        QTest::newRow("id as a word")
            << QByteArray("{\"comments\": [{\"id\": \"um\", \"date\": 1, \"media_id\": 7, \"edited\": 1, "
                          "\"replies\": 0}], \"has_more\": false}")
            << 200;
    }
    void olderPageFailureKeepsRows()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        Rig rig;
        rig.api.setAnswer(kLoad, page(run(30, 28, kBia), true));
        auto m = rig.loaded();
        // Replaced after the first page has loaded, so the bad answer meets the older page alone.
        rig.api.setRawAnswer(kLoad, body, "application/json; charset=utf-8", status);
        m->loadMoreComments();
        QTRY_VERIFY(!m->loadingMore());
        QCOMPARE(ids(*m), (QList<qint64>{28, 29, 30}));
        // Still true after the failure, because the server's last readable word was that more
        // comments exist; this is what allows another try.
        QVERIFY(m->hasMore());
        QCOMPARE(alertTexts(rig.alerts, QStringLiteral("cupertino")),
                 QStringList{QStringLiteral("Não é possível carregar mais comentários no momento..")});
    }

    // --- posting

    void postingScrollsFromTheThird_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("first") << 0 << false;
        QTest::newRow("second") << 1 << false;
        QTest::newRow("third") << 2 << true;
    }
    void postingScrollsFromTheThird()
    {
        QFETCH(int, before);
        QFETCH(bool, scrolls);
        Rig rig;
        // run(before, 1) is empty for zero, so the first row of the table posts into an empty
        // thread.
        rig.api.setAnswer(kLoad, page(run(before, 1, kBia), false));
        auto m = rig.loaded(before);
        const QString typed = QStringLiteral("  Canto essa em Sol 🎸 ");
        // The new comment's id lies far above the loaded ones and the total comes as decimal text,
        // as the model has to accept it.
        rig.api.setAnswer(QStringLiteral("makecomment"),
                          ok(QString::number(before + 1), entry(50, kAna, typed.trimmed())));
        QSignalSpy toEnd(m.get(), &CommentThreadModel::scrollToEndRequested);
        m->setDraft(typed);
        m->send();
        QVERIFY(m->posting());
        m->send(); // the send button is an indicator while posting
        QTRY_VERIFY(!m->posting());
        QCOMPARE(rig.api.count(QStringLiteral("makecomment")), 1);
        const QJsonObject sent = rig.api.lastParams(QStringLiteral("makecomment"));
        // The sent text is encoded after trimming; b64() trims as well, so the spaces in the typed
        // text must not reach the server.
        QCOMPARE(sent.value(QStringLiteral("content")).toString(), b64(typed));
        QCOMPARE(sent.value(QStringLiteral("email")).toString(), kAna);
        QCOMPARE(sent.value(QStringLiteral("media")).toInteger(), 7);
        QCOMPARE(m->count(), before + 1);
        QCOMPARE(m->rows().last().id, 50);
        QCOMPARE(role(*m, before, CommentThreadModel::BodyRole).toString(), typed.trimmed());
        QVERIFY(role(*m, before, CommentThreadModel::OwnRole).toBool());
        // Here the server's total and the number of rows agree, since the screen was opened with
        // the matching count.
        QCOMPARE(m->totalCount(), before + 1);
        QCOMPARE(m->draft(), QString());
        // What counts is the size after posting: two rows before make three, and that is where
        // scrolling begins.
        QCOMPARE(toEnd.count(), scrolls ? 1 : 0);
    }

    void emptyComposerSendsNothing()
    {
        Rig rig;
        rig.api.setAnswer(kLoad, page({}, false));
        auto m = rig.loaded();
        // The draft is still empty. Both ways into posting are tried, through the composer and
        // directly, and both have to stop before the posting flag is set.
        m->send();
        m->makeComment(QString());
        QVERIFY(!m->posting());
        QCOMPARE(rig.api.count(QStringLiteral("makecomment")), 0);
    }

    // Every kind of failed post looks the same to the user, and the text stays.
    void failedPostKeepsTheText_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("refused") << QByteArray("{\"status\": \"error\", \"message\": \"não\"}") << 200;
        QTest::newRow("bad status") << QByteArray("{\"status\": \"ok\"}") << 500;
        QTest::newRow("malformed json") << QByteArray("{\"status\": \"ok\"") << 200;
        // The status says ok, but there is no comment to append, so this counts as a failure too
        // and the total of 3 is not taken over.
        QTest::newRow("comment missing") << QByteArray("{\"status\": \"ok\", \"total_count\": \"3\"}") << 200;
    }
    void failedPostKeepsTheText()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        Rig rig;
        rig.api.setAnswer(kLoad, page(run(2, 1, kBia), false));
        auto m = rig.loaded(2);
        rig.api.setRawAnswer(QStringLiteral("makecomment"), body, "application/json; charset=utf-8", status);
        m->setDraft(QStringLiteral("meu texto"));
        m->send();
        QTRY_VERIFY(!m->posting());
        // The draft is cleared on success alone. After a failure it has to remain, together with
        // the old rows and the old total, so that the user can send again.
        QCOMPARE(m->draft(), QStringLiteral("meu texto"));
        QCOMPARE(m->count(), 2);
        QCOMPARE(m->totalCount(), 2);
        QCOMPARE(alertTexts(rig.alerts, QStringLiteral("cupertino")),
                 QStringList{QStringLiteral("Não é possível processar comentários no momento..")});
    }

    // The server stored the comment: it is shown even when the count cannot be read.
    void unreadableTotalCountStillShowsTheComment_data()
    {
        QTest::addColumn<QJsonValue>("total");
        QTest::addColumn<int>("expected");
        QTest::newRow("decimal text") << QJsonValue(QStringLiteral("9")) << 9;
        QTest::newRow("number") << QJsonValue(9) << 9;
        // The total falls back to the known count plus the new comment, 5 + 1 = 6. The readable
        // rows use 9, a number that counting could not give.
        QTest::newRow("words") << QJsonValue(QStringLiteral("nove")) << 6;
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << 6;
    }
    void unreadableTotalCountStillShowsTheComment()
    {
        QFETCH(QJsonValue, total);
        QFETCH(int, expected);
        Rig rig;
        rig.api.setAnswer(kLoad, page(run(1, 1, kBia), false));
        auto m = rig.loaded(5);
        rig.api.setAnswer(QStringLiteral("makecomment"), ok(total, entry(50, kAna, QStringLiteral("oi"))));
        m->makeComment(QStringLiteral("oi"));
        // Two rows against a total of 6 or 9: the list holds what was loaded, while the total
        // covers the whole thread.
        QTRY_COMPARE(m->count(), 2);
        QCOMPARE(m->totalCount(), expected);
        QVERIFY(rig.alerts.calls.isEmpty());
    }

    // --- texts of other people

    void contentShownAsPlainText_data()
    {
        QTest::addColumn<QJsonValue>("content");
        QTest::addColumn<QString>("shown");
        const QString markup = QStringLiteral("<b>x</b><img src=http://127.0.0.1:1/>");
        QTest::newRow("markup") << QJsonValue(b64(markup)) << markup;
        QTest::newRow("accents and emoji") << QJsonValue(b64(QStringLiteral("Ação 🎶"))) << QStringLiteral("Ação 🎶");
        QTest::newRow("not base64") << QJsonValue(QStringLiteral("olá mundo")) << QStringLiteral("olá mundo");
        // The bytes decode but are not text, so the encoded form itself is shown, just as for
        // content that is not base64 at all.
        QTest::newRow("not utf-8") << QJsonValue(QString::fromLatin1(QByteArray("\xc3\x28").toBase64()))
                                   << QString::fromLatin1(QByteArray("\xc3\x28").toBase64());
        QTest::newRow("absent") << QJsonValue(QJsonValue::Null) << QString();
    }
    void contentShownAsPlainText()
    {
        QFETCH(QJsonValue, content);
        QFETCH(QString, shown);
        Rig rig;
        QJsonObject c = entry(3, kBia, QString());
        // Overwrites the encoded text that entry() wrote, which lets the table pass in raw and
        // null content.
        c.insert(QStringLiteral("content"), content);
        QJsonObject other = entry(2, kBia, QStringLiteral("normal"));
        rig.api.setAnswer(kLoad, page({c, other}, false));
        auto m = rig.loaded();
        QCOMPARE(m->count(), 2);
        // The comment under test has the higher id and so ends up in row 1. The ordinary one in
        // row 0 shows that odd content does not disturb its neighbour.
        QCOMPARE(role(*m, 1, CommentThreadModel::BodyRole).toString(), shown);
        QCOMPARE(role(*m, 0, CommentThreadModel::BodyRole).toString(), QStringLiteral("normal"));
    }

    void namesAndInitials_data()
    {
        QTest::addColumn<QJsonValue>("name");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("initial");
        QTest::newRow("plain") << QJsonValue(QStringLiteral("Bia Souza")) << QStringLiteral("Bia Souza") << QStringLiteral("B");
        QTest::newRow("accented") << QJsonValue(QStringLiteral("Érica")) << QStringLiteral("Érica") << QStringLiteral("É");
        // An emoji takes two UTF-16 units, so the initial has to be cut by character; taking the
        // first unit would leave half of it.
        QTest::newRow("emoji") << QJsonValue(QStringLiteral("🎤 Zé")) << QStringLiteral("🎤 Zé") << QStringLiteral("🎤");
        // The initial does not come from the placeholder name: it is "?" and not its first letter.
        QTest::newRow("absent") << QJsonValue(QJsonValue::Null) << QStringLiteral("Anônimo") << QStringLiteral("?");
    }
    void namesAndInitials()
    {
        QFETCH(QJsonValue, name);
        QFETCH(QString, shown);
        QFETCH(QString, initial);
        Rig rig;
        QJsonObject c = entry(3, kBia, QStringLiteral("x"));
        c.insert(QStringLiteral("name"), name);
        rig.api.setAnswer(kLoad, page({c}, false));
        auto m = rig.loaded();
        QCOMPARE(role(*m, 0, CommentThreadModel::AuthorNameRole).toString(), shown);
        QCOMPARE(role(*m, 0, CommentThreadModel::InitialRole).toString(), initial);
    }

    // --- edit

    void editOwnComment()
    {
        Rig rig;
        rig.api.setAnswer(kLoad, page({entry(3, kAna, QStringLiteral("Primeira versão")), entry(2, kBia, QStringLiteral("b"))}, false));
        auto m = rig.loaded(2);
        // Only one's own rows can be edited.
        m->showEditCommentAlert(2, 0);
        QVERIFY(!m->editOpen());
        // The arguments are the comment's id and its row. Id 3 is the newest of two comments and
        // therefore sits in row 1.
        m->showEditCommentAlert(3, 1);
        QVERIFY(m->editOpen());
        // The field starts with the decoded text, although the row stores the encoded one.
        QCOMPARE(m->editText(), QStringLiteral("Primeira versão"));
        // "Salvar" on an emptied field: the dialog stays and nothing is sent.
        m->setEditText(QString());
        m->saveEdit();
        QVERIFY(m->editOpen());
        QCOMPARE(rig.api.count(QStringLiteral("editcomment")), 0);
        m->setEditText(QStringLiteral(" Segunda versão ✓ "));
        rig.api.setAnswer(QStringLiteral("editcomment"), ok());
        m->saveEdit();
        // The dialog closes as soon as the text is accepted, while the row keeps its old text
        // until the server has agreed; hence the wait on the next check.
        QVERIFY(!m->editOpen());
        QTRY_COMPARE(role(*m, 1, CommentThreadModel::BodyRole).toString(), QStringLiteral("Segunda versão ✓"));
        const QJsonObject sent = rig.api.lastParams(QStringLiteral("editcomment"));
        QCOMPARE(sent.value(QStringLiteral("content")).toString(), b64(QStringLiteral("Segunda versão ✓")));
        QCOMPARE(sent.value(QStringLiteral("id")).toInteger(), 3);
        QCOMPARE(sent.value(QStringLiteral("email")).toString(), kAna);
        QCOMPARE(sent.value(QStringLiteral("media")).toInteger(), 7);
        // The list keeps the encoded form.
        QCOMPARE(m->rows().at(1).content, b64(QStringLiteral("Segunda versão ✓")));
        QCOMPARE(alertTexts(rig.alerts, QStringLiteral("progress")), QStringList{QStringLiteral("Editar Comentário")});
        // The progress dialog is opened for the request and has to be closed again by the time the
        // row has changed.
        QVERIFY(!rig.alerts.progressOpen);
        QCOMPARE(m->totalCount(), 2);
    }

    void editFailureLeavesTheComment()
    {
        Rig rig;
        rig.api.setAnswer(kLoad, page({entry(3, kAna, QStringLiteral("antes"))}, false));
        auto m = rig.loaded(1);
        rig.api.setAnswer(QStringLiteral("editcomment"), {{QStringLiteral("status"), QStringLiteral("error")}});
        m->showEditCommentAlert(3, 0);
        m->setEditText(QStringLiteral("depois"));
        m->saveEdit();
        // The error alert is the last visible step of a failed edit, so the state is examined
        // after it: progress closed and the old text still in the row.
        QTRY_COMPARE(rig.alerts.count(QStringLiteral("cupertino")), 1);
        QVERIFY(!rig.alerts.progressOpen);
        QCOMPARE(role(*m, 0, CommentThreadModel::BodyRole).toString(), QStringLiteral("antes"));
        QCOMPARE(alertTexts(rig.alerts, QStringLiteral("cupertino")),
                 QStringList{QStringLiteral("Não é possível editar este comentário no momento..")});
    }

    // --- delete

    void deleteAsksThenRemoves_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("removed");
        QTest::newRow("cancelled") << false << QByteArray() << false;
        QTest::newRow("deleted") << true << QByteArray("{\"status\": \"ok\", \"total_count\": \"1\"}") << true;
        QTest::newRow("refused") << true << QByteArray("{\"status\": \"error\"}") << false;
        QTest::newRow("unreadable") << true << QByteArray("<html>") << false;
    }
    void deleteAsksThenRemoves()
    {
        QFETCH(bool, confirmed);
        QFETCH(QByteArray, answer);
        QFETCH(bool, removed);
        Rig rig;
        rig.api.setAnswer(kLoad, page({entry(3, kAna, QStringLiteral("meu")), entry(2, kBia, QStringLiteral("dela"))}, false));
        auto m = rig.loaded(2);
        // Decides the confirmation in advance. On the cancelled row the scripted server answer
        // stays unused.
        rig.alerts.confirmAnswers.enqueue(confirmed);
        rig.api.setRawAnswer(QStringLiteral("deletecomment"), answer);
        m->showDeleteCommentAlert(2, 0); // not hers: nothing is asked
        QCOMPARE(rig.alerts.count(QStringLiteral("confirm")), 0);
        m->showDeleteCommentAlert(3, 1);
        // The first recorded alert is this question, because the attempt on the other user's row
        // recorded none.
        QCOMPARE(rig.alerts.calls.first().title, QStringLiteral("Deletar Comentário"));
        QCOMPARE(rig.alerts.calls.first().message,
                 QStringLiteral("Você deseja deletar este comentário? Essa ação não pode ser desfeita"));
        if (!confirmed) {
            // Gives a request that should not exist time to appear before its absence is checked.
            QTest::qWait(20);
            QCOMPARE(rig.api.count(QStringLiteral("deletecomment")), 0);
            QCOMPARE(m->count(), 2);
            return;
        }
        // Progress is closed on success, refusal and unreadable answers alike, so it serves as the
        // end mark for all three.
        QTRY_COMPARE(rig.alerts.count(QStringLiteral("closeProgress")), 1);
        QCOMPARE(alertTexts(rig.alerts, QStringLiteral("progress")), QStringList{QStringLiteral("Excluindo comentário")});
        const QJsonObject sent = rig.api.lastParams(QStringLiteral("deletecomment"));
        QCOMPARE(sent.value(QStringLiteral("id")).toInteger(), 3);
        QCOMPARE(sent.value(QStringLiteral("media")).toInteger(), 7);
        QCOMPARE(sent.value(QStringLiteral("email")).toString(), kAna);
        QCOMPARE(ids(*m), removed ? QList<qint64>({2}) : QList<qint64>({2, 3}));
        // The new total is the server's, which says 1 here; on failure the old 2 stays, together
        // with both rows.
        QCOMPARE(m->totalCount(), removed ? 1 : 2);
        QCOMPARE(alertTexts(rig.alerts, QStringLiteral("cupertino")),
                 removed ? QStringList{} : QStringList{QStringLiteral("Não é possível excluir este comentário no momento..")});
    }

    // --- report

    void reportWithTheFirstReasonByDefault()
    {
        Rig rig;
        rig.api.setAnswer(kLoad, page({entry(3, kAna, QStringLiteral("meu")), entry(2, kBia, QStringLiteral("spam"))}, false));
        auto m = rig.loaded(2);
        // No report on one's own row.
        QVERIFY(role(*m, 1, CommentThreadModel::OwnRole).toBool());
        QVERIFY(!role(*m, 0, CommentThreadModel::OwnRole).toBool());
        // The refusal is made in the model, so it holds even if a screen offers the action on
        // one's own row.
        m->showReportDialog(3, 1);
        QVERIFY(!m->reportOpen());
        m->showReportDialog(2, 0);
        QVERIFY(m->reportOpen());
        QCOMPARE(m->reportReason(), 0);
        QCOMPARE(m->reportReasons(),
                 (QStringList{QStringLiteral("Conteúdo comercial indesejado ou spam"), QStringLiteral("Playback Errado"),
                              QStringLiteral("Letra Errada"), QStringLiteral("Cifra e tons Errados")}));
        rig.api.setAnswer(QStringLiteral("reportcomment"), ok());
        // Confirmed without touching the choice, so the first reason is sent. It travels as its
        // text and not as its index.
        m->confirmReport();
        QVERIFY(!m->reportOpen());
        QTRY_COMPARE(m->count(), 1);
        const QJsonObject sent = rig.api.lastParams(QStringLiteral("reportcomment"));
        QCOMPARE(sent.value(QStringLiteral("id")).toInteger(), 2);
        QCOMPARE(sent.value(QStringLiteral("type")).toString(), QStringLiteral("comments"));
        QCOMPARE(sent.value(QStringLiteral("reason")).toString(), QStringLiteral("Conteúdo comercial indesejado ou spam"));
        QCOMPARE(sent.value(QStringLiteral("email")).toString(), kAna);
        // The scripted answer carries no total, so the model has to take the hidden comment off by
        // itself: 2 - 1 = 1.
        QCOMPARE(m->totalCount(), 1);
        QCOMPARE(alertTexts(rig.alerts, QStringLiteral("progress")), QStringList{QStringLiteral("Comentário de relatório")});
        QVERIFY(!rig.alerts.progressOpen);
    }

    void reportChoicesAndFailures_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("cancelled") << 2 << true << QByteArray();
        QTest::newRow("refused") << 3 << false << QByteArray("{\"status\": \"error\"}");
        QTest::newRow("malformed") << 1 << false << QByteArray("{\"status\": ");
    }
    void reportChoicesAndFailures()
    {
        QFETCH(int, reason);
        QFETCH(bool, cancel);
        QFETCH(QByteArray, answer);
        Rig rig;
        rig.api.setAnswer(kLoad, page({entry(2, kBia, QStringLiteral("x"))}, false));
        auto m = rig.loaded(1);
        rig.api.setRawAnswer(QStringLiteral("reportcomment"), answer);
        m->showReportDialog(2, 0);
        // A choice other than the first, both to prove that the chosen text is sent and to leave
        // something behind that the next dialog has to reset.
        m->setReportReason(reason);
        if (cancel) {
            m->cancelReport();
            QTest::qWait(20);
            QCOMPARE(rig.api.count(QStringLiteral("reportcomment")), 0);
        } else {
            m->confirmReport();
            QTRY_COMPARE(rig.alerts.count(QStringLiteral("cupertino")), 1);
            QCOMPARE(rig.api.lastParams(QStringLiteral("reportcomment")).value(QStringLiteral("reason")).toString(),
                     CommentThreadModel::reportCommentsList().at(reason));
            QCOMPARE(alertTexts(rig.alerts, QStringLiteral("cupertino")),
                     QStringList{QStringLiteral("Comentário do relatório de erros")});
        }
        // A report that was cancelled or failed must not hide the comment, so the row and the
        // total stay.
        QCOMPARE(m->count(), 1);
        QCOMPARE(m->totalCount(), 1);
        // A new dialog starts from the first reason again.
        m->showReportDialog(2, 0);
        QCOMPARE(m->reportReason(), 0);
    }

    // --- the signed-in user

    void signingInWhileOpenBringsTheComposer()
    {
        Rig rig(false);
        rig.api.setAnswer(kLoad, page({entry(3, kAna, QStringLiteral("meu")), entry(2, kBia, QStringLiteral("dela"))}, false));
        auto m = rig.loaded(2);
        QVERIFY(!m->signedIn());
        // The comment was written with kAna's address, yet it is nobody's own while no user is
        // signed in.
        QVERIFY(!role(*m, 1, CommentThreadModel::OwnRole).toBool());
        // Signed out: no post, no report; the prompt opens the sign-in screen.
        m->makeComment(QStringLiteral("oi"));
        // Ignored without a user, as is the post before it: a request would have no address to
        // send.
        m->showReportDialog(2, 0);
        QVERIFY(!m->reportOpen());
        QCOMPARE(rig.api.count(QStringLiteral("makecomment")), 0);
        m->openLogin();
        QCOMPARE(rig.held.lastRoute(), QStringLiteral("/login"));

        QSignalSpy signedIn(m.get(), &CommentThreadModel::signedInChanged);
        // Ownership is worked out from the current user, so signing in changes the role of rows
        // that are already loaded. Without this signal a view would go on showing the old actions.
        QSignalSpy changed(m.get(), &QAbstractItemModel::dataChanged);
        rig.t.signIn(kAna, QStringLiteral("Ana"));
        // Checked without waiting: the model follows the sign-in within the same call.
        QCOMPARE(signedIn.count(), 1);
        QVERIFY(m->signedIn());
        QVERIFY(!changed.isEmpty());
        QVERIFY(role(*m, 1, CommentThreadModel::OwnRole).toBool());
        rig.api.setAnswer(QStringLiteral("makecomment"), ok(QStringLiteral("3"), entry(9, kAna, QStringLiteral("oi"))));
        m->makeComment(QStringLiteral("oi"));
        QTRY_COMPARE(m->count(), 3);
        QCOMPARE(rig.api.lastParams(QStringLiteral("makecomment")).value(QStringLiteral("email")).toString(), kAna);
    }

    // --- counts handed back

    void leavingHandsBackTheLastCount()
    {
        Rig rig;
        rig.api.setAnswer(kLoad, page({}, false));
        auto m = rig.loaded(4);
        rig.api.queueAnswer(QStringLiteral("makecomment"), ok(QStringLiteral("5"), entry(20, kAna, QStringLiteral("um"))));
        rig.api.queueAnswer(QStringLiteral("makecomment"), ok(QStringLiteral("7"), entry(21, kAna, QStringLiteral("dois"))));
        m->makeComment(QStringLiteral("um"));
        // The first post has to end before the next begins, because a call made while posting is
        // ignored.
        QTRY_VERIFY(!m->posting());
        m->makeComment(QStringLiteral("dois"));
        QTRY_VERIFY(!m->posting());
        m->close();
        QCOMPARE(rig.held.calls.last().op, QStringLiteral("pop"));
        // The last total from the server is handed back, 7, and not the opening count plus the two
        // posts, 4 + 2 = 6. This lets the calling screen catch up with comments by others.
        QCOMPARE(rig.held.calls.last().arguments.toInt(), 7);
    }

    // The reply count a replies screen hands back lands on its comment, wherever its row is by then.
    void repliesCountFollowsTheComment()
    {
        Rig rig;
        rig.api.queueAnswer(kLoad, page({entry(11, kBia, QStringLiteral("b")), entry(10, kBia, QStringLiteral("a"))}, true));
        rig.api.queueAnswer(kLoad, page({entry(9, kBia, QStringLiteral("z"))}, false));
        auto m = rig.loaded(3);
        QCOMPARE(role(*m, 0, CommentThreadModel::ReplyCountRole).toInt(), 0);
        // Takes a row, not an id. The page came as 11, 10, so row 0 is comment 10; its record goes
        // along as the route argument, with the text still encoded.
        m->openReplies(0);
        QCOMPARE(rig.held.lastRoute(), QStringLiteral("/replies"));
        const auto args = rig.held.calls.last().arguments.value<CommentsArguement>();
        QCOMPARE(args.count, 0);
        QCOMPARE(args.item.value<Comments>().id, 10);
        QCOMPARE(args.item.value<Comments>().content, b64(QStringLiteral("a")));
        // An older page arrives while the replies screen is open.
        m->loadMoreComments();
        QTRY_COMPARE(m->count(), 3);
        // Closes the replies screen with the count 2. Comment 10 was in row 0 when it was opened
        // and is in row 1 now that 9 stands above it, so a result stored by row would land on the
        // wrong comment.
        Q_EMIT rig.held.closed(2);
        QCOMPARE(ids(*m), (QList<qint64>{9, 10, 11}));
        QTRY_COMPARE(role(*m, 1, CommentThreadModel::ReplyCountRole).toInt(), 2);
        QCOMPARE(role(*m, 0, CommentThreadModel::ReplyCountRole).toInt(), 0);
        // Nothing handed back: the count stays.
        m->openReplies(1);
        // An invalid value is how a screen closes without a result. It must not be read as the
        // number zero.
        Q_EMIT rig.held.closed(QVariant());
        QTest::qWait(20);
        QCOMPARE(role(*m, 1, CommentThreadModel::ReplyCountRole).toInt(), 2);
    }

    // --- replies

    void repliesUseTheirOwnCalls()
    {
        Rig rig;
        const QString endpoint = QStringLiteral("loadreplies");
        // Both entries name comment 10 as their parent, so entry() writes comment_id and leaves
        // out the reply count.
        rig.api.setAnswer(endpoint, page({entry(42, kBia, QStringLiteral("r2"), 0, 10), entry(41, kAna, QStringLiteral("r1"), 0, 10)}, true));
        Comments parent;
        parent.id = 10;
        parent.replies = 2;
        RepliesModel m(&rig.t.registry(), parent, 2);
        QTRY_VERIFY(!m.loading());
        QCOMPARE(ids(m), (QList<qint64>{41, 42}));
        QCOMPARE(rig.api.lastParams(endpoint).value(QStringLiteral("comment")).toInteger(), 10);
        QCOMPARE(rig.api.lastParams(endpoint).value(QStringLiteral("id")).toInteger(), 0);
        // The same page is served again here. Its ids are already loaded and must not be added
        // twice; the rows used below, 43 in row 2 and 42 in row 1, rely on that, and so does the
        // final list of 41 alone.
        m.loadMoreComments();
        QTRY_COMPARE(rig.api.count(endpoint), 2);
        QCOMPARE(rig.api.lastParams(endpoint).value(QStringLiteral("id")).toInteger(), 41);
        QTRY_VERIFY(!m.loadingMore());

        rig.api.setAnswer(QStringLiteral("replycomment"), ok(QStringLiteral("3"), entry(43, kAna, QStringLiteral("r3"), 0, 10)));
        m.makeComment(QStringLiteral("r3"));
        QTRY_COMPARE(m.totalCount(), 3);
        QCOMPARE(rig.api.lastParams(QStringLiteral("replycomment")).value(QStringLiteral("comment")).toInteger(), 10);

        rig.api.setAnswer(QStringLiteral("editreply"), ok());
        m.showEditCommentAlert(41, 0);
        m.setEditText(QStringLiteral("r1 editada"));
        m.saveEdit();
        QTRY_COMPARE(rig.api.count(QStringLiteral("editreply")), 1);
        QCOMPARE(rig.api.lastParams(QStringLiteral("editreply")).value(QStringLiteral("comment")).toInteger(), 10);

        rig.api.setAnswer(QStringLiteral("deletereply"), ok(QStringLiteral("2")));
        // No answer is queued for the confirmation, so the fake agrees and the request goes out.
        m.showDeleteCommentAlert(43, 2);
        QTRY_COMPARE(m.totalCount(), 2);
        QCOMPARE(rig.api.lastParams(QStringLiteral("deletereply")).value(QStringLiteral("email")).toString(), kAna);

        // Reports of replies share the endpoint with those of comments; the type sent along tells
        // the server which one is meant.
        rig.api.setAnswer(QStringLiteral("reportcomment"), ok());
        m.showReportDialog(42, 1);
        m.confirmReport();
        // The report's answer has no total, so the model counts down from 2 to 1, and close()
        // hands that number back.
        QTRY_COMPARE(m.totalCount(), 1);
        QCOMPARE(rig.api.lastParams(QStringLiteral("reportcomment")).value(QStringLiteral("type")).toString(),
                 QStringLiteral("replies"));
        QCOMPARE(ids(m), QList<qint64>{41});
        m.close();
        QCOMPARE(rig.held.calls.last().arguments.toInt(), 1);
    }

    // --- answers for a screen that has closed

    void lateAnswersChangeNothing_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::newRow("first page") << kLoad;
        // The suffix exists in this test alone. Both pages use one endpoint, so the label
        // separates the two cases and is stripped again before the answer is held.
        QTest::newRow("older page") << QString(kLoad + QStringLiteral("-more"));
        QTest::newRow("post") << QStringLiteral("makecomment");
        QTest::newRow("edit") << QStringLiteral("editcomment");
        QTest::newRow("delete") << QStringLiteral("deletecomment");
        QTest::newRow("report") << QStringLiteral("reportcomment");
    }
    void lateAnswersChangeNothing()
    {
        QFETCH(QString, endpoint);
        Rig rig;
        const bool firstPage = endpoint == kLoad;
        const bool olderPage = endpoint.endsWith(QStringLiteral("-more"));
        const QString held = olderPage ? kLoad : endpoint;
        rig.api.setAnswer(kLoad, page({entry(3, kAna, QStringLiteral("meu")), entry(2, kBia, QStringLiteral("dela"))}, true));
        rig.api.setAnswer(QStringLiteral("makecomment"), ok(QStringLiteral("3"), entry(4, kAna, QStringLiteral("x"))));
        rig.api.setAnswer(QStringLiteral("editcomment"), ok());
        rig.api.setAnswer(QStringLiteral("deletecomment"), ok(QStringLiteral("1")));
        rig.api.setAnswer(QStringLiteral("reportcomment"), ok());
        // The constructor already sends the first request, so for that case the answer has to be
        // held before the model exists. The others hold theirs once the first page is in.
        if (firstPage)
            rig.api.hold(held);
        auto m = rig.open(2);
        if (!firstPage) {
            QTRY_COMPARE(m->count(), 2);
            // From here the server receives the request but keeps its answer until release().
            rig.api.hold(held);
            if (olderPage)
                m->loadMoreComments();
            else if (held == u"makecomment")
                m->makeComment(QStringLiteral("x"));
            else if (held == u"editcomment")
                m->editComment(3, QStringLiteral("y"), 1);
            else if (held == u"deletecomment")
                m->deleteComment(3, 1);
            else
                m->reportComment(2, 0, QStringLiteral("Letra Errada"));
        }
        // Taken after the action has begun, so a progress dialog opened by it is not counted among
        // the alerts that come late.
        const int callsBefore = int(rig.alerts.calls.size());
        // The request has to have arrived before the model goes away, or nothing would be late.
        // For the older page it is the second call to the same endpoint.
        QTRY_COMPARE(rig.api.count(held), olderPage ? 2 : 1);
        // The model is destroyed while its request is still open. The answer released next finds
        // no model, and touching a row or signal then would be a use of freed memory.
        m.reset();
        rig.api.release(held);
        QTest::qWait(50);
        // No alert and no dialog left open; only a progress dialog that was open is closed.
        for (qsizetype i = callsBefore; i < rig.alerts.calls.size(); ++i)
            QCOMPARE(rig.alerts.calls.at(i).kind, QStringLiteral("closeProgress"));
        QVERIFY(!rig.alerts.progressOpen);
        // Nor may a late answer navigate, for instance by closing whatever screen is open by then.
        QVERIFY(rig.held.calls.isEmpty());
    }

    // Pages are mapped off the user-interface thread.
    void pagesAreDecodedOnAWorker()
    {
        Rig rig;
        QThread *decodedOn = nullptr;
        // The observer is called in the middle of decoding and notes the thread it runs on.
        rig.api.setDecodeObserver([&](const ApiEndpoint &) { decodedOn = QThread::currentThread(); });
        rig.api.setAnswer(kLoad, page(run(3, 1, kBia), false));
        auto m = rig.loaded();
        QCOMPARE(m->count(), 3);
        // Needed before the comparison below: if the observer had not run, the null pointer would
        // differ from the current thread as well and the test would pass for nothing.
        QVERIFY(decodedOn);
        QVERIFY(decodedOn != QThread::currentThread());
    }
};

// Runs with a QCoreApplication and thus without a display, which is enough because the models are
// tested without any view.
QTEST_GUILESS_MAIN(TestCommentsModel)
#include "tst_comments_model.moc"
