/*
 * Pins the text, colour and theme helpers to fixed expected values. The two formatters are run
 * from data tables, where each row is an input and its exact text; the colour and theme checks
 * call static functions directly and need no GUI application.
 */
#include "shell/AppTheme.h"
#include "shell/MyColors.h"
#include "shell/TimUtil.h"

#include <QTest>

class TestTimUtilTheme : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void timeFormatter_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("00:00:00");
        QTest::newRow("3m45s") << qint64(225000) << QStringLiteral("00:03:45");
        QTest::newRow("1h2m3s") << qint64(3723000) << QStringLiteral("01:02:03");
        // Hours wrap at 60, not 24: 61 % 60 = 1.
        QTest::newRow("61h wraps hours") << qint64(61LL * 3600 * 1000) << QStringLiteral("01:00:00");
        // 59999 ms is 59 whole seconds; rounding would carry into the minute and give 00:01:00.
        QTest::newRow("sub-second truncates") << qint64(59999) << QStringLiteral("00:00:59");
    }
    void timeFormatter()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(TimUtil::timeFormatter(ms), text);
    }

    void stringForSeconds_data()
    {
        QTest::addColumn<QVariant>("seconds");
        QTest::addColumn<QString>("text");
        // Minutes are not padded but seconds are: 65.7 is cut to 65, which is 1 minute and 5
        // seconds.
        QTest::newRow("65.7") << QVariant(65.7) << QStringLiteral("1:05");
        QTest::newRow("3600 unbounded minutes") << QVariant(3600.0) << QStringLiteral("60:00");
        // Zero and an invalid QVariant both give the padded 00:00, unlike 9.99 seconds, which
        // gives 0:09.
        QTest::newRow("zero") << QVariant(0.0) << QStringLiteral("00:00");
        QTest::newRow("none") << QVariant() << QStringLiteral("00:00");
        QTest::newRow("under a minute") << QVariant(9.99) << QStringLiteral("0:09");
    }
    void stringForSeconds()
    {
        QFETCH(QVariant, seconds);
        QFETCH(QString, text);
        QCOMPARE(TimUtilQml::stringForSeconds(seconds), text);
    }

    void hexToColor()
    {
        const QColor c = MyColors::hexToColor(QStringLiteral("#ef4437"));
        QCOMPARE(c.red(), 0xEF);
        QCOMPARE(c.green(), 0x44);
        QCOMPARE(c.blue(), 0x37);
        // Six hex digits carry no alpha, so the colour must come out opaque.
        QCOMPARE(c.alpha(), 0xFF);
        QCOMPARE(MyColors::primary(), c);
    }

    void themes()
    {
        const ThemeData &white = AppTheme::appThemeData(AppTheme::White);
        const ThemeData &dark = AppTheme::appThemeData(AppTheme::Dark);
        QVERIFY(!white.dark);
        QVERIFY(dark.dark);
        // The app bar title is white in both; body and title texts turn white in Dark.
        QCOMPARE(white.titleLarge.color, QColor(Qt::white));
        QCOMPARE(dark.titleLarge.color, QColor(Qt::white));
        // Only a difference from white is required, so the exact body colour of White is left
        // open.
        QVERIFY(white.bodyMedium.color != QColor(Qt::white));
        QCOMPARE(dark.bodyMedium.color, QColor(Qt::white));
        QCOMPARE(dark.bottomBar, QColor(0x1A, 0x1A, 0x1A));
        QCOMPARE(AppTheme::name(AppTheme::Dark), QStringLiteral("AppTheme.Dark"));
    }
};

QTEST_GUILESS_MAIN(TestTimUtilTheme)
#include "tst_timutil_theme.moc"
