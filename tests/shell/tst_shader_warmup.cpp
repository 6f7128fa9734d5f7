// The window's start: an empty first frame, then the warm-up drawn on the render
// thread while the first screen's objects are made; the warm-up says so once,
// on the GUI thread, and goes once the content is loaded. The stored theme's
// colour is there from the start. Run under Xvfb with xcb (CTest does), where
// the render thread draws with OpenGL.
#include "shell/AppStateNotifier.h"
#include "shell/Preferences.h"
#include "shell/WarmUpMarker.h"
#include "support/ProgramWindow.h"

#include <QColor>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <memory>

namespace {

struct TestApp : ProgramWindow
{
    TestApp() { start(nullptr); }
    ~TestApp() override { close(); }
};

} // namespace

class TestShaderWarmUp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void markerTellsOnceOnTheGuiThread()
    {
        auto window = std::make_unique<QQuickWindow>();
        window->resize(120, 80);
        auto *marker = new WarmUpMarker(window->contentItem());
        marker->setSize(QSizeF(10, 10));
        QList<QThread *> threads;
        connect(
            marker, &WarmUpMarker::handedOver, this, [&] { threads.append(QThread::currentThread()); },
            Qt::DirectConnection);
        QSignalSpy swapped(window.get(), &QQuickWindow::frameSwapped);
        // Not before the scene graph has taken the item in.
        QCoreApplication::processEvents();
        QVERIFY(threads.isEmpty());

        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_COMPARE(threads.size(), 1);
        QCOMPARE(threads.first(), qApp->thread());

        // Later frames, the item moved and changed, say nothing more.
        marker->setPosition(QPointF(20, 20));
        for (int i = 0; i < 2; ++i) {
            const int frames = swapped.count();
            marker->update();
            QTRY_VERIFY(swapped.count() > frames);
        }
        QCoreApplication::processEvents();
        QCOMPARE(threads.size(), 1);
    }

    void contentLoadsAfterTheWarmUpWhichThenGoes()
    {
        TestApp app;
        QVERIFY(app.load());
        QQuickWindow *window = app.window;
        // The first frame draws nothing but the window's colour: no spinner made yet.
        const auto find = [window](const char *name) {
            return window->findChild<QQuickItem *>(QLatin1String(name));
        };
        QVERIFY(!find("startSpinner"));
        QVERIFY(!find("shaderWarmUp"));
        QVERIFY(!app.stack());

        bool warmUpSeen = false;
        bool spinnerSeen = false;
        bool contentBeforeWarmUp = false;
        connect(window, &QQuickWindow::afterAnimating, window, [&] {
            warmUpSeen = warmUpSeen || find("shaderWarmUp");
            spinnerSeen = spinnerSeen || (find("startSpinner") && find("startSpinner")->isVisible());
            if (app.stack() && !warmUpSeen)
                contentBeforeWarmUp = true;
        });
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY_WITH_TIMEOUT(app.stack(), 10000);
        QVERIFY(warmUpSeen);
        QVERIFY(spinnerSeen);
        QVERIFY(!contentBeforeWarmUp);
        QTRY_VERIFY(!find("startSpinner"));
        QTRY_VERIFY(!find("shaderWarmUp"));
        QTRY_VERIFY(app.page());
    }

    // The stored theme is there from the start, not faded in from white: a fade
    // would redraw the whole window through its 200 ms while the feed comes in.
    // A theme the user picks still fades.
    void storedThemeIsNotFadedInButAPickedOneIs()
    {
        // Outlives the window, whose frames append to it.
        QList<QColor> colours;
        TestApp app;
        app.prefs.setInt(PrefKeys::themePreference, 1);
        const QColor white(Qt::white), dark(0x30, 0x30, 0x30);
        QVERIFY(app.load());
        QQuickWindow *window = app.window;
        connect(window, &QQuickWindow::afterAnimating, window, [&] {
            if (colours.isEmpty() || colours.last() != window->color())
                colours.append(window->color());
        });
        QTRY_VERIFY_WITH_TIMEOUT(app.page(), 10000);
        QTest::qWait(300);
        QCOMPARE(window->color(), dark);
        for (const QColor &colour : std::as_const(colours))
            QVERIFY2(colour == white || colour == dark, qPrintable(colour.name()));

        colours.clear();
        app.registry->get<AppStateNotifier>()->setTheme(0);
        QTRY_COMPARE(window->color(), white);
        const auto between = std::find_if(colours.cbegin(), colours.cend(),
                                          [&](const QColor &c) { return c != white && c != dark; });
        QVERIFY(between != colours.cend());
    }
};

QTEST_MAIN(TestShaderWarmUp)
#include "tst_shader_warmup.moc"
