// The comments and replies screens in the program's window against the
// reference service: opened from the player's bar, signed out then signed in,
// post, edit, reply, report, delete, and back to the bar with the right count.
// Controls are driven by mouse, keyboard and the accessibility Press action.
#include "api/HttpApiClient.h"
#include "comments/CommentText.h"
#include "comments/CommentThreadModel.h"
#include "player/AudioPlayerModel.h"
#include "shell/AppStateNotifier.h"
#include "shell/RouteArguments.h"
#include "shell/Preferences.h"
#include "support/FakeAudioOutput.h"
#include "support/LoopbackServer.h"
#include "support/ProgramWindow.h"
#include "ServerHarness.h"

#include <QAccessible>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace {

const QString kAna = QStringLiteral("juliana.alves@example.com");
const QString kMarcos = QStringLiteral("marcos.lima@example.com");
constexpr int kMedia = 12;

struct Window : ProgramWindow
{
    HttpApiClient api;

    explicit Window(const QUrl &server) : api(server)
    {
        settings.server = server;
        prefs.setBool(PrefKeys::userSeenOnboardingPage, true);
        start(&api, [](QObject *parent) { return new FakeAudioOutput(parent); });
    }
    ~Window() override { close(); }

    QList<QQuickItem *> items() const { return QuickTree::descendants(window->contentItem()); }
    QQuickItem *find(const QString &name, QQuickItem *under = nullptr) const
    {
        for (QQuickItem *i : under ? QuickTree::descendants(under) : items()) {
            if (i->objectName() == name && i->isVisible())
                return i;
        }
        return nullptr;
    }
    // The row (CommentsItem) showing `text`.
    QQuickItem *row(const QString &text) const
    {
        for (QQuickItem *i : items()) {
            if (i->objectName() == u"commentBody" && i->isVisible() && i->property("text").toString() == text) {
                for (QQuickItem *p = i; p; p = p->parentItem()) {
                    if (p->objectName() == u"commentRow")
                        return p;
                }
            }
        }
        return nullptr;
    }
    void click(QQuickItem *item) { QuickTree::click(window, item); }
    bool settledOn(const QString &name) const
    {
        return QTest::qWaitFor([&] { return pageName() == name && settled(); }, 8000);
    }
};

