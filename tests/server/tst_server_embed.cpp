// The stand-in embed page of YouTube videos: an id and its options come back as
// text, escaped, over one of the service's own MP4s; anything that is not an id
// is not found.
#include "ServerHarness.h"

#include <QRegularExpression>
#include <QTest>

// Requests embed pages from one running server and checks the returned HTML as text, without a
// browser. The first case follows the page to the video it names and fetches a piece of that file.
// The others cover hostile or excessive options and paths that must give a 404. The two slots
// ending in _data supply rows for the slots of the same name, which run once for each row.
class TestServerEmbed : public QObject
{
    Q_OBJECT
    ServerHarness server;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.error())); }
    void cleanupTestCase() { server.stop(); }

    void idAndOptionsAreShown()
    {
        const auto r = server.get(QStringLiteral("/embed/tvlDemoTom1?autoplay=1&controls=1&mute=0&cc_lang_pref=en&start=12"));
        QCOMPARE(r.status, 200);
        QCOMPARE(r.header("Content-Type"), QStringLiteral("text/html; charset=utf-8"));
        QVERIFY(r.header("Content-Security-Policy").contains(u"default-src 'none'"));
        const QString page = QString::fromUtf8(r.body);
        QVERIFY(page.contains(u"<title>Vídeo tvlDemoTom1</title>"));
        QVERIFY(page.contains(u"<b id=\"video-id\">tvlDemoTom1</b>"));
        // Each option must be a list item of its own; passing the option as the message tells
        // which one was missing.
        for (const char *option : {"autoplay=1", "controls=1", "mute=0", "cc_lang_pref=en", "start=12"})
            QVERIFY2(page.contains(QStringLiteral("<li>%1</li>").arg(QLatin1String(option))), option);

        // The options act on the video: it starts by itself, with controls, sound on, at 12 s.
        static const QRegularExpression videoTag(QStringLiteral("<video id=\"player\"([^>]*) src=\"([^\"]+)\""));
        const auto m = videoTag.match(page);
        QVERIFY2(m.hasMatch(), qPrintable(page));
        QVERIFY(m.captured(1).contains(u"autoplay"));
        QVERIFY(m.captured(1).contains(u"controls"));
        // mute=0 must leave the attribute out, since a boolean HTML attribute takes effect by
        // being present.
        QVERIFY(!m.captured(1).contains(u"muted"));
        QVERIFY(m.captured(2).endsWith(u"#t=12"));
        // It is a file the service really serves.
        const QString src = m.captured(2).section(u'#', 0, 0);
        QVERIFY(src.startsWith(u"/media/videos/") && src.endsWith(u".mp4"));
        // Asks for the first sixteen bytes; the 206 shows that ranges are honoured, which players
        // use for seeking.
        const auto file = server.get(src, {{"Range", "bytes=0-15"}});
        QCOMPARE(file.status, 206);
        QCOMPARE(file.header("Content-Type"), QStringLiteral("video/mp4"));
    }

    void optionsAreEscaped_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("shown");
        QTest::newRow("markup in a value") << "x=%3Cscript%3Ealert(1)%3C%2Fscript%3E"
                                           << "<li>x=&lt;script&gt;alert(1)&lt;/script&gt;</li>";
        // Decodes to a double quote, an apostrophe and "&amp". The ampersand must be escaped
        // again, giving "&amp;amp", or the page would show a bare "&" instead of the text sent.
        QTest::newRow("quotes and ampersand") << "x=%22%27%26amp" << "<li>x=&quot;&#39;&amp;amp</li>";
        QTest::newRow("markup in a name") << "%3Cimg%20src%3Dx%3E=1" << "<li>&lt;img src=x&gt;=1</li>";
        QTest::newRow("a start that is not seconds") << "start=1%22%3E%3Cb%3E" << "<li>start=1&quot;&gt;&lt;b&gt;</li>";
    }
    void optionsAreEscaped()
    {
        QFETCH(QString, query);
        QFETCH(QString, shown);
        const auto r = server.get(QStringLiteral("/embed/abc?") + query);
        QCOMPARE(r.status, 200);
        const QString page = QString::fromUtf8(r.body);
        QVERIFY2(page.contains(shown), qPrintable(page));
        QVERIFY(!page.contains(u"<script"));
        QVERIFY(!page.contains(u"<img"));
        // The page's own id element is written with an attribute, so this exact tag could come
        // only from the query.
        QVERIFY(!page.contains(u"<b>"));
        // No row has a start made of plain seconds, so none may reach the video address, though
        // the text is still listed.
        QVERIFY(!page.contains(u"#t="));
    }

    void manyOptionsAreCut()
    {
        // Placed first so that it falls within the 32 options kept out of the 41 sent.
        QString query = QStringLiteral("long=") + QString(300, u'v');
        for (int i = 0; i < 40; ++i)
            query += QStringLiteral("&o%1=x").arg(i, 2, 10, QLatin1Char('0'));
        const auto r = server.get(QStringLiteral("/embed/abc?") + query);
        QCOMPARE(r.status, 200);
        const QString page = QString::fromUtf8(r.body);
        QCOMPARE(page.count(u"<li>"), 32);
        // The closing tag right after 200 letters proves the value was cut there, from 300.
        QVERIFY(page.contains(QStringLiteral("<li>long=") + QString(200, u'v') + QStringLiteral("</li>")));
    }

    void whatIsNotAnIdIsNotFound_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("empty") << "/embed/";
        QTest::newRow("markup") << "/embed/a%3Cb%3E";
        QTest::newRow("space") << "/embed/a%20b";
        QTest::newRow("dots") << "/embed/..";
        QTest::newRow("encoded slash") << "/embed/a%2Fb";
        QTest::newRow("two segments") << "/embed/a/b";
        QTest::newRow("non-ASCII") << "/embed/v%C3%ADdeo";
        QTest::newRow("quote") << "/embed/a%22onload%3D";
        // One letter over a limit of 64. The outer QString gives the row the column's exact type
        // even if + yields a string builder.
        QTest::newRow("too long") << QString(QStringLiteral("/embed/") + QString(65, u'a'));
    }
    void whatIsNotAnIdIsNotFound()
    {
        QFETCH(QString, path);
        const auto r = server.get(path);
        QCOMPARE(r.status, 404);
        QVERIFY(!r.body.contains("<video"));
        // Fails if the error page repeats the path from the "quote" row, even in escaped form.
        QVERIFY(!r.body.contains("onload"));
        QVERIFY(!r.body.contains("<b>"));
    }
};

QTEST_GUILESS_MAIN(TestServerEmbed)
#include "tst_server_embed.moc"
