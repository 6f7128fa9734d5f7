// The one-line title that scrolls when it does not fit: still when it fits, out
// and back when it does not, and dragged only where it is asked to be.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace {

const char *kQml = "import QtQuick\n"
                   "import Tonvela\n"
                   "Rectangle {\n"
                   "    width: 400; height: 60; color: \"white\"\n"
                   "    MarqueeWidget {\n"
                   "        objectName: \"line\"\n"
                   "        x: 20; width: 120; height: 40\n"
                   "        color: \"black\"\n"
                   "        restMs: 40; scrollOutMs: 120; scrollBackMs: 120\n"
                   "    }\n"
                   "}\n";

// The line's text item.
QQuickItem *labelOf(QQuickItem *line)
{
    for (QQuickItem *child : line->childItems())
        if (child->inherits("QQuickText"))
            return child;
    return nullptr;
}

} // namespace

class TestMarquee : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQuickView> view;
    QQuickItem *line = nullptr;

    bool show(const QVariantMap &properties)
    {
        view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(view->engine());
        component.setData(kQml, QUrl(QStringLiteral("qrc:/test/Marquee.qml")));
        if (!component.isReady()) {
            qWarning().noquote() << component.errorString();
            return false;
        }
        auto *root = qobject_cast<QQuickItem *>(component.create());
        if (!root)
            return false;
        line = root->findChild<QQuickItem *>(QStringLiteral("line"));
        for (auto it = properties.cbegin(); it != properties.cend(); ++it)
            line->setProperty(it.key().toUtf8().constData(), it.value());
        view->setContent(QUrl(), nullptr, root);
        view->show();
        return QTest::qWaitForWindowExposed(view.get());
    }

private Q_SLOTS:
    void cleanup()
    {
        view.reset();
        line = nullptr;
    }

    // A line that fits never moves, and sits where its alignment puts it.
    void aLineThatFitsStaysStill()
    {
        QVERIFY(show({{QStringLiteral("text"), QStringLiteral("Olá")},
                      {QStringLiteral("horizontalAlignment"), int(Qt::AlignHCenter)}}));
        QQuickItem *label = labelOf(line);
        QVERIFY(label);
        QCOMPARE(line->property("travel").toReal(), 0.0);
        const qreal centred = (line->width() - label->implicitWidth()) / 2;
        for (int i = 0; i < 6; ++i) {
            QTest::qWait(50);
            QCOMPARE(line->property("offset").toReal(), 0.0);
            QCOMPARE(label->x(), centred);
        }
    }

    // A long line goes to its end and comes back to its start, and again.
    void aLongLineScrollsOutAndBack()
    {
        QVERIFY(show({{QStringLiteral("text"), QStringLiteral("Uma linha longa demais para caber aqui")}}));
        QQuickItem *label = labelOf(line);
        const qreal travel = line->property("travel").toReal();
        QVERIFY(travel > 50);
        QCOMPARE(travel, label->implicitWidth() - line->width());
        for (int round = 0; round < 2; ++round) {
            QTRY_VERIFY_WITH_TIMEOUT(qFuzzyCompare(line->property("offset").toReal(), travel), 3000);
            QCOMPARE(label->x(), -travel);
            QTRY_VERIFY_WITH_TIMEOUT(qFuzzyIsNull(line->property("offset").toReal()), 3000);
        }
        // A new text starts again from its rest.
        line->setProperty("text", QStringLiteral("Curta"));
        QTRY_COMPARE(line->property("offset").toReal(), 0.0);
    }

    // A draggable line follows the pointer within its ends; another ignores it.
    void onlyADraggableLineIsDragged_data()
    {
        QTest::addColumn<bool>("draggable");
        QTest::newRow("draggable") << true;
        QTest::newRow("not draggable") << false;
    }

    void onlyADraggableLineIsDragged()
    {
        QFETCH(bool, draggable);
        // Resting for long, so only the pointer moves it.
        QVERIFY(show({{QStringLiteral("text"), QStringLiteral("Uma linha longa demais para caber aqui")},
                      {QStringLiteral("draggable"), draggable},
                      {QStringLiteral("restMs"), 600000}}));
        const qreal travel = line->property("travel").toReal();
        QCOMPARE(line->property("offset").toReal(), 0.0);
        const QPoint start = line->mapToScene(QPointF(100, 20)).toPoint();
        QTest::mousePress(view.get(), Qt::LeftButton, {}, start);
        for (int dx = 5; dx <= 40; dx += 5)
            QTest::mouseMove(view.get(), start - QPoint(dx, 0), 10);
        QTest::qWait(20);
        const qreal dragged = line->property("offset").toReal();
        if (draggable)
            QVERIFY2(dragged > 15 && dragged <= 40, qPrintable(QString::number(dragged)));
        else
            QCOMPARE(dragged, 0.0);
        // Far past its end: it stops there.
        for (int dx = 60; dx <= 400; dx += 40)
            QTest::mouseMove(view.get(), start - QPoint(dx, 0), 10);
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, start - QPoint(400, 0));
        QCOMPARE(line->property("offset").toReal(), draggable ? travel : 0.0);
    }
};

QTEST_MAIN(TestMarquee)
#include "tst_marquee.moc"
