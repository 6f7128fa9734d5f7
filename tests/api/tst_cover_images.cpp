// Remote pictures in the screens, over a loopback server without a fixture:
// each CachedImage shows its own picture while loads are cancelled around it,
// and a failed load ends in the error state. (The mix-up of Qt's own network
// images shows only with kept-alive connections: tst_browse_service checks it
// against the reference service.)
#include "support/LoopbackServer.h"

#include "api/ImageCache.h"

#include <QBuffer>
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
    return QColor((n % 4) * 80, (n / 4 % 4) * 80, (n / 16 % 4) * 80);
}

QByteArray png(const QColor &c)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(c);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 24;
}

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

} // namespace

class TestCoverImages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void eachPictureIsItsOwn()
    {
        LoopbackServer server;
        server.handler = [](const LoopbackServer::Request &r) {
            LoopbackServer::Answer a;
            const QByteArray name = r.path.mid(r.path.lastIndexOf('/') + 1);
            if (name == "missing.png") {
                a.status = 404;
                return a;
            }
            a.contentType = "image/png";
            a.body = png(colourOf(name.left(name.indexOf('.')).toInt()));
            return a;
        };
        QStringList addresses;
        for (int i = 0; i < 60; ++i)
            addresses << server.base().toString() + QStringLiteral("/p/%1.png").arg(i);
        addresses << server.base().toString() + QStringLiteral("/p/missing.png");

        QTemporaryDir cacheDir;
        ImageCacheFactory factory(cacheDir.path());
        QQuickView view;
        ImageCacheFactory::install(*view.engine(), factory);
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(view.engine());
        component.setData(kQml, QUrl(QStringLiteral("qrc:/test/CoverImages.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        auto *root = qobject_cast<QQuickItem *>(component.create(view.rootContext()));
        QVERIFY(root);
        root->setProperty("addresses", addresses);
        view.setContent(QUrl(), &component, root);
        view.resize(800, 800);
        view.show();

        auto images = [root] {
            QList<QQuickItem *> out;
            for (QQuickItem *i : root->childItems()) {
                if (i->property("source").isValid() && i->property("status").isValid())
                    out << i;
            }
            return out;
        };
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
        QCOMPARE(checked, 40);
    }
};

QTEST_MAIN(TestCoverImages)
#include "tst_cover_images.moc"
