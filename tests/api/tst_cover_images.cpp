// Remote pictures in the screens, over a loopback server without a fixture:
// each CachedImage shows its own picture while loads are cancelled around it,
// and a failed load ends in the error state. (The mix-up of Qt's own network
// images shows only with kept-alive connections: tst_browse_service checks it
// against the reference service.)
#include "support/LoopbackServer.h"

#include "api/CoverImageProvider.h"
#include "api/ImageCache.h"
#include "shell/PictureStore.h"
#include "support/TestPictures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Any two of the first 64 differ by at least 80 in summed RGB, far beyond near().
QColor colourOf(int n)
{
    // The number is written in base 4, one digit to a channel: 37 is 2, 1, 1, which gives red 80,
    // green 80 and blue 160. From 64 on the colours repeat, so a test must stay below that.
    return QColor((n % 4) * 80, (n / 4 % 4) * 80, (n / 16 % 4) * 80);
}

// The limit of 24 is for the three channels together. It leaves room for small rounding
// differences while two neighbouring colours of colourOf() remain apart.
bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 24;
}

// With 61 addresses, the first 40 are shown at once. After 10 ms the list becomes numbers 20 to
// 60: the first 20 pictures go, most likely in mid-load, and 21 new ones come in.
const char *kQml = "import QtQuick\n"
                   "import Tonvela\n"
                   "Flow {\n"
                   "    id: flow\n"
                   "    width: 800; height: 800\n"
                   "    property var addresses: []\n"
                   "    property var shown: addresses.slice(0, 40)\n"
                   "    // Half of the first pictures leave while loading; others arrive.\n"
                   "    Timer { interval: 10; running: true; onTriggered: flow.shown = flow.addresses.slice(20) }\n"
                   "    Repeater {\n"
                   "        model: flow.shown\n"
                   "        CachedImage { required property string modelData; width: 40; height: 40; source: modelData }\n"
                   "    }\n"
                   "}\n";

// Blue lies behind the pictures, so blue at a corner means transparent. The radius of 20 and the
// size of 120 by 60 of "remote" are part of what a kept picture is stored under, and
// aShownPictureIsInTheNextFirstFrame() repeats them.
const char *kRoundedQml = "import QtQuick\n"
                          "import Tonvela\n"
                          "Rectangle {\n"
                          "    width: 300; height: 100; color: \"blue\"\n"
                          "    property string remote\n"
                          "    property string local\n"
                          "    property bool readAtOnce: false\n"
                          "    CachedImage { objectName: \"remote\"; x: 10; y: 10; width: 120; height: 60; radius: 20; source: parent.remote;\n"
                          "                  readAtOnce: parent.readAtOnce }\n"
                          "    CachedImage { objectName: \"local\"; x: 150; y: 10; width: 60; height: 60; radius: 12; source: parent.local }\n"
                          "}\n";

// The three file names choose the server's answer in loadingAndFailedStates(): at once, late, or
// not found.
const char *kStatesQml = "import QtQuick\n"
                         "import Tonvela\n"
                         "Item {\n"
                         "    width: 300; height: 100\n"
                         "    property string base\n"
                         "    CachedImage { objectName: \"fast\"; width: 80; height: 80; source: parent.base + \"/fast.png\" }\n"
                         "    CachedImage { objectName: \"slow\"; x: 100; width: 80; height: 80; source: parent.base + \"/slow.png\" }\n"
                         "    CachedImage { objectName: \"missing\"; x: 200; width: 80; height: 80; source: parent.base + \"/missing.png\" }\n"
                         "}\n";

// What `picture` shows over itself: "spinner", "error" (the broken-picture glyph), or nothing.
QString overlayOf(QQuickItem *picture)
{
    QStringList shown;
    // The search goes through all levels below the picture. Only visible items count, as the
    // overlays may exist while hidden.
    const QList<QQuickItem *> children = picture->findChildren<QQuickItem *>();
    for (QQuickItem *child : children) {
        if (!child->isVisible())
            continue;
        // The spinner is known by its "step" property, the error sign by its glyph. If both were
        // visible the result would be "spinner,error" in some order, which matches no expected
        // value.
        if (child->metaObject()->indexOfProperty("step") >= 0)
            shown << QStringLiteral("spinner");
        else if (child->property("glyph").toString() == QStringLiteral("\ue3ad"))
            shown << QStringLiteral("error");
    }
    return shown.join(u',');
}

