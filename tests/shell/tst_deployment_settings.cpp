/*
 * Checks how DeploymentSettings::load combines command line, environment, config file and built-in
 * defaults into one result that holds either settings or an error message. The tests hand load
 * their own argument list and a QProcessEnvironment built from nothing, so variables of the
 * machine running them do not override anything. Config files are real files, and the one written
 * to the default path is removed by cleanup(). Bad input is table-driven, and each row must fail
 * with a message naming the offending setting.
 */
#include "shell/DeploymentSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Creates the parent directory first, since QFile::open does not make missing ones. The text is
// flushed and the file closed when f goes out of scope, so load can read it as soon as this
// returns.
void writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QStringList args(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *i : items)
        out << QString::fromUtf8(i);
    return out;
}

// Starts from an empty environment, not the process's own, and copies the strings, so pointers
// into temporaries need only live until the call ends.
QProcessEnvironment env(std::initializer_list<std::pair<const char *, const char *>> vars)
{
    QProcessEnvironment e;
    for (const auto &[k, v] : vars)
        e.insert(QString::fromUtf8(k), QString::fromUtf8(v));
    return e;
}

} // namespace

class TestDeploymentSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test function, failed ones too; a default config file left behind would
    // feed its server into later tests that expect the built-in one.
    void cleanup() { QFile::remove(DeploymentSettings::defaultConfigPath()); }

    void defaultsAreTheLocalService()
    {
        const auto s = DeploymentSettings::load({}, QProcessEnvironment());
        QVERIFY(s.ok());
        QCOMPARE(s->server, QUrl(QStringLiteral("http://127.0.0.1:8470")));
        // With nothing set, the website falls back to the server's address, and termsUrl() is
        // built on the website.
        QCOMPARE(s->website, s->server);
        QCOMPARE(s->termsUrl(), QUrl(QStringLiteral("http://127.0.0.1:8470/terms")));
        QCOMPARE(s->store, QUrl(QStringLiteral("http://127.0.0.1:8470/app")));
        QVERIFY(s->contactEmail.contains(QLatin1Char('@')));
        QCOMPARE(s->googleUserInfoUrl, QUrl(QStringLiteral("http://127.0.0.1:8470/oauth2/v3/userinfo")));
        QCOMPARE(s->googleAuthUrl, QUrl(QStringLiteral("http://127.0.0.1:8470/o/oauth2/v2/auth")));
        QCOMPARE(s->redirect.path(), QStringLiteral("/__/auth/handler"));
        QVERIFY(!s->googleClientId.isEmpty());
        // Videos embed from YouTube itself unless a deployment names a stand-in.
        QCOMPARE(s->youtubeEmbed, QUrl(QStringLiteral("https://www.youtube.com/embed/")));
    }

    void precedence()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("d.ini"));
        writeFile(ini, "server=http://config:1\nwebsite=https://config.site/\ncontact_email=c@config\n"
                       "store=https://store/app\ngoogle_client_id=from-config\n"
                       "youtube_embed=http://config:1/embed/\n");
        const QProcessEnvironment e = env({{"TONVELA_SERVER", "http://env:2"},
                                           {"TONVELA_WEBSITE", "https://env.site"},
                                           {"TONVELA_CONFIG", ini.toUtf8().constData()}});
        // The server is set in all three sources, the website in environment and file, the rest in
        // the file only, so each check below isolates one step of the order.
        const auto s = DeploymentSettings::load(args({"--server", "http://cli:3/"}), e);
        QVERIFY2(s.ok(), qPrintable(s.ok() ? QString() : s.error().message));
        QCOMPARE(s->server, QUrl(QStringLiteral("http://cli:3"))); // command line, trailing slash dropped
        QCOMPARE(s->website, QUrl(QStringLiteral("https://env.site"))); // environment over file
        QCOMPARE(s->termsUrl(), QUrl(QStringLiteral("https://env.site/terms")));
        QCOMPARE(s->contactEmail, QStringLiteral("c@config")); // file over default
        QCOMPARE(s->store, QUrl(QStringLiteral("https://store/app")));
        QCOMPARE(s->googleClientId, QStringLiteral("from-config"));
        // Unset sign-in addresses follow the chosen server.
        QCOMPARE(s->googleTokenUrl, QUrl(QStringLiteral("http://cli:3/token")));
        // The embed address does not follow the server: it is YouTube's or a named one.
        QCOMPARE(s->youtubeEmbed, QUrl(QStringLiteral("http://config:1/embed")));
    }

    void defaultConfigFileIsRead()
    {
        // This file has a section header and the ones in other tests have none; both forms must be
        // read.
        writeFile(DeploymentSettings::defaultConfigPath(), "[General]\nserver=http://from-default-file:9\n");
        const auto s = DeploymentSettings::load({}, QProcessEnvironment());
        QVERIFY(s.ok());
        QCOMPARE(s->server, QUrl(QStringLiteral("http://from-default-file:9")));
        // --config replaces the default file rather than adding to it.
        QTemporaryDir dir;
        const QString other = dir.filePath(QStringLiteral("other.ini"));
        writeFile(other, "website=https://other\n");
        const auto t = DeploymentSettings::load(args({"--config", other.toUtf8().constData()}), QProcessEnvironment());
        QVERIFY(t.ok());
        // The default file still exists at this point, so getting the built-in server proves that
        // it was not read.
        QCOMPARE(t->server, QUrl(QStringLiteral("http://127.0.0.1:8470")));
        QCOMPARE(t->website, QUrl(QStringLiteral("https://other")));
    }

    void optionForms()
    {
        QStringList rest;
        const auto s = DeploymentSettings::load(
            args({"call", "--server=http://a:1", "discover", "--contact-email", "x@y", "{}", "--verbose"}),
            QProcessEnvironment(), &rest);
        QVERIFY(s.ok());
        QCOMPARE(s->server, QUrl(QStringLiteral("http://a:1")));
        QCOMPARE(s->contactEmail, QStringLiteral("x@y"));
        QCOMPARE(rest, args({"call", "discover", "{}", "--verbose"}));
    }

    // Each row gives the arguments, one optional environment variable (an empty name sets none)
    // and the text the error must contain.
    void badInput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("envName");
        QTest::addColumn<QString>("envValue");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("value missing") << args({"--server"}) << QString() << QString() << "--server";
        QTest::newRow("not an address") << args({"--server", "foo"}) << QString() << QString() << "--server";
        QTest::newRow("ftp") << args({"--website=ftp://x"}) << QString() << QString() << "--website";
        QTest::newRow("no host") << args({"--server", "http://"}) << QString() << QString() << "--server";
        // A "javascript:" or file address must never become the page the player loads.
        QTest::newRow("embed not http") << args({"--youtube-embed", "file:///etc/passwd"}) << QString() << QString()
                                        << "--youtube-embed";
        QTest::newRow("bad env") << QStringList() << "TONVELA_SERVER" << "127.0.0.1:8470" << "TONVELA_SERVER";
        QTest::newRow("bad e-mail") << args({"--contact-email", "nobody"}) << QString() << QString()
                                    << "--contact-email";
        // A file named explicitly has to exist, whereas a missing default file is no error.
        QTest::newRow("missing --config") << args({"--config", "/nonexistent/d.ini"}) << QString() << QString()
                                          << "--config";
        QTest::newRow("missing TONVELA_CONFIG") << QStringList() << "TONVELA_CONFIG" << "/nonexistent/d.ini"
                                                << "TONVELA_CONFIG";
    }
    void badInput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, envName);
        QFETCH(QString, envValue);
        QFETCH(QString, mentions);
        QProcessEnvironment e;
        if (!envName.isEmpty())
            e.insert(envName, envValue);
        const auto s = DeploymentSettings::load(arguments, e);
        QVERIFY(!s.ok());
        // The message tells the user which setting to fix.
        QVERIFY2(s.error().message.contains(mentions), qPrintable(s.error().message));
    }

    // The error must carry the file name and the key as the file spells it, since the bad value
    // came from neither an option nor a variable.
    void badValueInConfigNamesTheFile()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("deploy.ini"));
        writeFile(ini, "store=not a url\n");
        const auto s = DeploymentSettings::load(args({"--config", ini.toUtf8().constData()}), QProcessEnvironment());
        QVERIFY(!s.ok());
        QVERIFY2(s.error().message.contains(QStringLiteral("deploy.ini: store")), qPrintable(s.error().message));
    }
};

QTEST_GUILESS_MAIN(TestDeploymentSettings)
#include "tst_deployment_settings.moc"
