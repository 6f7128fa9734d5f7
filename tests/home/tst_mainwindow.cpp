// The QML root against real preferences and database: first screen, app bar,
// routes, tabs, theme and leaving the program.
#include "library/SQLiteDbProvider.h"
#include "app/App.h"
#include "shell/AppShell.h"
#include "shell/AppStateNotifier.h"
#include "shell/ModelRegistry.h"
#include "shell/Preferences.h"
#include "shell/DialogAlerts.h"
#include "shell/QuickToasts.h"
#include "shell/StackNavigator.h"
#include "home/CurvedBarBackground.h"
#include "support/ProgramWindow.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtMath>

#include <algorithm>
#include <memory>

namespace {

// One run of the program over the default preferences and database files. Construction and load()
// are separate steps, so a test can store preferences or attach signal spies between them. Two of
// these in one test stand for two runs, and the first must be destroyed before the second is made.
struct TestApp : ProgramWindow
{
    TestApp()
    {
        start(nullptr);
        App::reportLibraryFailures(db, alerts);
    }
    ~TestApp() override { close(); }
    QQuickItem *currentPage() const { return page(); }
    QString currentPageName() const { return pageName(); }
    QString text(const char *objectName) const
    {
        // A missing page and a missing child both give "<missing>", so a failed comparison tells
        // an absent object from one whose text is empty.
        auto *o = currentPage() ? currentPage()->findChild<QObject *>(QLatin1String(objectName)) : nullptr;
        return o ? o->property("text").toString() : QStringLiteral("<missing>");
    }
    // A text shown anywhere in the window, popups included.
    bool showsText(const QString &wanted) const { return showsText(window->contentItem(), wanted); }
    static bool showsText(QQuickItem *item, const QString &wanted)
    {
        // An item's visibility includes that of its parents, so a hidden item ends the search of
        // its whole branch.
        if (!item->isVisible())
            return false;
        // An item without a text property yields an empty string here, so searching for an empty
        // text would match almost anything.
        if (item->property("text").toString() == wanted)
            return true;
        // Kept in a variable because childItems() returns a new list per call; begin() and end()
        // must come from the same one.
        const auto children = item->childItems();
        return std::any_of(children.begin(), children.end(), [&](QQuickItem *c) { return showsText(c, wanted); });
    }
};

} // namespace

