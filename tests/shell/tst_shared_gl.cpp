// The OpenGL context the web engine's contexts share with. A window drawing with
// OpenGL lends its own once its scene graph is up, and takes it back when the
// scene graph goes; without a window one is made and kept. Run under Xvfb with
// xcb (CTest does), since offscreen has no OpenGL here.
#include "app/App.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

#include <memory>

namespace {

QOpenGLContext *contextOf(QQuickWindow *window)
{
    return static_cast<QOpenGLContext *>(
        window->rendererInterface()->getResource(window, QSGRendererInterface::OpenGLContextResource));
}

} // namespace

class TestSharedGl : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
            QSKIP("no OpenGL on this platform");
    }

    void windowLendsItsContext()
    {
        QVERIFY(!QOpenGLContext::globalShareContext());
        auto window = std::make_unique<QQuickWindow>();
        window->resize(200, 120);
        window->setColor(Qt::white);
        QVERIFY(!App::shareGlContexts(window.get()));
        QVERIFY(!QOpenGLContext::globalShareContext());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_VERIFY(window->isSceneGraphInitialized());
        QOpenGLContext *own = contextOf(window.get());
        QVERIFY(own);
        QTRY_COMPARE(QOpenGLContext::globalShareContext(), own);

        // What the web engine does with it: a context of its own in the same share group.
        QOpenGLContext guest;
        guest.setFormat(own->format());
        guest.setShareContext(QOpenGLContext::globalShareContext());
        QVERIFY(guest.create());
        QVERIFY(QOpenGLContext::areSharing(&guest, own));

        // A second window shares with it too, and a second call does nothing.
        QQuickWindow second;
        second.resize(100, 100);
        QVERIFY(!App::shareGlContexts(&second));
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        QTRY_VERIFY(second.isSceneGraphInitialized());
        QVERIFY(QOpenGLContext::areSharing(contextOf(&second), own));
        second.close();

        // The context goes with the window's scene graph: nothing is left pointing at it.
        window.reset();
        QCOMPARE(QOpenGLContext::globalShareContext(), nullptr);
    }

    void madeWithoutWindow()
    {
        QVERIFY(!QOpenGLContext::globalShareContext());
        const auto made = App::shareGlContexts();
        QVERIFY(made);
        QCOMPARE(QOpenGLContext::globalShareContext(), made.get());
        QVERIFY(!App::shareGlContexts());
    }
};

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    TestSharedGl test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shared_gl.moc"
