// The three-dot menu in the program's window, used as a screen reader and a
// pointer user would: favourites from a feed card reach the home strip and
// leave it again; "Adicionar a Playlist" opens the add-to-playlist screen.
#include "catalogue/BrowseJson.h"
#include "library/BookmarksModel.h"
#include "shell/Preferences.h"
#include "support/AccessibleTree.h"
#include "support/FakeApiClient.h"
#include "support/FakeAudioOutput.h"
#include "support/ProgramWindow.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

struct Window : ProgramWindow
{
    FakeApiClient api;

    Window()
    {
        prefs.setBool(PrefKeys::userSeenOnboardingPage, true);
        QJsonObject feed = BrowseJson::discover();
        // Replaces the feed's latest audios so that the first card has a known id, 40, which the
        // favourites test compares with.
        feed[QStringLiteral("latest_audios")] = BrowseJson::mediaRange(40, 2);
        api.setAnswer(QStringLiteral("discover"), feed);
        // A fake output stands in for the program's own, so the menu tests do not depend on a
        // sound device.
        start(&api, [](QObject *parent) { return new FakeAudioOutput(parent); });
    }
    ~Window() override { close(); }

    QQuickItem *find(const QString &name) const
    {
        for (QQuickItem *i : QuickTree::descendants(window->contentItem())) {
            if (i->objectName() == name && i->isVisible())
                return i;
        }
        return nullptr;
    }
    // The menu of the first card of the "Últimos Adicionados" strip.
    QQuickItem *firstCardMenu() const
    {
        // The search stops at the first visible strip, so the order of strips in the page decides
        // which card is used. Null until the feed is shown, which is why the tests wait for this
        // before anything else.
        QQuickItem *strip = nullptr;
        for (QQuickItem *i : QuickTree::descendants(window->contentItem())) {
            if (i->objectName() == u"stripCards" && i->isVisible()) {
                strip = i;
                break;
            }
        }
        return strip ? QuickTree::find(strip, QStringLiteral("mediaMenuSlot")) : nullptr;
    }
    // Opens the menu and presses the entry through the accessibility interface, without pointer
    // positions. False means that there was no card, that the menu could not be pressed, or that
    // the entry did not appear within 3 seconds.
    bool choose(const QString &entry)
    {
        QQuickItem *menu = firstCardMenu();
        if (!menu || !AccessibleTree::press(QAccessible::queryAccessibleInterface(menu)))
            return false;
        // The entry is searched from the window, not from the card, and looked up once more for
        // the press, so no pointer is kept across the wait.
        if (!QTest::qWaitFor([&] { return AccessibleTree::find(window, entry) != nullptr; }, 3000))
            return false;
        return AccessibleTree::press(AccessibleTree::find(window, entry));
    }
    // An empty list also stands for "no menu found", so a check that an entry is absent proves
    // something only next to one that another is present.
    QStringList offered()
    {
        return firstCardMenu() ? firstCardMenu()->property("entries").toStringList() : QStringList();
    }
};

} // namespace

class TestMediaMenuScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the tests, since choose() depends on accessibility being active for both
    // finding and pressing.
    void initTestCase() { AccessibleTree::activate(); }

    void favouritesFromTheMenuReachTheHomeStripAndLeaveIt()
    {
        Window w;
        QVERIFY(w.load());
        w.window->resize(900, 900);
        QTRY_VERIFY(w.firstCardMenu());
        QQuickItem *strip = w.find(QStringLiteral("favouritesStrip"));
        QVERIFY(strip);

        QVERIFY(w.choose(QStringLiteral("Favoritos")));
        QTRY_COMPARE(w.registry->get<BookmarksModel>()->count(), 1);
        QCOMPARE(w.registry->get<BookmarksModel>()->list().first().id, 40);
        // Checked apart from the model's own count: the strip has its own listModel, which must
        // follow the bookmarks without the page being opened again.
        QTRY_COMPARE(strip->property("listModel").value<QObject *>()->property("count").toInt(), 1);

        // The same menu now offers the way back.
        QVERIFY(w.choose(QStringLiteral("Não Favorito")));
        // The presence check comes first; an empty list would pass the absence check by itself.
        QVERIFY(w.offered().contains(QStringLiteral("Não Favorito")));
        QVERIFY(!w.offered().contains(QStringLiteral("Favoritos")));
        QTRY_COMPARE(w.registry->get<BookmarksModel>()->count(), 0);
        QTRY_COMPARE(strip->property("listModel").value<QObject *>()->property("count").toInt(), 0);
    }

    void addToPlaylistOpensItsScreenWithTheItem()
    {
        Window w;
        QVERIFY(w.load());
        QTRY_VERIFY(w.firstCardMenu());
        QVERIFY(w.choose(QStringLiteral("Adicionar a Playlist")));
        QTRY_COMPARE(w.pageName(), QStringLiteral("AddPlaylistScreen"));
    }
};

QTEST_MAIN(TestMediaMenuScreen)
#include "tst_media_menu_screen.moc"