// The tests share the default file locations, so state passes between runs within a test but is
// wiped before the next test. QVERIFY and QCOMPARE return from the test function on failure; the
// local TestApp is still closed by its destructor.
class TestMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        // Qt Test calls this after a failed test as well, and after every data row. A test that
        // made no files is fine: remove() then just returns false.
        QFile::remove(Preferences::defaultFilePath());
        QFile::remove(SQLiteDbProvider::defaultFilePath());
    }

    void firstRunShowsIndicatorThenOnboarding()
    {
        TestApp app;
        QVERIFY(app.load());
        // Before the first screen is chosen only the indicator shows.
        QCOMPARE(app.window->property("starting").toBool(), true);
        // Compared without waiting, because once the event loop runs the first page takes the
        // indicator's place.
        QCOMPARE(app.window->property("running").toBool(), false);
        QTRY_COMPARE(app.currentPageName(), QStringLiteral("OnboardingPage"));
        QCOMPARE(app.window->title(), QStringLiteral("App"));
    }

    // Here the key exists but holds false; it must lead to the same page as the absent key of a
    // first run.
    void onboardingStoredFalseShowsAgain()
    {
        TestApp app;
        app.prefs.setBool(QStringLiteral("user_seen_onboarding_page"), false);
        QVERIFY(app.load());
        QTRY_COMPARE(app.currentPageName(), QStringLiteral("OnboardingPage"));
    }

    // The preference is not set by the test itself. The second run reaches the home page just
    // because leaving the pages in the first run stored it, so the inner block has to close that
    // run first.
    void leavingOnboardingOpensHomeForGood()
    {
        {
            TestApp app;
            QVERIFY(app.load());
            QTRY_COMPARE(app.currentPageName(), QStringLiteral("OnboardingPage"));
            QObject *next = app.currentPage()->findChild<QObject *>(QStringLiteral("nextButton"));
            QVERIFY(next);
            // Three presses turn the pages, the fourth leaves.
            for (int i = 0; i < 4; ++i) {
                // Emits the button's signal by name, so its handler runs without a mouse event or
                // a position.
                QMetaObject::invokeMethod(next, "clicked");
                // Gives a page turn time to finish before the next press. After the fourth press
                // the page is replaced, so the button pointer must not be used past this loop.
                QTest::qWait(400);
            }
            QTRY_COMPARE(app.currentPageName(), QStringLiteral("HomePage"));
            QCOMPARE(app.depth(), 1); // replaced: back never returns to the pages
        }
        TestApp again;
        QVERIFY(again.load());
        QTRY_COMPARE(again.currentPageName(), QStringLiteral("HomePage"));
    }

    void appBarFollowsTheUser()
    {
        TestApp app;
        // The first page is chosen from this preference, so it has to be stored before load().
        app.prefs.setBool(QStringLiteral("user_seen_onboarding_page"), true);
        QVERIFY(app.load());
        QTRY_COMPARE(app.currentPageName(), QStringLiteral("HomePage"));
        QTRY_COMPARE(app.text("userName"), QStringLiteral("Visitante"));
        QCOMPARE(app.text("avatarLetter"), QStringLiteral("V"));
        // Address and name both begin with "b", so it is the name comparison that tells which of
        // the two is shown. The letter keeps its case: "bia" gives "b", not "B".
        app.registry->get<AppStateNotifier>()->setUserData({QStringLiteral("b@x.com"), QStringLiteral("bia")});
        QCOMPARE(app.text("userName"), QStringLiteral("bia"));
        QCOMPARE(app.text("avatarLetter"), QStringLiteral("b"));
        app.registry->get<AppStateNotifier>()->unsetUserData();
        QCOMPARE(app.text("userName"), QStringLiteral("Visitante"));
    }

    // The header's logo is decoded at the width it is shown at (the file is 1000 x 240),
    // again when that width changes, and without a binding going round in a loop.
    void headerLogoIsDecodedAtItsShownWidth()
    {
        // Set before the window exists so that warnings from its creation count too; it holds
        // until this test function ends.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Binding loop")));
        TestApp app;
        app.prefs.setBool(QStringLiteral("user_seen_onboarding_page"), true);
        QVERIFY(app.load());
        QTRY_COMPARE(app.currentPageName(), QStringLiteral("HomePage"));
        auto *logo = app.currentPage()->findChild<QQuickItem *>(QStringLiteral("headerLogo"));
        QVERIFY(logo);
        // Implicit size is in logical pixels, so the pixel ratio turns it back into decoded
        // pixels. At ratio 1.5 a logo shown 250 wide must be decoded 375 wide and about 375 * 0.24
        // = 90 high, 0.24 being 240 / 1000. One pixel of slack covers rounding of the height.
        // Status 1 is Image.Ready.
        const auto decodedAtShownWidth = [logo] {
            const qreal dpr = logo->window() ? logo->window()->effectiveDevicePixelRatio() : 1.0;
            // The picture's own size, as decoded.
            const QSize decoded(qRound(logo->implicitWidth() * dpr), qRound(logo->implicitHeight() * dpr));
            return logo->property("status").toInt() == 1 && logo->width() > 0
                   && decoded.width() == qCeil(logo->width() * dpr) && qAbs(decoded.height() - decoded.width() * 0.24) <= 1;
        };
        QTRY_VERIFY(decodedAtShownWidth());
        QCOMPARE(logo->width(), 250.0);
        // A window too narrow for the whole logo.
        app.window->resize(560, app.window->height());
        // Waiting for the narrower width comes first: until it changes, the next check would pass
        // on the picture already decoded for 250.
        QTRY_VERIFY(logo->width() < 250);
        QTRY_VERIFY(decodedAtShownWidth());
    }

    // The file drawn for the logo's usual width (read while the page is made) is the large
    // one as the window decodes it at that width, so the header looks the same either way.
    void headerLogoFileMatchesItsDecodedWidth()
    {
        QImageReader large(QStringLiteral(":/assets/images/logo_tonvela.png"));
        // Must be set before read(), which then delivers the picture at a quarter of its 1000 x
        // 240 size.
        large.setScaledSize(QSize(250, 60));
        // Both pictures get the same 32-bit format, so their rows can be read as QRgb and compared
        // channel by channel.
        const QImage expected = large.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage drawn = QImage(QStringLiteral(":/assets/images/logo_tonvela_250.png"))
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // A file that cannot be read gives an empty image and fails here. Equal sizes also keep
        // the loop below, bounded by one image, inside the other.
        QCOMPARE(drawn.size(), QSize(250, 60));
        QCOMPARE(expected.size(), drawn.size());
        // Kept unpremultiplied in the file: a half-transparent edge may move by a level.
        int largest = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            const auto *a = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
            const auto *b = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
            for (int x = 0; x < drawn.width(); ++x)
                largest = std::max({largest, qAbs(qRed(a[x]) - qRed(b[x])), qAbs(qGreen(a[x]) - qGreen(b[x])),
                                    qAbs(qBlue(a[x]) - qBlue(b[x])), qAbs(qAlpha(a[x]) - qAlpha(b[x]))});
        }
        QVERIFY2(largest <= 1, qPrintable(QString::number(largest)));
    }

    void unknownRouteOpensMainWindow()
    {
        TestApp app;
        app.prefs.setBool(QStringLiteral("user_seen_onboarding_page"), true);
        QVERIFY(app.load());
        QTRY_COMPARE(app.currentPageName(), QStringLiteral("HomePage"));
        app.navigator.push(QStringLiteral("/no/such/route"));
        // The page name is the same before and after the push, so the depth is what proves that a
        // second page was opened.
        QTRY_COMPARE(app.depth(), 2);
        QCOMPARE(app.currentPageName(), QStringLiteral("HomePage"));
        app.navigator.pop();
        QTRY_COMPARE(app.depth(), 1);
    }

    void pushForResultGetsThePoppedValue()
    {
        TestApp app;
        app.prefs.setBool(QStringLiteral("user_seen_onboarding_page"), true);
        QVERIFY(app.load());
        QTRY_COMPARE(app.currentPageName(), QStringLiteral("HomePage"));
        QVariant got;
        bool done = false;
        // The lambda is a named variable because a coroutine reaches its captures through the
        // closure object, which must outlive the suspension. Calling it runs the body up to
        // co_await; the rest runs once the result arrives.
        auto waiter = [&]() -> QCoro::Task<void> {
            got = co_await app.navigator.pushForResult(QStringLiteral("/elsewhere"));
            done = true;
        };
        waiter();
        QTRY_COMPARE(app.depth(), 2);
        // Opening the page must not complete the wait; that takes the pop, whose argument becomes
        // the result.
        QVERIFY(!done);
        app.navigator.pop(7);
        QTRY_VERIFY(done);
        // A value other than 0 is needed, since an empty QVariant also converts to 0.
        QCOMPARE(got.toInt(), 7);
        QCOMPARE(app.depth(), 1);
    }

    void windowGeometryIsRemembered()
    {
        {
            TestApp app;
            app.prefs.setBool(QStringLiteral("user_seen_onboarding_page"), true);
            QVERIFY(app.load());
            QTRY_COMPARE(app.currentPageName(), QStringLiteral("HomePage"));
            app.window->setGeometry(40, 50, 900, 700);
            // The platform may apply a new geometry later, so the size has to arrive before
            // closing saves it.
            QTRY_COMPARE(app.window->width(), 900);
            QSignalSpy dialogs(&app.alerts, &DialogAlerts::dialogRequested);
            app.window->close(); // saves, then asks
            // Saving comes before the question, so once the dialog is requested the geometry is
            // stored, although the window has not been left through the dialog.
            QTRY_COMPARE(dialogs.count(), 1);
        }
        // No preference is set here: the file of the first run is still in place. The size is
        // compared, the position is not.
        TestApp again;
        QVERIFY(again.load());
        QCOMPARE(again.window->width(), 900);
        QCOMPARE(again.window->height(), 700);
    }

    // The waiting dialog is made when first asked for, then shown again with each new text.
    void progressDialogShowsWhatItWaitsFor()
    {
        TestApp app;
        app.prefs.setBool(QStringLiteral("user_seen_onboarding_page"), true);
        QVERIFY(app.load());
        QTRY_COMPARE(app.currentPageName(), QStringLiteral("HomePage"));
        const QString first = QStringLiteral("Processando ... Por favor aguarde...");
        // Establishes that the text is absent beforehand; otherwise the wait after the request
        // could pass without any dialog.
        QVERIFY(!app.showsText(first));
        app.alerts.showProgressDialog(first);
        QTRY_VERIFY(app.showsText(first));
        app.alerts.closeProgressDialog();
        QTRY_VERIFY(!app.showsText(first));
        const QString second = QStringLiteral("Editar Comentário");
        app.alerts.showProgressDialog(second);
        QTRY_VERIFY(app.showsText(second));
        QVERIFY(!app.showsText(first));
        app.alerts.closeProgressDialog();
        QTRY_VERIFY(!app.showsText(second));
    }

    void themeSwitchRestylesWindow()
    {
        TestApp app;
        app.prefs.setBool(QStringLiteral("user_seen_onboarding_page"), true);
        QVERIFY(app.load());
        QTRY_COMPARE(app.currentPageName(), QStringLiteral("HomePage"));
        const QColor before = app.window->color();
        app.registry->get<AppStateNotifier>()->setTheme(AppTheme::Dark);
        QTRY_COMPARE(app.window->color(), AppTheme::appThemeData(AppTheme::Dark).background);
        // Guards against a window that was dark from the start, for which the comparison above
        // would pass without any change.
        QVERIFY(before != app.window->color());
    }

    void corruptLibraryIsReportedNotFatal()
    {
        {
            // QFile does not create missing directories, and on a clean machine this one may not
            // exist yet.
            QDir().mkpath(QFileInfo(SQLiteDbProvider::defaultFilePath()).absolutePath());
            QFile f(SQLiteDbProvider::defaultFilePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            // These bytes lack the header SQLite expects at the start of a database, so it refuses
            // the file. The block's end closes the file, which writes it out before the program
            // opens it.
            f.write(QByteArray(4096, '\x7f'));
        }
        TestApp app;
        app.prefs.setBool(QStringLiteral("user_seen_onboarding_page"), true);
        QSignalSpy dialogs(&app.alerts, &DialogAlerts::dialogRequested);
        QVERIFY(app.load());
        // The failure happens before the dialogs can show; the dialog comes once they can.
        QTRY_COMPARE(dialogs.count(), 1);
        // Arguments 2 and 3 of the signal carry the dialog's title and its message.
        QCOMPARE(dialogs.first().at(2).toString(), QStringLiteral("Error"));
        QVERIFY(dialogs.first().at(3).toString().contains(QStringLiteral("biblioteca local")));
        QTRY_COMPARE(app.currentPageName(), QStringLiteral("HomePage"));
        QCOMPARE(app.text("userName"), QStringLiteral("Visitante"));
    }

    // Centres of the first, third and fifth of five tabs, each 100 wide on a bar of 500.
    void tabBarDipSitsUnderTheSelectedTab_data()
    {
        QTest::addColumn<qreal>("selectedX");
        QTest::newRow("first of five") << 50.0;
        QTest::newRow("middle") << 250.0;
        QTest::newRow("last of five") << 450.0;
    }

    void tabBarDipSitsUnderTheSelectedTab()
    {
        QFETCH(qreal, selectedX);
        CurvedBarBackground bar;
        bar.setSize(QSizeF(500, 80));
        bar.setColor(Qt::red);
        bar.setSelectedX(selectedX);
        QImage image(500, 80, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The painter lives in its own block so that painting has ended before pixels are
            // read.
            QPainter painter(&image);
            bar.paint(&painter);
        }
        const int top = int(CurvedBarBackground::barTop);
        const int bottom = int(CurvedBarBackground::barTop + CurvedBarBackground::dip);
        // Demands the exact opaque colour, so a blended edge pixel counts as neither filled nor
        // clear.
        const auto filled = [&](int x, int y) { return image.pixelColor(x, y) == QColor(Qt::red); };
        const auto clear = [&](int x, int y) { return image.pixelColor(x, y).alpha() == 0; };
        const int x = int(selectedX);
        // Under the selected tab the surface drops to the bottom of the dip...
        QVERIFY(clear(x, top + 4));
        QVERIFY(clear(x, bottom - 3));
        QVERIFY(filled(x, bottom + 3));
        // ...and a tab away it is flat at the bar's top.
        const int away = selectedX < 250 ? x + 100 : x - 100;
        // One tab is 100 pixels, taken towards the side with room: 50 and 250 both give 150, and
        // 450 gives 350.
        QVERIFY(clear(away, top - 3));
        QVERIFY(filled(away, top + 3));
        QVERIFY(filled(away, bottom - 3));
        // The faint edge runs along the top, not over the whole surface.
        QVERIFY(!filled(away, top));
        QVERIFY(image.pixelColor(away, top - 1).alpha() > 0);
        QVERIFY(filled(away, 79 - 3));
    }

    void closingAsksFirst()
    {
        TestApp app;
        app.prefs.setBool(QStringLiteral("user_seen_onboarding_page"), true);
        QVERIFY(app.load());
        QTRY_COMPARE(app.currentPageName(), QStringLiteral("HomePage"));
        QSignalSpy dialogs(&app.alerts, &DialogAlerts::dialogRequested);
        // Answered through the dialog's own buttons.
        const auto button = [&](const QString &text) -> QQuickItem * {
            for (QQuickItem *item : QuickTree::descendants(app.window->contentItem())) {
                // The type check matters because a button's inner label can carry the same text;
                // the visibility check passes over buttons of a closed dialog.
                if (item->isVisible() && item->inherits("QQuickAbstractButton") && item->property("text").toString() == text)
                    return item;
            }
            // Null lets the waiting checks below poll until the button appears, before it is
            // handed to click().
            return nullptr;
        };
        app.window->close();
        QTRY_COMPARE(dialogs.count(), 1);
        QVERIFY(app.window->isVisible());
        QCOMPARE(dialogs.first().at(2).toString(), QStringLiteral("Saia do aplicativo!"));
        QTRY_VERIFY(app.showsText(QStringLiteral("Saia do aplicativo!")));
        QTRY_VERIFY(button(QStringLiteral("Cancelar")));
        QuickTree::click(app.window, button(QStringLiteral("Cancelar")));
        QTRY_VERIFY(!app.showsText(QStringLiteral("Saia do aplicativo!")));
        QVERIFY(app.window->isVisible());
        app.window->close();
        // The spy keeps counting across both dialogs, so the second request makes two. Closing
        // must ask again after a cancel.
        QTRY_COMPARE(dialogs.count(), 2);
        QTRY_VERIFY(button(QStringLiteral("Ok")));
        QuickTree::click(app.window, button(QStringLiteral("Ok")));
        QTRY_VERIFY(!app.window->isVisible());
    }
};

// Supplies main(). The .moc include after it is needed because the Q_OBJECT class is defined in a
// source file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
