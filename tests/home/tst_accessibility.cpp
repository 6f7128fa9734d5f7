// The program as a screen reader uses it: every control named and pressable
// through the accessibility Press action, the texts of the screens exposed.
#include "player/AudioPlayerModel.h"
#include "shell/Preferences.h"
#include "support/AccessibleTree.h"
#include "support/FakeApiClient.h"
#include "support/FakeAudioOutput.h"
#include "support/ProgramWindow.h"
#include "catalogue/BrowseJson.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QScopeGuard>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace {

using namespace Qt::StringLiterals;

// Runs the whole program window against a fake API and a fake audio output, and works it as a
// screen reader or a keyboard user would. Each test builds its own Window, changes the canned
// answers where it needs to, and then calls open(), which loads the window and waits for the
// expected page to settle. After that it presses controls through the accessibility tree or sends
// keys, and reads page names, accessible texts and the fakes' counters. The audio output is
// steered by hand: the tests send its duration, state and position. EventLog is static and shared,
// so the lyrics test clears it before use.
struct Window : ProgramWindow
{
    FakeApiClient api;
    // Null until the factory handed to start() has run, which is why tests wait on `w.out &&`
    // before they look at it. Window never deletes it.
    FakeAudioOutput *out = nullptr;

    explicit Window(bool seenOnboarding = true)
    {
        // Written before start() and load(), so the flag is in place when the first page is
        // picked: true leads to HomePage, false to OnboardingPage.
        prefs.setBool(PrefKeys::userSeenOnboardingPage, seenOnboarding);
        api.setAnswer(QStringLiteral("discover"), BrowseJson::discover());
        api.setAnswer(QStringLiteral("getmediatotallikesandcomments"),
                      {{QStringLiteral("total_comments"), 2}, {QStringLiteral("total_likes"), 7},
                       {QStringLiteral("isLiked"), false}});
        // Answered with the bare text "ok" as text/html instead of a JSON object, hence the raw
        // variant.
        api.setRawAnswer(QStringLiteral("update_media_total_views"), "ok", "text/html");
        // The factory captures this in order to fill in out, so a Window must stay where it was
        // built.
        start(&api, [this](QObject *parent) { return out = new FakeAudioOutput(parent); });
    }
    // Closes here and not in the base: api is a member of this struct and is destroyed before the
    // ProgramWindow part, while the program was given its address in start().
    ~Window() override { close(); }
    bool open(const QString &expectedPage)
    {
        if (!load())
            return false;
        // A fixed size keeps the set of cards in view, and with it the Tab stops, independent of
        // the default window size.
        window->resize(900, 760);
        // The name alone is not enough, as a page may still be in transition when it becomes
        // current. After 5 seconds this gives false and the caller's QVERIFY fails.
        return QTest::qWaitFor([&] { return pageName() == expectedPage && settled(); }, 5000);
    }
    // Gives null while no node has that name, so callers wait or check before using the result.
    QAccessibleInterface *node(const QString &name) { return AccessibleTree::find(window, name); }
    // Waits up to 3 seconds for the node and looks it up a second time for the press itself. False
    // means that it never appeared or that the press was not taken; after a timeout the press is
    // not tried.
    bool pressed(const QString &name)
    {
        // A node is looked up afresh: presses rebuild screens.
        return QTest::qWaitFor([&] { return node(name) != nullptr; }, 3000) && AccessibleTree::press(node(name));
    }
};

// Title and stream address both follow the id: track(2) is "Faixa 2" at /media/2.mp3, so tracks
// with different ids can be told apart.
Media track(qint64 id)
{
    Media m;
    m.id = id;
    m.http = true;
    m.title = QStringLiteral("Faixa %1").arg(id);
    m.mediaType = QStringLiteral("audio");
    m.streamUrl = QStringLiteral("http://127.0.0.1:9/media/%1.mp3").arg(id);
    m.duration = 83000;
    return m;
}