// `qml` in `view`, its pictures through `factory`'s disk cache, with `properties` set on
// its root before it is shown at `size`. Null when it does not load.
QQuickItem *showInView(QQuickView &view, QQmlComponent &component, ImageCacheFactory &factory, const char *qml,
                       const QString &name, const QVariantMap &properties, QSize size)
{
    // Done before anything is created, so that the very first picture already loads through the
    // given cache.
    ImageCacheFactory::install(*view.engine(), factory);
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    // The made-up address serves as the base for relative addresses and appears in error messages.
    component.setData(qml, QUrl(QStringLiteral("qrc:/test/") + name));
    if (!component.isReady()) {
        qWarning().noquote() << component.errorString();
        return nullptr;
    }
    auto *root = qobject_cast<QQuickItem *>(component.create(view.rootContext()));
    if (!root)
        return nullptr;
    // The map is walked in key order, so "readAtOnce" is set before "remote". The source therefore
    // arrives when the choice of how to read it is already made.
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        root->setProperty(it.key().toUtf8().constData(), it.value());
    view.setContent(QUrl(), &component, root);
    view.resize(size);
    view.show();
    return root;
}

// kRoundedQml in a view of its own, its "remote" picture from `properties`.
struct RoundedView
{
    // The view owns the engine the component is built with, so it is declared first and destroyed
    // last.
    QQuickView view;
    QQmlComponent component{view.engine()};
    QQuickItem *remote = nullptr;

    RoundedView(ImageCacheFactory &factory, const QString &name, const QVariantMap &properties)
    {
        // If the QML does not load, "remote" stays null; the tests check it right after
        // construction.
        if (QQuickItem *root = showInView(view, component, factory, kRoundedQml, name, properties, QSize(300, 100)))
            remote = root->findChild<QQuickItem *>(QStringLiteral("remote"));
    }
};

} // namespace