// The accessibility Press action, as a screen reader sends it.
bool press(QQuickItem *item)
{
    QAccessibleInterface *iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    if (!iface || !iface->actionInterface())
        return false;
    if (!iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return false;
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

Media service(qint64 id)
{
    Media m;
    m.id = id;
    m.http = true;
    m.title = QStringLiteral("Faixa de teste");
    m.mediaType = QStringLiteral("audio");
    m.streamUrl = QStringLiteral("http://127.0.0.1:9/media/%1.mp3").arg(id);
    return m;
}

} // namespace

class TestCommentsScreens : public QObject
{
    Q_OBJECT

    ServerHarness server;

    int serverTotal(const QString &viewer) const
    {
        const auto r = server.post(QStringLiteral("getmediatotallikesandcomments"),
                                   {{QStringLiteral("media"), kMedia}, {QStringLiteral("email"), viewer}});
        return r.json.value(QStringLiteral("total_comments")).toVariant().toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QAccessible::setActive(true);
        QVERIFY2(server.start({QStringLiteral("--allow-email-only")}), qPrintable(server.error())); // signs in without a token
    }

    void wholeThreadFromThePlayersBar()
    {
        // Someone else's comment, with markup and a picture address that must stay text.
        LoopbackServer pictures;
        const QString markup = QStringLiteral("<b>x</b><img src=http://127.0.0.1:%1/p.png>").arg(pictures.port());
        const auto seeded = server.post(QStringLiteral("makecomment"),
                                        {{QStringLiteral("content"), Utility::getBase64EncodedString(markup)},
                                         {QStringLiteral("email"), kMarcos},
                                         {QStringLiteral("media"), kMedia}});
        QCOMPARE(seeded.json.value(QStringLiteral("status")).toString(), QStringLiteral("ok"));
        // And one that stays, so the bar has a count to show at the end.
        server.post(QStringLiteral("makecomment"),
                    {{QStringLiteral("content"), Utility::getBase64EncodedString(QStringLiteral("Linda música"))},
                     {QStringLiteral("email"), kMarcos},
                     {QStringLiteral("media"), kMedia}});
        const int before = serverTotal(kAna);

        Window w(QUrl(server.base()));
        QVERIFY(w.load());
        w.window->resize(900, 900);
        QVERIFY(w.settledOn(QStringLiteral("HomePage")));
        AudioPlayerModel *player = w.registry->get<AudioPlayerModel>();
        player->preparePlaylist({service(kMedia)}, service(kMedia));
        w.navigator.push(QStringLiteral("/playerpage"));
        QVERIFY(w.settledOn(QStringLiteral("PlayPage")));
        QTRY_VERIFY(w.find(QStringLiteral("commentsCount")));
        QTRY_COMPARE(w.find(QStringLiteral("commentsCount"))->property("text").toString(), QString::number(before));

        // Signed out: the thread and the sign-in prompt.
        w.click(w.find(QStringLiteral("commentsButton")));
        QVERIFY(w.settledOn(QStringLiteral("CommentsScreen")));
        QTRY_VERIFY(w.row(markup));
        QQuickItem *body = w.find(QStringLiteral("commentBody"), w.row(markup));
        QCOMPARE(body->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(body->property("text").toString(), markup);
        QVERIFY(!w.find(QStringLiteral("composerField")));
        QVERIFY(!w.find(QStringLiteral("reportButton"), w.row(markup))); // nobody to report as
        QQuickItem *prompt = w.find(QStringLiteral("signInButton"));
        QVERIFY(prompt);
        QCOMPARE(prompt->property("text").toString(), QStringLiteral("Faça Login para comentar"));
        const int depth = w.depth();
        QVERIFY(press(prompt));
        QTRY_COMPARE(w.depth(), depth + 1);
        QVERIFY(QTest::qWaitFor([&] { return w.settled(); }, 5000));
        // Signed in while away (as the sign-in screen will do); back on the thread the composer shows.
        w.registry->get<AppStateNotifier>()->setUserData({kAna, QStringLiteral("Juliana Alves")});
        w.navigator.pop();
        QVERIFY(w.settledOn(QStringLiteral("CommentsScreen")));
        QTRY_VERIFY(w.find(QStringLiteral("composerField")));
        QVERIFY(!w.find(QStringLiteral("signInButton")));

        // Post, typed and sent by keyboard.
        QQuickItem *field = w.find(QStringLiteral("composerField"));
        field->forceActiveFocus();
        for (char c : QByteArrayLiteral("Cantei no tom certo"))
            QTest::keyClick(w.window, c);
        QTest::keyClick(w.window, Qt::Key_Return);
        QTRY_VERIFY(w.row(QStringLiteral("Cantei no tom certo")));
        QTRY_COMPARE(field->property("text").toString(), QString());
        QQuickItem *mine = w.row(QStringLiteral("Cantei no tom certo"));
        QVERIFY(!w.find(QStringLiteral("reportButton"), mine));
        QVERIFY(w.find(QStringLiteral("reportButton"), w.row(markup)));

        // Edit through the dialog; an emptied field keeps it open.
        w.click(w.find(QStringLiteral("editButton"), mine));
        QTRY_VERIFY(w.find(QStringLiteral("editField")));
        QQuickItem *edit = w.find(QStringLiteral("editField"));
        QCOMPARE(edit->property("text").toString(), QStringLiteral("Cantei no tom certo"));
        edit->setProperty("text", QString());
        w.click(w.find(QStringLiteral("editSave")));
        QTest::qWait(100);
        QVERIFY(w.find(QStringLiteral("editField")));
        edit->setProperty("text", QStringLiteral("Cantei no tom +2"));
        QVERIFY(press(w.find(QStringLiteral("editSave"))));
        QTRY_VERIFY(w.row(QStringLiteral("Cantei no tom +2")));
        QTRY_VERIFY(!w.find(QStringLiteral("editField")));
        mine = w.row(QStringLiteral("Cantei no tom +2"));

        // Reply: the row shows no count until the replies screen hands one back.
        QVERIFY(!w.find(QStringLiteral("replyCount"), mine));
        QVERIFY(!w.find(QStringLiteral("repliesLabel"), mine));
        QVERIFY(press(w.find(QStringLiteral("replyButton"), mine)));
        QVERIFY(w.settledOn(QStringLiteral("RepliesScreen")));
        QTRY_VERIFY(w.find(QStringLiteral("retryPanel")));
        QQuickItem *replyField = w.find(QStringLiteral("composerField"), w.page());
        QVERIFY(replyField);
        replyField->setProperty("text", QStringLiteral("Obrigada!"));
        QVERIFY(press(w.find(QStringLiteral("sendButton"), w.page())));
        QTRY_VERIFY(w.row(QStringLiteral("Obrigada!")));
        QVERIFY(!w.find(QStringLiteral("replyButton"), w.row(QStringLiteral("Obrigada!"))));
        w.click(w.find(QStringLiteral("backButton"), w.page()));
        QVERIFY(w.settledOn(QStringLiteral("CommentsScreen")));
        mine = w.row(QStringLiteral("Cantei no tom +2"));
        QTRY_VERIFY(w.find(QStringLiteral("replyCount"), mine));
        QCOMPARE(w.find(QStringLiteral("replyCount"), mine)->property("text").toString(), QStringLiteral("1"));
        QVERIFY(w.find(QStringLiteral("repliesLabel"), mine));

        // Report the other person's comment with the reason chosen at first.
        w.click(w.find(QStringLiteral("reportButton"), w.row(markup)));
        QTRY_VERIFY(w.find(QStringLiteral("reportOk")));
        w.click(w.find(QStringLiteral("reportOk")));
        QTRY_VERIFY(!w.row(markup));

        // Delete one's own after confirming in the alert.
        QTRY_VERIFY(!w.find(QStringLiteral("reportOk")));
        QVERIFY(press(w.find(QStringLiteral("deleteButton"), w.row(QStringLiteral("Cantei no tom +2")))));
        QQuickItem *ok = nullptr;
        QTRY_VERIFY((ok = [&]() -> QQuickItem * {
            for (QQuickItem *i : w.items()) {
                if (i->isVisible() && i->inherits("QQuickButton") && i->property("text").toString() == u"Ok" &&
                    !i->objectName().startsWith(u"report"))
                    return i;
            }
            return nullptr;
        }()));
        w.click(ok);
        QTRY_VERIFY(!w.row(QStringLiteral("Cantei no tom +2")));

        // Back by Esc: the bar shows what the thread ended with.
        QTest::qWait(300);
        w.page()->forceActiveFocus();
        QTest::keyClick(w.window, Qt::Key_Escape);
        QVERIFY(w.settledOn(QStringLiteral("PlayPage")));
        const int after = serverTotal(kAna);
        QCOMPARE(after, before - 1); // one posted, one reported, one deleted
        QVERIFY(after > 0);
        QTRY_VERIFY(w.find(QStringLiteral("commentsCount")));
        QTRY_COMPARE(w.find(QStringLiteral("commentsCount"))->property("text").toString(), QString::number(after));
        // Nothing ever asked for the picture in the comment.
        QCOMPARE(pictures.connections, 0);
    }

    // "Carregue mais" puts older rows above and leaves the view at the top.
    void olderPagesGoAbove()
    {
        Window w(QUrl(server.base()));
        QVERIFY(w.load());
        w.window->resize(900, 900);
        QVERIFY(w.settledOn(QStringLiteral("HomePage")));
        CommentsArguement args;
        args.item = QVariant::fromValue(service(1)); // the seeded thread of several pages
        args.count = 3;
        w.navigator.push(QStringLiteral("/comments"), QVariant::fromValue(args));
        QVERIFY(w.settledOn(QStringLiteral("CommentsScreen")));
        QTRY_VERIFY(w.find(QStringLiteral("loadMoreButton")));
        auto *list = w.find(QStringLiteral("threadList"));
        // More than 2 rows: the newest is in view.
        QTRY_VERIFY(list->property("atYEnd").toBool());
        const int rows = list->property("count").toInt();
        list->setProperty("contentY", list->property("originY"));
        QTRY_VERIFY(list->property("atYBeginning").toBool());
        QVERIFY(press(w.find(QStringLiteral("loadMoreButton"))));
        QTRY_VERIFY(list->property("count").toInt() > rows);
        // The view stays at the top, where the older rows now are.
        QTRY_VERIFY(list->property("atYBeginning").toBool());

    }

    // A first page that fails shows the retry panel, not an alert; the panel,
    // by keyboard, asks again. A malformed page is a failure like any other.
    void retryPanelOnAFaultServer()
    {
        LoopbackServer fault;
        int asked = 0;
        fault.handler = [&](const LoopbackServer::Request &r) {
            LoopbackServer::Answer a;
            if (!r.path.endsWith("/loadcomments"))
                return a;
            ++asked;
            if (asked == 1) {
                a.status = 500;
            } else if (asked == 2) {
                a.body = "{\"has_more\": false, \"comments\": [";
            } else {
                QJsonObject c{{QStringLiteral("id"), 5}, {QStringLiteral("media_id"), 2}, {QStringLiteral("edited"), 1},
                              {QStringLiteral("replies"), 0}, {QStringLiteral("date"), 1},
                              {QStringLiteral("email"), kMarcos}, {QStringLiteral("name"), QStringLiteral("Marcos")},
                              {QStringLiteral("content"), Utility::getBase64EncodedString(QStringLiteral("voltou"))}};
                a.body = QJsonDocument(QJsonObject{{QStringLiteral("comments"), QJsonArray{c}}}).toJson();
            }
            return a;
        };
        Window w(fault.base());
        QVERIFY(w.load());
        QVERIFY(w.settledOn(QStringLiteral("HomePage")));
        CommentsArguement args;
        args.item = QVariant::fromValue(service(2));
        args.count = 1;
        w.navigator.push(QStringLiteral("/comments"), QVariant::fromValue(args));
        QVERIFY(w.settledOn(QStringLiteral("CommentsScreen")));
        QTRY_VERIFY(w.find(QStringLiteral("retryPanel")));
        QCOMPARE(w.find(QStringLiteral("retryPanel"))->property("text").toString(),
                 QStringLiteral("Nenhum comentário encontrado  nclique para tentar novamente"));
        QQuickItem *retry = w.find(QStringLiteral("retryPanel"));
        retry->forceActiveFocus();
        QTest::keyClick(w.window, Qt::Key_Space);
        QTRY_COMPARE(asked, 2);
        QTRY_VERIFY(w.find(QStringLiteral("retryPanel")));
        QTest::keyClick(w.window, Qt::Key_Return);
        QTRY_VERIFY(w.row(QStringLiteral("voltou")));
        QCOMPARE(asked, 3);
        // No dialog was ever shown.
        for (QQuickItem *i : w.items())
            QVERIFY(!(i->isVisible() && i->inherits("QQuickButton") && i->property("text").toString() == u"Ok"));
    }
};

QTEST_MAIN(TestCommentsScreens)
#include "tst_comments_screens.moc"