// What the accessibility layer sent about one object.
struct EventLog
{
    // Static because QAccessible's update handler is a plain function pointer without user data;
    // record() has no other way to reach the test's state.
    static inline QObject *watched = nullptr;
    static inline QList<QAccessible::Event> events;
    // Keeps the event types of the watched object in order and drops those of other objects.
    // Events are not passed on to the handler this one replaces.
    static void record(QAccessibleEvent *event)
    {
        if (event->object() == watched)
            events.append(event->type());
    }
};

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once ahead of all tests, so accessibility is switched on before the first Window is
    // built.
    void initTestCase() { AccessibleTree::activate(); }

    // Every control a user can reach has a name, on every screen.
    void controlsAreNamed_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("onboarding") << "onboarding";
        QTest::newRow("home feed") << "home";
        QTest::newRow("offline") << "offline";
        QTest::newRow("player") << "player";
        QTest::newRow("search") << "search";
    }
    void controlsAreNamed()
    {
        QFETCH(QString, screen);
        Window w(screen != u"onboarding");
        // Set before open(), because the feed is asked for while the home page loads. The page is
        // still HomePage by name when that request fails.
        if (screen == u"offline")
            w.api.setFailure(QStringLiteral("discover"));
        QVERIFY(w.open(screen == u"onboarding" ? QStringLiteral("OnboardingPage") : QStringLiteral("HomePage")));
        if (screen == u"player") {
            // The playlist is prepared before the page is pushed, so the player has a current
            // track when its controls are built and checked.
            w.registry->get<AudioPlayerModel>()->preparePlaylist({track(1), track(2)}, track(1));
            w.navigator.push(QStringLiteral("/playerpage"));
            QVERIFY(QTest::qWaitFor([&] { return w.pageName() == u"PlayPage" && w.settled(); }, 5000));
        } else if (screen == u"search") {
            w.navigator.push(QStringLiteral("/search"));
            QVERIFY(QTest::qWaitFor([&] { return w.pageName() == u"SearchScreen" && w.settled(); }, 5000));
        } else {
            // No page is pushed in these rows, so there is no new page name to wait for; the pause
            // lets late items come in before the tree is read.
            QTest::qWait(300);
        }
        // An empty tree has no unnamed controls either and would pass the next check without
        // testing anything.
        QVERIFY(!AccessibleTree::nodes(w.window).isEmpty());
        QCOMPARE(AccessibleTree::unnamedControls(w.window), QStringList());
    }

    void onboardingReadsAndTurnsByPress()
    {
        Window w(false);
        QVERIFY(w.open(QStringLiteral("OnboardingPage")));
        QTRY_VERIFY(AccessibleTree::texts(w.window).contains(QStringLiteral("Bem Vindo ao Tonvela")));
        // Looked up only after the text has been seen in the tree, since the role is read from it
        // without a null check.
        QAccessibleInterface *title = AccessibleTree::find(w.window, QStringLiteral("Bem Vindo ao Tonvela"));
        QCOMPARE(title->role(), QAccessible::Heading);

        QVERIFY(w.pressed(QStringLiteral("Próximo")));
        // The role is part of the search: the same words exposed as plain text would not count as
        // the heading of the second page.
        QTRY_VERIFY(AccessibleTree::find(w.window, QStringLiteral("Escolha o Tom"), QAccessible::Heading));
        QVERIFY(w.pressed(QStringLiteral("Fechar")));
        QTRY_COMPARE(w.pageName(), QStringLiteral("HomePage"));
    }

    void offlineScreenIsReadAndRetriedByPress()
    {
        Window w;
        w.api.setFailure(QStringLiteral("discover"));
        QVERIFY(w.open(QStringLiteral("HomePage")));
        QTRY_VERIFY(AccessibleTree::texts(w.window).contains(QStringLiteral("Ooops! Você está sem Internet?")));
        // Taken after the offline text is up, so the first, failed request is already counted and
        // the press has to add exactly one to it.
        const int before = w.api.count(QStringLiteral("discover"));
        QVERIFY(w.pressed(QStringLiteral("Repetir")));
        QTRY_COMPARE(w.api.count(QStringLiteral("discover")), before + 1);
    }

    void feedTileOpensThePlayerWhichPausesAndResumesByPress()
    {
        Window w;
        QVERIFY(w.open(QStringLiteral("HomePage")));
        // The title comes from the same canned answer the window was given, so the test follows
        // that data instead of repeating a literal.
        const QString title = BrowseJson::discover()[QStringLiteral("latest_audios")].toArray().first()
                                  .toObject()[QStringLiteral("title")].toString();
        QVERIFY(w.pressed(title));
        // Read once the push has finished: mid-transition the player is still transparent.
        QVERIFY(QTest::qWaitFor([&] { return w.pageName() == u"PlayPage" && w.settled(); }, 5000));
        QTRY_VERIFY(w.out && !w.out->played.isEmpty());
        // The test plays the part of the audio output: it reports the duration and the Playing
        // state, and then expects a button named "Pausar".
        w.out->sendDuration(83000);
        w.out->sendState(AudioOutput::State::Playing);

        QVERIFY(w.pressed(QStringLiteral("Pausar")));
        QTRY_COMPARE(w.out->pauses, 1);
        // The counter shows only that a pause was requested. The Paused state is reported by the
        // test, and the button is then expected to read "Tocar".
        w.out->sendState(AudioOutput::State::Paused);
        QVERIFY(w.pressed(QStringLiteral("Tocar")));
        QTRY_COMPARE(w.out->resumes, 1);
        // The time labels are read too.
        const QStringList texts = AccessibleTree::texts(w.window);
        // No position has been sent, so the elapsed time still stands at zero. On failure the
        // message lists all texts that were exposed.
        QVERIFY2(texts.contains(QStringLiteral("00:00")), qPrintable(texts.join(u'|')));
    }

    // The lyrics view reads the sung line, chords over words, and tells a
    // listener once per new line (a repeated line too), never per position.
    void lyricsAnnounceEachNewLineOnce()
    {
        Window w;
        QVERIFY(w.open(QStringLiteral("HomePage")));
        Media song = track(1);
        // Chords and words carry the same four time tags, 0, 4, 8 and 12 seconds, so each chord is
        // read above the word of its time: "C" over "um". The pair at 4 seconds is repeated at 8
        // to get two neighbouring lines with equal text.
        song.chord = QStringLiteral("[00:00.00]C\n[00:04.00]G\n[00:08.00]G\n[00:12.00]Am");
        song.lyrics = QStringLiteral("[00:00.00]um\n[00:04.00]dois\n[00:08.00]dois\n[00:12.00]tres");
        w.registry->get<AudioPlayerModel>()->preparePlaylist({song}, song);
        w.navigator.push(QStringLiteral("/playerpage"));
        QVERIFY(QTest::qWaitFor([&] { return w.pageName() == u"PlayPage" && w.settled(); }, 5000));
        QTRY_VERIFY(w.out && !w.out->played.isEmpty());
        QQuickItem *reader = nullptr;
        for (QQuickItem *item : QuickTree::descendants(w.window->contentItem())) {
            // An item that is in the tree but hidden is passed over; among several visible ones
            // the last would be taken.
            if (item->objectName() == u"lyricsReader" && item->isVisible())
                reader = item;
        }
        QVERIFY(reader);
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(reader);
        QVERIFY(node);
        QCOMPARE(node->role(), QAccessible::StaticText);
        // Waits for the first line to be in place before recording starts; otherwise its own name
        // change could be counted as the first event.
        QTRY_COMPARE(node->text(QAccessible::Name), QStringLiteral("C\num"));
        // The node was queried directly from the item above; this shows that it can also be
        // reached by walking the window's tree.
        QVERIFY(AccessibleTree::find(w.window, QStringLiteral("C\num"), QAccessible::StaticText));

        EventLog::watched = reader;
        // The list is static and would keep entries from an earlier use.
        EventLog::events.clear();
        const auto previous = QAccessible::installUpdateHandler(&EventLog::record);
        // A failing QVERIFY returns from the middle of the test, so the old handler is put back by
        // a guard and not by a last statement.
        const auto restore = qScopeGuard([previous] {
            QAccessible::installUpdateHandler(previous);
            EventLog::watched = nullptr;
        });
        struct Step
        {
            qint64 ms;
            // A running total since recording began, not the events of this step. 4000 ms brings
            // it to 1, 5000 and 7000 leave it there, 8000 makes it 2 although the text is
            // unchanged, and the seek back to 1000 makes it 4.
            int events;
            const char *line;
        };
        const Step steps[] = {
            {1000, 0, "C\num"},   {2000, 0, "C\num"},   {3000, 0, "C\num"},
            {4000, 1, "G\ndois"}, {5000, 1, "G\ndois"}, {7000, 1, "G\ndois"},
            // The same text again is still a new line.
            {8000, 2, "G\ndois"}, {9000, 2, "G\ndois"},
            {12000, 3, "Am\ntres"}, {13000, 3, "Am\ntres"},
            // A seek back lands on a line of its own.
            {1000, 4, "C\num"},   {1000, 4, "C\num"},
        };
        for (const Step &step : steps) {
            w.out->sendPosition(step.ms);
            // Lets work queued by the new position run before the count and the name are read. The
            // checks are not retried, so an event sent too often is not waited past.
            QCoreApplication::processEvents();
            const QString where = QStringLiteral("at %1 ms").arg(step.ms);
            QVERIFY2(EventLog::events.size() == step.events,
                     qPrintable(where + QStringLiteral(": %1 events").arg(EventLog::events.size())));
            QVERIFY2(node->text(QAccessible::Name) == QLatin1String(step.line),
                     qPrintable(where + u": " + node->text(QAccessible::Name)));
        }
        // The totals would also add up with events of another kind; this pins all four to
        // NameChanged.
        QCOMPARE(EventLog::events, QList<QAccessible::Event>(4, QAccessible::NameChanged));
    }

    // Tab through the feed: one focus mark on screen at a time, also while a
    // card's menu button inside a strip has the focus, and always in sight.
    void oneFocusMarkAtATime()
    {
        Window w;
        QVERIFY(w.open(QStringLiteral("HomePage")));
        // Key focus belongs to the active window, so activation is asked for before the first Tab.
        w.window->requestActivate();
        bool sawCard = false, sawControlInCard = false;
        for (int i = 0; i < 60; ++i) {
            QTest::keyClick(w.window, Qt::Key_Tab);
            QQuickItem *focused = w.window->activeFocusItem();
            QVERIFY(focused);
            QList<QQuickItem *> marks;
            for (QQuickItem *item : QuickTree::descendants(w.window->contentItem())) {
                if (item->objectName() == u"focusRing" && item->isVisible())
                    marks.append(item);
            }
            const QString where = QStringLiteral("Tab %1 on %2 \"%3\"").arg(i + 1)
                .arg(QString::fromLatin1(focused->metaObject()->className()), focused->objectName());
            // No mark at all is allowed here, for focus outside the strips; inside a strip the
            // check further down demands exactly one.
            QVERIFY2(marks.size() <= 1, qPrintable(where + QStringLiteral(": %1 focus marks").arg(marks.size())));
            // In sight: inside every list and scrolled page around it.
            for (QQuickItem *view = focused->parentItem(); view; view = view->parentItem()) {
                // Lists and scrolled pages both derive from QQuickFlickable, so one test finds
                // every clipping view on the way up.
                if (!view->inherits("QQuickFlickable"))
                    continue;
                // The view's own rectangle is tested, not its content, so an item scrolled away
                // falls outside. Only the centre counts: a 200 wide card may be cut at its edge as
                // long as its point at 100 is in view.
                const QPointF centre = focused->mapToItem(view, QPointF(focused->width() / 2, focused->height() / 2));
                QVERIFY2(view->contains(centre),
                         qPrintable(where + u": out of sight in " + QString::fromLatin1(view->metaObject()->className())
                                    + u' ' + view->objectName()));
            }
            // Climbs to the strip around the focused item; it ends at null for focus elsewhere,
            // and the strip checks are then skipped.
            QQuickItem *strip = focused->parentItem();
            while (strip && strip->objectName() != u"stripCards")
                strip = strip->parentItem();
            if (!strip)
                continue;
            // The strip hands its focus to the current card, or a control in a card has it.
            QVERIFY2(marks.size() == 1 && marks.first()->parentItem() == focused,
                     qPrintable(where + QStringLiteral(": %1 marks, not on the focused item").arg(marks.size())));
            // A list's cards are direct children of its contentItem. A focused item at that level
            // is the card itself, anything deeper is a control inside one.
            if (focused->parentItem() == strip->property("contentItem").value<QQuickItem *>()) {
                sawCard = true;
                // Focus must rest on the list's current card, not just on some card of the strip.
                QCOMPARE(focused->property("index"), strip->property("currentIndex"));
            } else {
                sawControlInCard = true;
            }
        }
        // Both kinds of stop must have come up within the 60 presses, or the checks inside the
        // loop proved nothing about strips.
        QVERIFY(sawCard);
        QVERIFY(sawControlInCard);
    }

    // Tab goes down the main window as it is on screen: the app bar, the feed,
    // then the tab bar.
    void tabGoesDownTheMainWindow()
    {
        Window w;
        QVERIFY(w.open(QStringLiteral("HomePage")));
        w.window->requestActivate();
        // Which part of the window holds the focus.
        const auto part = [&]() -> QString {
            // Climbs from the focused item and stops at the nearest known part. The app bar is
            // recognised by its type, the others by object name; the result is empty when the
            // focus is in none of them.
            for (QQuickItem *p = w.window->activeFocusItem(); p; p = p->parentItem()) {
                if (p->objectName() == u"tabBar" || p->objectName() == u"dashboardSections")
                    return p->objectName();
                if (p->inherits("QQuickToolBar"))
                    return u"appBar"_s;
            }
            return {};
        };
        QStringList parts;
        for (int i = 0; i < 60; ++i) {
            QTest::keyClick(w.window, Qt::Key_Tab);
            const QString now = part();
            // Runs of stops in the same part are folded into one entry: appBar, appBar,
            // dashboardSections, tabBar becomes three names. Stops outside the known parts leave
            // no entry.
            if (!now.isEmpty() && (parts.isEmpty() || parts.last() != now))
                parts.append(now);
        }
        // Round the window and on: the same three parts in the same order.
        QVERIFY2(parts.size() >= 4, qPrintable(parts.join(u", ")));
        // Four entries and not three, because the fourth shows that focus wraps round from the tab
        // bar to the app bar.
        QCOMPARE(parts.mid(0, 4), (QStringList{u"appBar"_s, u"dashboardSections"_s, u"tabBar"_s, u"appBar"_s}));
    }

    // The live channels of the feed by keyboard alone: Tab reaches the current
    // one, marked, and Enter opens the live player.
    void liveChannelOpensByKeyboard()
    {
        Window w;
        QVERIFY(w.open(QStringLiteral("HomePage")));
        w.window->requestActivate();
        // Gives up after 80 presses, and the null is caught on the next line.
        QQuickItem *tile = QuickTree::tabTo(w.window, QStringLiteral("liveTile"), 80);
        QVERIFY2(tile, "Tab never reached a live channel");
        QVERIFY(QuickTree::marked(tile));
        QTest::keyClick(w.window, Qt::Key_Return);
        QTRY_COMPARE(w.pageName(), QStringLiteral("LiveTVPlayer"));
    }

    // A strip of the feed and a list of tracks are two Tab stops whatever their
    // length: the current row, then its menu button; the arrows pick the row.
    // Shift+Tab walks back the same way and out.
    void listsAreTwoTabStops_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("nextKey");
        // Each row holds the tab to open, the view to look for and the arrow that moves to the
        // next row: Right in the horizontal strip, Down in the vertical list.
        QTest::newRow("feed strip") << 0 << u"latestStrip"_s << int(Qt::Key_Right);
        QTest::newRow("list of tracks") << 1 << u"listingList"_s << int(Qt::Key_Down);
    }
    void listsAreTwoTabStops()
    {
        QFETCH(int, tab);
        QFETCH(QString, view);
        QFETCH(int, nextKey);
        Window w;
        QJsonObject feed = BrowseJson::discover();
        // The strip gets ids from 40 and the listing ids from 100, 30 each. Waiting for a count of
        // 30 below therefore also shows that the answer has arrived.
        feed[QStringLiteral("latest_audios")] = BrowseJson::mediaRange(40, 30);
        w.api.setAnswer(QStringLiteral("discover"), feed);
        w.api.setAnswer(QStringLiteral("fetch_media"), {{QStringLiteral("media"), BrowseJson::mediaRange(100, 30)}});
        QVERIFY(w.open(QStringLiteral("HomePage")));
        w.window->requestActivate();
        QQuickItem *tabBar = QuickTree::find(w.window->contentItem(), u"tabBar"_s);
        QVERIFY(tabBar);
        QMetaObject::invokeMethod(tabBar, "tapped", Q_ARG(int, tab));
        // The list: the strip's cards or the listing itself.
        QQuickItem *list = nullptr;
        // Runs again on each try and keeps the last visible match in list. For the strip the named
        // item is only the frame, and the list with the cards is the stripCards inside it.
        QTRY_VERIFY([&] {
            for (QQuickItem *item : QuickTree::descendants(w.window->contentItem())) {
                if (item->objectName() == view && item->isVisible())
                    list = view == u"latestStrip" ? QuickTree::find(item, u"stripCards"_s) : item;
            }
            return list && list->property("count").toInt() == 30;
        }());
        // "row N" or "menu N" (its button) inside the list, "" outside.
        const auto where = [&]() -> QString {
            QQuickItem *focused = w.window->activeFocusItem();
            QQuickItem *content = list->property("contentItem").value<QQuickItem *>();
            for (QQuickItem *p = focused; p; p = p->parentItem()) {
                // The ancestor directly under contentItem is the row, and it carries the index.
                // With focus on the button in row 12 the climb ends at that row, which is not the
                // focused item, so the answer is "menu 12".
                if (p->parentItem() == content) {
                    const QString n = QString::number(p->property("index").toInt());
                    return p == focused ? u"row "_s + n : u"menu "_s + n;
                }
            }
            return {};
        };
        const auto press = [&](int key) {
            // A keyboard sends Backtab with Shift held, so the modifier goes with it.
            QTest::keyClick(w.window, Qt::Key(key), key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            return where();
        };
        // Bounded to 60 presses; if row 0 is not reached, the first comparison below fails.
        for (int i = 0; i < 60 && where() != u"row 0"; ++i)
            QTest::keyClick(w.window, Qt::Key_Tab);
        // The same walk is made from the first row and from row 12. The arrows at the end of the
        // first pass lead there; those of the second pass move on to row 24, still inside the 30,
        // and nothing is checked after them.
        for (const int row : {0, 12}) {
            const QString n = QString::number(row);
            QCOMPARE(where(), u"row "_s + n);
            QCOMPARE(press(Qt::Key_Tab), u"menu "_s + n);
            QCOMPARE(press(Qt::Key_Tab), QString());
            QCOMPARE(press(Qt::Key_Backtab), u"menu "_s + n);
            QCOMPARE(press(Qt::Key_Backtab), u"row "_s + n);
            QCOMPARE(press(Qt::Key_Backtab), QString());
            // Coming back from outside must land on the current row, so in the second pass on row
            // 12 and not on row 0.
            QCOMPARE(press(Qt::Key_Tab), u"row "_s + n);
            for (int i = 0; i < 12; ++i)
                QTest::keyClick(w.window, Qt::Key(nextKey));
        }
    }

    // No pointer: from the feed to a playing track and back by Tab, arrows,
    // Enter, Space and Esc.
    void keyboardAloneReachesATrackAndBack()
    {
        Window w;
        QJsonObject feed = BrowseJson::discover();
        feed[QStringLiteral("latest_audios")] = BrowseJson::mediaRange(40, 3);
        w.api.setAnswer(QStringLiteral("discover"), feed);
        QVERIFY(w.open(QStringLiteral("HomePage")));
        w.window->requestActivate();
        // The strip is one Tab stop; its current card holds the focus.
        QQuickItem *strip = nullptr;
        for (int i = 0; i < 40 && !strip; ++i) {
            QTest::keyClick(w.window, Qt::Key_Tab);
            for (QQuickItem *item : QuickTree::descendants(w.window->contentItem())) {
                // The strip reports active focus while the card inside it holds the focus.
                if (item->objectName() == u"stripCards" && item->hasActiveFocus())
                    strip = item;
            }
        }
        QVERIFY2(strip, "Tab never reached a strip of tracks");
        QTest::keyClick(w.window, Qt::Key_Right);
        QCOMPARE(strip->property("currentIndex").toInt(), 1);
        // Back to the first card, so that Enter opens a track with others after it for the
        // next-track button.
        QTest::keyClick(w.window, Qt::Key_Left);
        QCOMPARE(strip->property("currentIndex").toInt(), 0);

        QTest::keyClick(w.window, Qt::Key_Return);
        QTRY_COMPARE(w.pageName(), QStringLiteral("PlayPage"));
        QTRY_VERIFY(w.out && !w.out->played.isEmpty());
        w.out->sendDuration(83000);
        w.out->sendState(AudioOutput::State::Playing);
        // Space is sent only when the page has settled and takes keys, as an earlier press could
        // go unheard.
        QTRY_VERIFY(w.settled() && w.page()->property("keysEnabled").toBool());
        QTest::keyClick(w.window, Qt::Key_Space);
        QTRY_COMPARE(w.out->pauses, 1);

        // A focused button takes Space for itself.
        QQuickItem *button = nullptr;
        for (int i = 0; i < 30 && !button; ++i) {
            QTest::keyClick(w.window, Qt::Key_Tab);
            QQuickItem *focused = w.window->activeFocusItem();
            if (focused && focused->property("name").toString() == u"Próxima")
                button = focused;
        }
        QVERIFY2(button, "Tab never reached the next-track button");
        QTest::keyClick(w.window, Qt::Key_Space);
        // A second entry proves that the button got the key; had the page used it to pause or
        // resume, played would still hold one.
        QTRY_COMPARE(w.out->played.size(), 2);

        QTest::keyClick(w.window, Qt::Key_Escape);
        QTRY_COMPARE(w.pageName(), QStringLiteral("HomePage"));
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
