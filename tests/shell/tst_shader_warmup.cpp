// The window's start: an empty first frame, then the warm-up drawn on the render
// thread while the first screen's objects are made; the warm-up says so once,
// on the GUI thread, and goes once the content is loaded. Run under Xvfb with
// xcb (CTest does), where the render thread draws with OpenGL.
#include "shell/WarmUpMarker.h"
#include "support/ProgramWindow.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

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
};

QTEST_MAIN(TestShaderWarmUp)
#include "tst_shader_warmup.moc"