class TestCoverImages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void eachPictureIsItsOwn()
    {
        LoopbackServer server;
        // The picture's number is in its address: "/p/37.png" is answered with the colour of 37. A
        // picture that ends up in the wrong item thus shows a wrong colour.
        server.handler = [](const LoopbackServer::Request &r) {
            LoopbackServer::Answer a;
            const QByteArray name = r.path.mid(r.path.lastIndexOf('/') + 1);
            if (name == "missing.png") {
                a.status = 404;
                return a;
            }
            a.contentType = "image/png";
            a.body = pngOf(colourOf(name.left(name.indexOf('.')).toInt()));
            return a;
        };
        QStringList addresses;
        // Numbers 0 to 59 keep within the 64 distinct colours.
        for (int i = 0; i < 60; ++i)
            addresses << server.base().toString() + QStringLiteral("/p/%1.png").arg(i);
        addresses << server.base().toString() + QStringLiteral("/p/missing.png");

        QTemporaryDir cacheDir;
        // The factory is declared before the view and so outlives the engine it is installed in;
        // the folder in turn outlives the factory.
        ImageCacheFactory factory(cacheDir.path());
        QQuickView view;
        QQmlComponent component(view.engine());
        QQuickItem *root = showInView(view, component, factory, kQml, QStringLiteral("CoverImages.qml"),
                                      {{QStringLiteral("addresses"), addresses}}, QSize(800, 800));
        QVERIFY(root);

        // Collected anew at each call, because the items change when the list is swapped. The
        // Repeater is itself a child of the Flow, and the two properties tell the pictures from
        // it.
        auto images = [root] {
            QList<QQuickItem *> out;
            for (QQuickItem *i : root->childItems()) {
                if (i->property("source").isValid() && i->property("status").isValid())
                    out << i;
            }
            return out;
        };
        // Before the swap there are 40 pictures and after it 41, so this also waits until the
        // timer has fired.
        QTRY_COMPARE(images().size(), 41);
        auto settled = [&] {
            for (QQuickItem *i : images()) {
                const int status = i->property("status").toInt();
                if (status != 1 && status != 3) // Ready, Error
                    return false;
            }
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 10000);

        const QImage frame = view.grabWindow();
        int checked = 0;
        for (QQuickItem *i : images()) {
            const QString address = i->property("source").toUrl().toString();
            // The middle of a 40 by 40 picture. Scene positions are used as pixel positions of the
            // grabbed frame, which holds at a device pixel ratio of 1.
            const QPoint centre = i->mapToScene(QPointF(20, 20)).toPoint();
            if (address.endsWith(QLatin1String("missing.png"))) {
                QCOMPARE(i->property("status").toInt(), 3);
                continue;
            }
            QCOMPARE(i->property("status").toInt(), 1);
            const int n = address.section(u'/', -1).section(u'.', 0, 0).toInt();
            const QColor seen = frame.pixelColor(centre);
            QVERIFY2(near(seen, colourOf(n)), qPrintable(address + QStringLiteral(" shows ") + seen.name()));
            ++checked;
        }
        // Numbers 20 to 59, without the missing one. The count makes sure that the loop did look
        // at them.
        QCOMPARE(checked, 40);
    }

    // Rounded corners are made where the picture is decoded: cropped to the shown
    // size first, so a wide picture keeps its corners; transparent outside them.
    void roundingCropsThenRounds_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<QSize>("result");
        // The result has the size asked for, whatever the picture's own shape: 200 by 50 shown at
        // 30 by 30 is cropped, and 10 by 10 shown at 40 by 40 is enlarged. Only an invalid size
        // keeps the picture's own.
        QTest::newRow("square into wide") << QSize(80, 80) << QSize(40, 20) << QSize(40, 20);
        QTest::newRow("wide into square") << QSize(200, 50) << QSize(30, 30) << QSize(30, 30);
        QTest::newRow("smaller than shown") << QSize(10, 10) << QSize(40, 40) << QSize(40, 40);
        QTest::newRow("no size asked") << QSize(24, 16) << QSize() << QSize(24, 16);
    }

    void roundingCropsThenRounds()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, shown);
        QFETCH(QSize, result);
        // This format has no alpha, so transparent corners can come only from the rounding.
        QImage in(picture, QImage::Format_RGB32);
        in.fill(Qt::red);
        const QImage out = CoverImageProvider::rounded(in, shown, 6);
        QCOMPARE(out.size(), result);
        const int w = result.width(), h = result.height();
        for (const QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
            QCOMPARE(out.pixelColor(corner).alpha(), 0);
        // The middles of the edges must be untouched. With a radius of 6 they are clear of the
        // arcs even in the lowest result, 16 pixels high, where the middle is at 8.
        for (const QPoint inside : {QPoint(w / 2, 0), QPoint(0, h / 2), QPoint(w / 2, h / 2), QPoint(w - 1, h / 2)})
            QCOMPARE(out.pixelColor(inside), QColor(Qt::red));
        // No picture in gives no picture out, rather than an empty one of the size asked for.
        QVERIFY(CoverImageProvider::rounded(QImage(), shown, 6).isNull());
    }

    void radiusComesFromTheId_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("radius");
        QTest::addColumn<QString>("address");
        // The address travels in base64, an alphabet without a comma, so the comma can only end
        // the prefix.
        const QString b64 = QString::fromLatin1(QByteArray("http://127.0.0.1:9/a.png").toBase64());
        QTest::newRow("plain") << b64 << 0 << QStringLiteral("http://127.0.0.1:9/a.png");
        QTest::newRow("rounded") << QStringLiteral("r16,") + b64 << 16 << QStringLiteral("http://127.0.0.1:9/a.png");
        // A prefix that holds no number gives a radius of 0 but is still cut off, so the address
        // survives. One that is too large is brought down to 4096.
        QTest::newRow("not a number") << QStringLiteral("rx,") + b64 << 0 << QStringLiteral("http://127.0.0.1:9/a.png");
        QTest::newRow("huge") << QStringLiteral("r99999,") + b64 << 4096 << QStringLiteral("http://127.0.0.1:9/a.png");
    }

    void radiusComesFromTheId()
    {
        QFETCH(QString, id);
        QFETCH(int, radius);
        QFETCH(QString, address);
        QCOMPARE(CoverImageProvider::radiusOf(id), radius);
        QCOMPARE(CoverImageProvider::addressOf(id).toString(), address);
    }

    // A blurred picture comes back small and smooth: no hard edge survives, the colours keep their mean.
    void blurSoftensEdges()
    {
        // Left half black, right half white: the hardest edge there is, a step of 255 between two
        // neighbouring columns.
        QImage in(200, 100, QImage::Format_RGB32);
        in.fill(Qt::black);
        for (int y = 0; y < 100; ++y)
            for (int x = 100; x < 200; ++x)
                in.setPixelColor(x, y, Qt::white);
        const QImage out = CoverImageProvider::blurred(in, QSize(200, 100), 10);
        // At most a quarter of the size asked for in each direction, 200 by 100 becoming 50 by 25
        // or less.
        QVERIFY(out.width() <= 50 && out.height() <= 25);
        // A null image measures 0 by 0 and would pass the size check, so it is ruled out
        // separately.
        QVERIFY(!out.isNull());
        const int y = out.height() / 2;
        // The largest step along the middle row, from one pixel to the next. Below 80 the change
        // from black to white has to be spread over at least four steps.
        int biggestStep = 0;
        for (int x = 1; x < out.width(); ++x)
            biggestStep = qMax(biggestStep, qAbs(out.pixelColor(x, y).red() - out.pixelColor(x - 1, y).red()));
        QVERIFY2(biggestStep < 80, qPrintable(QString::number(biggestStep)));
        // Far from the edge the two colours must remain, so a picture blurred to an even grey
        // fails here.
        QVERIFY(out.pixelColor(0, y).red() < 40);
        QVERIFY(out.pixelColor(out.width() - 1, y).red() > 215);
        // The two prefixes are kept apart: a "b" sets the blur and leaves the radius at 0.
        QCOMPARE(CoverImageProvider::blurOf(QStringLiteral("b12,aGk=")), 12);
        QCOMPARE(CoverImageProvider::radiusOf(QStringLiteral("b12,aGk=")), 0);
    }

    // A picture that arrives at once never shows a spinner; one still loading after
    // a moment does, until it arrives; one that fails shows the broken-picture glyph.
    void loadingAndFailedStates()
    {
        LoopbackServer server;
        server.handler = [](const LoopbackServer::Request &r) {
            LoopbackServer::Answer a;
            a.contentType = "image/png";
            a.body = pngOf(Qt::green, QSize(32, 32));
            // Long enough for the spinner to appear and be seen before the picture arrives.
            if (r.path.endsWith("/slow.png"))
                a.delayMs = 1200;
            // Neither the status nor the body is that of a picture, so the load cannot succeed.
            if (r.path.endsWith("/missing.png")) {
                a.status = 404;
                a.contentType = "text/plain";
                a.body = "no";
            }
            return a;
        };
        QTemporaryDir dir;
        ImageCacheFactory factory(dir.filePath(QStringLiteral("cache")));
        QQuickView view;
        QQmlComponent component(view.engine());
        QElapsedTimer clock;
        // Started before the view is made, so the 250 ms below end a little early for the
        // pictures, never late.
        clock.start();
        QQuickItem *root = showInView(view, component, factory, kStatesQml, QStringLiteral("States.qml"),
                                      {{QStringLiteral("base"), server.base().toString()}}, QSize(300, 100));
        QVERIFY(root);
        QQuickItem *fast = root->findChild<QQuickItem *>(QStringLiteral("fast"));
        QQuickItem *slow = root->findChild<QQuickItem *>(QStringLiteral("slow"));
        QQuickItem *missing = root->findChild<QQuickItem *>(QStringLiteral("missing"));
        QVERIFY(fast && slow && missing);

        // Nothing over the pictures while they are young, the fast one arriving meanwhile.
        while (fast->property("status").toInt() != 1 && clock.elapsed() < 10000) {
            QTest::qWait(5);
            // On a slow machine the quick picture may take longer; then the loop goes on waiting
            // but no longer demands that nothing is shown.
            if (clock.elapsed() < 250) {
                QCOMPARE(overlayOf(fast), QString());
                QCOMPARE(overlayOf(slow), QString());
            }
        }
        QCOMPARE(fast->property("status").toInt(), 1);
        // The numbers are the item's status: 1 is ready, 2 loading and 3 failed.
        QTRY_COMPARE(missing->property("status").toInt(), 3);
        QTRY_COMPARE(overlayOf(missing), QStringLiteral("error"));
        QTRY_COMPARE(overlayOf(slow), QStringLiteral("spinner"));
        // The spinner must belong to a load still under way, not linger over a finished one.
        QCOMPARE(slow->property("status").toInt(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(slow->property("status").toInt(), 1, 10000);
        // Tried repeatedly, because the spinner may go a moment after the status changes.
        QTRY_COMPARE(overlayOf(slow), QString());
        QCOMPARE(overlayOf(fast), QString());
    }

    // On screen: remote and local pictures alike show the background at their corners.
    void roundedPicturesInTheView()
    {
        LoopbackServer server;
        server.handler = [](const LoopbackServer::Request &) {
            LoopbackServer::Answer a;
            a.contentType = "image/png";
            a.body = pngOf(Qt::red, QSize(64, 64));
            return a;
        };
        QTemporaryDir dir;
        const QString localFile = dir.filePath(QStringLiteral("cover.png"));
        // Upright, unlike the square picture from the server, so both sources need cropping to fit
        // their items.
        QVERIFY(QImage::fromData(pngOf(Qt::red, QSize(50, 90))).save(localFile));

        ImageCacheFactory factory(dir.filePath(QStringLiteral("cache")));
        QQuickView view;
        QQmlComponent component(view.engine());
        QQuickItem *root = showInView(view, component, factory, kRoundedQml, QStringLiteral("Rounded.qml"),
                                      {{QStringLiteral("remote"), QString(server.base().toString() + QStringLiteral("/c.png"))},
                                       {QStringLiteral("local"), QUrl::fromLocalFile(localFile).toString()}},
                                      QSize(300, 100));
        QVERIFY(root);
        for (const QString &name : {QStringLiteral("remote"), QStringLiteral("local")}) {
            QQuickItem *item = root->findChild<QQuickItem *>(name);
            QVERIFY(item);
            QTRY_COMPARE_WITH_TIMEOUT(item->property("status").toInt(), 1, 10000);
        }
        // The status tells of the item, not of what has been drawn, so the scene gets a moment
        // before the grab.
        QTest::qWait(50);
        const QImage frame = view.grabWindow();
        for (const QString &name : {QStringLiteral("remote"), QStringLiteral("local")}) {
            QQuickItem *item = root->findChild<QQuickItem *>(name);
            const auto at = [&](qreal x, qreal y) { return frame.pixelColor(item->mapToScene(QPointF(x, y)).toPoint()); };
            const qreal w = item->width(), h = item->height();
            // The point (1, 1) lies outside both arcs: about 27 from the corner's centre where the
            // radius is 20, and about 16 where it is 12.
            QVERIFY2(near(at(1, 1), Qt::blue), qPrintable(name + u' ' + at(1, 1).name()));
            QVERIFY2(near(at(w - 2, h - 2), Qt::blue), qPrintable(name));
            QVERIFY2(near(at(w / 2, h / 2), Qt::red), qPrintable(name));
            // Just inside the edges the picture must reach all the way, which it would not if it
            // had been fitted with margins instead of cropped.
            QVERIFY2(near(at(w / 2, 1), Qt::red), qPrintable(name));
            QVERIFY2(near(at(1, h / 2), Qt::red), qPrintable(name));
        }
    }

    // A kept picture comes back as it went in, whatever it was decoded to.
    void keptPictureRoundTrip_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("alpha");
        // The first two formats are expected to be kept as they are, the other two to be
        // converted. In each case it is the colours that must match, not the format.
        QTest::newRow("premultiplied, with alpha") << int(QImage::Format_ARGB32_Premultiplied) << true;
        QTest::newRow("opaque") << int(QImage::Format_RGB32) << false;
        QTest::newRow("24-bit, converted") << int(QImage::Format_RGB888) << false;
        QTest::newRow("grey, converted") << int(QImage::Format_Grayscale8) << false;
    }

    void keptPictureRoundTrip()
    {
        QFETCH(int, format);
        QFETCH(bool, alpha);
        QTemporaryDir dir;
        // The store's directory is shared by the whole process, so a test that sets it also unsets
        // it at its end.
        PictureStore::setDirectory(dir.path());
        // The odd width matters for formats with padded rows: 37 pixels of 3 bytes are 111 bytes
        // in a line of 112. A store that took width for line length would shift the rows.
        QImage in(37, 21, QImage::Format_ARGB32);
        // The factors keep each channel within 255 across the picture: at most 216, 240 and 224.
        // Alpha runs from 0 to 252, so fully transparent pixels are included. The conversion that
        // follows comes before storing, so the comparison is with what the format can hold.
        for (int y = 0; y < in.height(); ++y)
            for (int x = 0; x < in.width(); ++x)
                in.setPixelColor(x, y, QColor(x * 6, y * 12, (x + y) * 4, alpha ? (x * 7) % 256 : 255));
        in = in.convertToFormat(QImage::Format(format));
        const QString id = QStringLiteral("r8,aGk=");
        QVERIFY(!PictureStore::has(id, 40, 40));
        QVERIFY(PictureStore::store(id, QSize(40, 40), in));
        QVERIFY(PictureStore::has(id, 40, 40));
        // Another size or id is another picture.
        QVERIFY(!PictureStore::has(id, 40, 41));
        QVERIFY(!PictureStore::has(QStringLiteral("r9,aGk="), 40, 40));
        const QImage out = PictureStore::load(id, QSize(40, 40));
        QCOMPARE(out.size(), in.size());
        for (int y = 0; y < in.height(); ++y)
            for (int x = 0; x < in.width(); ++x)
                QCOMPARE(out.pixelColor(x, y).rgba(), in.pixelColor(x, y).rgba());
        // Without a directory the store is off: it finds nothing and loads nothing.
        PictureStore::setDirectory(QString());
        QVERIFY(!PictureStore::has(id, 40, 40));
        QVERIFY(PictureStore::load(id, QSize(40, 40)).isNull());
    }

    // A damaged or foreign file is never shown: it reads as no picture and is removed.
    void damagedKeptPictureIsDropped_data()
    {
        // A row either cuts the file to a length or overwrites bytes at an offset; -1 leaves that
        // step out. The offsets 0, 4, 8, 12 and 16 each hit a different part of the header.
        QTest::addColumn<int>("cutTo");
        QTest::addColumn<int>("poke");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << 0 << -1 << QByteArray();
        QTest::newRow("cut in the header") << 10 << -1 << QByteArray();
        QTest::newRow("cut in the pixels") << 100 << -1 << QByteArray();
        QTest::newRow("another kind of file") << -1 << 0 << QByteArray("\x89PNG");
        // The length is given because the bytes contain zeros, at which a plain string would end.
        QTest::newRow("another version") << -1 << 4 << QByteArray("\x02\0\0\0", 4);
        QTest::newRow("absurd width") << -1 << 8 << QByteArray("\xff\xff\0\0", 4);
        QTest::newRow("negative height") << -1 << 12 << QByteArray("\xff\xff\xff\xff", 4);
        QTest::newRow("unknown pixel format") << -1 << 16 << QByteArray("\x03\0\0\0", 4);
    }

    void damagedKeptPictureIsDropped()
    {
        QFETCH(int, cutTo);
        QFETCH(int, poke);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        PictureStore::setDirectory(dir.path());
        // The pixels alone are 16 * 16 * 4 = 1024 bytes, so a file cut to 100 cannot hold them
        // all.
        QImage in(16, 16, QImage::Format_RGB32);
        in.fill(Qt::red);
        const QString id = QStringLiteral("aGk=");
        // Each row starts from a good file, so that the damage alone can be the cause of the
        // refusal.
        QVERIFY(PictureStore::store(id, QSize(16, 16), in));
        const QString path = PictureStore::fileFor(id, QSize(16, 16));
        QFile file(path);
        // Opened for reading and writing, which keeps the contents; opening for writing alone
        // would empty the file first.
        QVERIFY(file.open(QIODevice::ReadWrite));
        if (cutTo >= 0)
            QVERIFY(file.resize(cutTo));
        if (poke >= 0) {
            QVERIFY(file.seek(poke));
            QCOMPARE(file.write(bytes), bytes.size());
        }
        // Closed before loading, so that the changed bytes have left the buffer.
        file.close();
        QVERIFY(PictureStore::load(id, QSize(16, 16)).isNull());
        // It is load() that removes the file, so this is checked after it.
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!PictureStore::has(id, 16, 16));
        PictureStore::setDirectory(QString());
    }

    // The folder keeps to its size by dropping the pictures used longest ago (one just read
    // counts as new) and the part files of writes cut off long ago.
    void pruningDropsTheLongestUnused()
    {
        QTemporaryDir dir;
        PictureStore::setDirectory(dir.path());
        QImage in(32, 32, QImage::Format_RGB32);
        in.fill(Qt::green);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QStringList ids;
        for (int i = 0; i < 5; ++i) {
            ids << QStringLiteral("p%1").arg(i);
            QVERIFY(PictureStore::store(ids.last(), QSize(32, 32), in));
            QFile file(PictureStore::fileFor(ids.last(), QSize(32, 32)));
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The times are set by hand, from 1000 seconds ago for the first picture to 600 for
            // the last, since files written in quick succession could hardly be told apart by age.
            QVERIFY(file.setFileTime(now.addSecs(-1000 + i * 100), QFileDevice::FileModificationTime));
        }
        // What a run stopped mid-write leaves, and a write still going on.
        const QString cutOff = PictureStore::fileFor(ids[0], QSize(32, 32)) + QStringLiteral(".aBc123");
        const QString writing = PictureStore::fileFor(ids[1], QSize(32, 32)) + QStringLiteral(".dEf456");
        for (const QString &part : {cutOff, writing}) {
            QFile file(part);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("TVPX");
            // Written out before the time is set, as a later write would make the file new again.
            QVERIFY(file.flush());
            if (part == cutOff)
                QVERIFY(file.setFileTime(now.addSecs(-3600), QFileDevice::FileModificationTime));
        }
        const qint64 one = QFileInfo(PictureStore::fileFor(ids[0], QSize(32, 32))).size();
        // The pixels are kept uncompressed, with a header before them, so equal sizes give equal
        // files and "three pictures' worth" is exact.
        QVERIFY(one > 32 * 32 * 4);
        // The oldest is read again, so it is kept over the next two.
        QVERIFY(!PictureStore::load(ids[0], QSize(32, 32)).isNull());
        // Room for three of the five: 1 and 2 go, and 3, 4 and 0 stay.
        PictureStore::prune(3 * one);
        QStringList kept;
        for (const QString &id : std::as_const(ids))
            if (PictureStore::has(id, 32, 32))
                kept << id;
        QCOMPARE(kept, (QStringList{ids[0], ids[3], ids[4]}));
        QVERIFY(!QFileInfo::exists(cutOff));
        // A part file this young may belong to a write that is still going on, so it must be left
        // alone.
        QVERIFY(QFileInfo::exists(writing));
        PictureStore::setDirectory(QString());
    }

    // A picture shown once is there, at once and without a request, in the next
    // run's first frame; a kept file that is damaged is passed over and made again.
    void aShownPictureIsInTheNextFirstFrame()
    {
        LoopbackServer server;
        // Counts what reaches the server, which is how the test tells a kept picture from one
        // fetched again.
        int requests = 0;
        server.handler = [&requests](const LoopbackServer::Request &) {
            ++requests;
            LoopbackServer::Answer a;
            a.contentType = "image/png";
            a.body = pngOf(Qt::red, QSize(64, 64));
            return a;
        };
        QTemporaryDir dir;
        const QVariantMap properties{{QStringLiteral("remote"), QString(server.base().toString() + QStringLiteral("/c.png"))}};
        ImageCacheFactory factory(dir.filePath(QStringLiteral("cache")));
        // The corner must be blue and the middle red, so a kept picture has to come back with its
        // rounding.
        const auto checkCorners = [](QQuickView &view, QQuickItem *item) {
            const QImage frame = view.grabWindow();
            const auto at = [&](qreal x, qreal y) { return frame.pixelColor(item->mapToScene(QPointF(x, y)).toPoint()); };
            const QColor centre = at(item->width() / 2, item->height() / 2);
            QVERIFY2(near(at(1, 1), Qt::blue), qPrintable(at(1, 1).name()));
            QVERIFY2(near(centre, Qt::red), qPrintable(centre.name()));
        };
        {
            // The braces end this view before the next is made, as the end of a run would.
            RoundedView first(factory, QStringLiteral("First.qml"), properties);
            QVERIFY(first.remote);
            // Nothing has been kept so far, so the picture has to come from the server.
            QCOMPARE(first.remote->property("stored").toBool(), false);
            QTRY_COMPARE_WITH_TIMEOUT(first.remote->property("status").toInt(), 1, 10000);
        }
        QCOMPARE(requests, 1);
        // One picture at one size leaves exactly one file, which is damaged further down.
        const QStringList kept = QDir(PictureStore::directory()).entryList({QStringLiteral("*.px")}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        {
            QVariantMap atOnce = properties;
            atOnce.insert(QStringLiteral("readAtOnce"), true);
            RoundedView second(factory, QStringLiteral("Second.qml"), atOnce);
            QVERIFY(second.remote);
            // Read as the source was set, before any event is handled.
            QCOMPARE(second.remote->property("stored").toBool(), true);
            QCOMPARE(second.remote->property("status").toInt(), 1);
            // A grab needs a window on the screen; the picture itself was ready before that.
            QVERIFY(QTest::qWaitForWindowExposed(&second.view));
            checkCorners(second.view, second.remote);
        }
        {
            // Elsewhere read as kept too, but on the picture thread.
            RoundedView elsewhere(factory, QStringLiteral("Elsewhere.qml"), properties);
            QVERIFY(elsewhere.remote);
            QCOMPARE(elsewhere.remote->property("stored").toBool(), true);
            // Known to be kept but still loading, unlike the view above, which had it ready at
            // this point.
            QCOMPARE(elsewhere.remote->property("status").toInt(), 2);
            QTRY_COMPARE_WITH_TIMEOUT(elsewhere.remote->property("status").toInt(), 1, 10000);
            QTest::qWait(50);
            checkCorners(elsewhere.view, elsewhere.remote);
        }
        // Neither of the two later views asked the server.
        QCOMPARE(requests, 1);
        QFile damaged(PictureStore::directory() + u'/' + kept.first());
        // Opening for writing alone empties the file, so nothing of the old picture is left.
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a picture");
        damaged.close();
        {
            RoundedView third(factory, QStringLiteral("Third.qml"), properties);
            QVERIFY(third.remote);
            QTRY_COMPARE_WITH_TIMEOUT(third.remote->property("status").toInt(), 1, 10000);
            // Checked once the load has ended: the damaged file must not count as a kept picture.
            // Whether the server was asked again is left open.
            QCOMPARE(third.remote->property("stored").toBool(), false);
            QTest::qWait(50);
            checkCorners(third.view, third.remote);
        }
        // Made again and kept whole.
        const QString id = QStringLiteral("r20,")
                           + QString::fromLatin1(properties.value(QStringLiteral("remote")).toString().toUtf8().toBase64());
        // Tried repeatedly, since the new file may be written after the picture is shown.
        QTRY_VERIFY(!PictureStore::load(id, QSize(120, 60)).isNull());
    }
};

// The moc output is included below because the test class is defined in this source file.
QTEST_MAIN(TestCoverImages)
#include "tst_cover_images.moc"
