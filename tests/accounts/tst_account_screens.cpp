// The account screens and the More screen through the program's window: the
// forms' messages, the keyboard, the names screen readers get, and a sign-in
// started from the More screen that the app bar then shows.
#include "support/FakeApiClient.h"
#include "support/ProgramWindow.h"

#include "library/SQLiteDbProvider.h"
#include "shell/AppStateNotifier.h"
#include "shell/Preferences.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

namespace {

// The whole program window, run against a fake server. The fake is a member here while the window
// belongs to the base class, and that split decides the order of starting and closing below.
struct App : ProgramWindow
{
    FakeApiClient api;
    App()
    {
        // Called in the constructor's body, when api is already constructed and its address can be
        // handed over.
        start(&api);
        // Set before load(), because each test expects HomePage to be the first page.
        prefs.setBool(QStringLiteral("user_seen_onboarding_page"), true);
    }
    // Members are destroyed before the base class, so the window is closed here, while api still
    // exists.
    ~App() override { close(); }
    QQuickItem *find(const char *name) const { return QuickTree::find(page(), QLatin1String(name)); }
    // Sets the text straight on the field, without focus or key events; typeKeys() is for those. A
    // failed check returns from this helper only: the test is marked as failed, but its next line
    // still runs.
    void type(const char *field, const QString &text)
    {
        QQuickItem *input = find(field);
        QVERIFY2(input, field);
        input->setProperty("text", text);
    }
    // Emits the control's clicked signal directly, so neither its place on the screen nor the
    // focus plays a part.
    void press(const char *name)
    {
        QQuickItem *item = find(name);
        QVERIFY2(item, name);
        QVERIFY(QMetaObject::invokeMethod(item, "clicked"));
    }
    // Waits up to five seconds for both the page's name and the end of the change of page, so that
    // callers can look up items at once. The parameter hides the member function of the same name,
    // hence the "this->".
    bool open(const QString &route, const QString &pageName)
    {
        navigator.push(route);
        return QTest::qWaitFor([&] { return this->pageName() == pageName && settled(); }, 5000);
    }
};

// The accessible name of an item, as a screen reader reads it.
QString accessibleName(QQuickItem *item)
{
    // The attached object is a child of the item and its class is private to Qt Quick, so it is
    // found by class name. An item without one has an empty name.
    for (QObject *child : item->children()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            return child->property("name").toString();
    }
    return {};
}

// Sends real key events, which go to whichever item has the focus; this is what lets keyboard()
// prove where the focus is.
void typeKeys(QQuickWindow *window, const char *text)
{
    for (const char *c = text; *c; ++c)
        QTest::keyClick(window, *c);
}

bool isControl(QQuickItem *item)
{
    // A control defined in QML has a class name of its own, so the search climbs the base classes
    // until it meets one of the two Qt Quick ones.
    for (const QMetaObject *m = item->metaObject(); m; m = m->superClass()) {
        const char *n = m->className();
        if (!qstrcmp(n, "QQuickAbstractButton") || !qstrcmp(n, "QQuickTextField"))
            return true;
    }
    return false;
}

} // namespace

class TestAccountScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test and after each data row. The preferences and the database
    // are real files, and an account signed in by one test must not be there in the next.
    void cleanup()
    {
        QFile::remove(Preferences::defaultFilePath());
        QFile::remove(SQLiteDbProvider::defaultFilePath());
    }

    // Each row names a form, what is typed into it and the message expected. A row with no fields
    // leaves the form as it opens.
    void formMessages_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("fields"); // objectName=value
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("sign-in empty") << QStringLiteral("/login") << QStringLiteral("LoginScreen") << QStringList{}
                                       << QStringLiteral("loginButton") << QStringLiteral("Você precisa preencher todos os campos");
        QTest::newRow("sign-in bad address")
            << QStringLiteral("/login") << QStringLiteral("LoginScreen")
            << QStringList{QStringLiteral("emailInput=ana@"), QStringLiteral("passwordInput=x")}
            << QStringLiteral("loginButton") << QStringLiteral("Você precisa inserir um endereço de e-mail válido");
        QTest::newRow("registration passwords differ")
            << QStringLiteral("/register") << QStringLiteral("RegisterScreen")
            << QStringList{QStringLiteral("nameInput=Ana"), QStringLiteral("emailInput=ana@example.com"),
                           QStringLiteral("passwordInput=um"), QStringLiteral("repeatPasswordInput=dois")}
            << QStringLiteral("registerButton") << QStringLiteral("As senhas não coincidem");
        // The blank after the "=" is part of the value: the form is expected to refuse it, not to
        // trim it.
        QTest::newRow("reset with spaces")
            << QStringLiteral("/forgotpassword") << QStringLiteral("ForgotPasswordScreen")
            << QStringList{QStringLiteral("emailInput= ana@example.com")} << QStringLiteral("resetButton")
            << QStringLiteral("Você precisa inserir um endereço de e-mail válido");
    }
    void formMessages()
    {
        QFETCH(QString, route);
        QFETCH(QString, screen);
        QFETCH(QStringList, fields);
        QFETCH(QString, button);
        QFETCH(QString, message);
        App app;
        QVERIFY(app.load());
        QTRY_COMPARE(app.pageName(), QStringLiteral("HomePage"));
        QVERIFY(app.open(route, screen));
        // Split at the first "=" only: "emailInput=ana@" gives the field "emailInput" and the text
        // "ana@", and a further "=" would stay in the text.
        for (const QString &f : fields)
            app.type(f.section(u'=', 0, 0).toLatin1().constData(), f.section(u'=', 1));
        // Listening starts before the press, since the dialog may be requested while the click is
        // still being handled.
        QSignalSpy dialogs(&app.alerts, &DialogAlerts::dialogRequested);
        app.press(button.toLatin1().constData());
        QTRY_COMPARE(dialogs.count(), 1);
        // Of the signal's arguments, 2 is the title and 3 the message; argument 0 is the number
        // that closes the dialog, as keyboard() does.
        QCOMPARE(dialogs.first().at(2).toString(), QStringLiteral("Error"));
        QCOMPARE(dialogs.first().at(3).toString(), message);
        // A form that fails its own checks must send nothing, whichever of the three requests it
        // belongs to.
        for (const char *endpoint : {"loginUser", "registerUser", "resetPassword"})
            QCOMPARE(app.api.count(QLatin1String(endpoint)), 0);
    }

    // Every control of every account screen and of the More screen has a name.
    void everyControlIsNamed_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("screen");
        QTest::newRow("sign-in") << QStringLiteral("/login") << QStringLiteral("LoginScreen");
        QTest::newRow("first run") << QStringLiteral("/OnboarderLoginScreen") << QStringLiteral("OnboarderLoginScreen");
        QTest::newRow("registration") << QStringLiteral("/register") << QStringLiteral("RegisterScreen");
        QTest::newRow("reset") << QStringLiteral("/forgotpassword") << QStringLiteral("ForgotPasswordScreen");
        QTest::newRow("more") << QStringLiteral("aboutapp") << QStringLiteral("MoreScreen");
    }
    void everyControlIsNamed()
    {
        QFETCH(QString, route);
        QFETCH(QString, screen);
        App app;
        QVERIFY(app.load());
        QTRY_COMPARE(app.pageName(), QStringLiteral("HomePage"));
        QVERIFY(app.open(route, screen));
        // Counted so that a page on which no control is recognised fails instead of passing with
        // nothing checked.
        int controls = 0;
        for (QQuickItem *item : QuickTree::descendants(app.page())) {
            if (!isControl(item) || !item->isVisible())
                continue;
            ++controls;
            QVERIFY2(!accessibleName(item).isEmpty(),
                     qPrintable(QString::fromLatin1(item->metaObject()->className()) + u' ' + item->objectName()));
        }
        QVERIFY(controls >= 3);
    }

    // Enter in the password field submits; Esc leaves the screen.
    void keyboard()
    {
        App app;
        // The server refuses the sign-in, so the login screen stays open for the Esc part of the
        // test.
        app.api.setAnswer(QStringLiteral("loginUser"), {{QStringLiteral("status"), QStringLiteral("error")},
                                                        {QStringLiteral("message"), QStringLiteral("E-mail ou senha incorretos")}});
        QVERIFY(app.load());
        QTRY_COMPARE(app.pageName(), QStringLiteral("HomePage"));
        QVERIFY(app.open(QStringLiteral("/login"), QStringLiteral("LoginScreen")));
        // The e-mail field has the focus first; Tab moves on to the password.
        QTRY_VERIFY(app.find("emailInput")->hasActiveFocus());
        typeKeys(app.window, "ana@example.com");
        QTest::keyClick(app.window, Qt::Key_Tab);
        QVERIFY(app.find("passwordInput")->hasActiveFocus());
        typeKeys(app.window, "segredo");
        QSignalSpy dialogs(&app.alerts, &DialogAlerts::dialogRequested);
        QTest::keyClick(app.window, Qt::Key_Return);
        QTRY_COMPARE(app.api.count(QStringLiteral("loginUser")), 1);
        // The address arrives whole only if the first field had the focus while it was typed.
        QCOMPARE(app.api.lastParams(QStringLiteral("loginUser")).value(QStringLiteral("email")).toString(),
                 QStringLiteral("ana@example.com"));
        QTRY_COMPARE(dialogs.count(), 1);
        // Answers the dialog by its number, so that the keys that follow are meant for the screen
        // again.
        app.alerts.dialogClosed(dialogs.first().at(0).toInt(), true);
        QTRY_VERIFY(app.find("passwordInput"));
        // The focus is set again because the dialog may have taken it.
        app.find("passwordInput")->forceActiveFocus();
        QTest::keyClick(app.window, Qt::Key_Escape);
        QTRY_COMPARE(app.pageName(), QStringLiteral("HomePage"));
    }

    // The eye button shows and hides the password.
    void passwordVisibility()
    {
        App app;
        QVERIFY(app.load());
        QTRY_COMPARE(app.pageName(), QStringLiteral("HomePage"));
        QVERIFY(app.open(QStringLiteral("/login"), QStringLiteral("LoginScreen")));
        QQuickItem *input = app.find("passwordInput");
        QQuickItem *eye = app.find("passwordEye");
        QCOMPARE(input->property("echoMode").toInt(), 2); // Password
        QCOMPARE(accessibleName(eye), QStringLiteral("Mostrar senha"));
        QMetaObject::invokeMethod(eye, "clicked");
        QCOMPARE(input->property("echoMode").toInt(), 0); // Normal
        QCOMPARE(accessibleName(eye), QStringLiteral("Ocultar senha"));

        // By keyboard: Tab from the field reaches it, marked, and Enter turns it.
        input->forceActiveFocus();
        QTest::keyClick(app.window, Qt::Key_Tab);
        QTRY_VERIFY(eye->hasActiveFocus());
        QVERIFY(QuickTree::marked(eye));
        QTest::keyClick(app.window, Qt::Key_Return);
        // The click left the field readable, so Enter must bring it back to hidden.
        QCOMPARE(input->property("echoMode").toInt(), 2);
    }

    // The More screen by keyboard alone: Tab reaches every entry, each marked,
    // in the order shown; Enter runs one.
    void moreScreenByKeyboard()
    {
        App app;
        QVERIFY(app.load());
        QTRY_COMPARE(app.pageName(), QStringLiteral("HomePage"));
        QVERIFY(app.open(QStringLiteral("aboutapp"), QStringLiteral("MoreScreen")));
        QStringList order;
        // With seven entries, the eighth Tab lands on the first one again and ends the loop. The
        // limit of 20 keeps a focus chain that never returns there from running forever.
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(app.window, Qt::Key_Tab);
            QQuickItem *focused = app.window->activeFocusItem();
            QVERIFY(focused);
            if (!order.isEmpty() && order.first() == focused->objectName())
                break;
            order.append(focused->objectName());
            QVERIFY2(QuickTree::marked(focused), qPrintable(focused->objectName()));
        }
        // Signed out, the entries for signing out and deleting the account are hidden, so Tab must
        // pass over them.
        QCOMPARE(order, (QStringList{QStringLiteral("backButton"), QStringLiteral("themeSwitch"),
                                     QStringLiteral("backupEntry"), QStringLiteral("restoreEntry"),
                                     QStringLiteral("signUpEntry"), QStringLiteral("feedbackEntry"),
                                     QStringLiteral("termsEntry")}));
        // The loop ended with the focus back on "backButton", two steps before "backupEntry"; one
        // full round of seven is allowed to reach it.
        QVERIFY(QuickTree::tabTo(app.window, QStringLiteral("backupEntry"), int(order.size())));
        QTest::keyClick(app.window, Qt::Key_Return);
        QTRY_COMPARE(app.pageName(), QStringLiteral("LoginScreen"));
    }

    // Signed out, "Fazer Backup" asks for a sign-in; signing in there comes
    // back to the More screen, which then offers the account's entries, and
    // the main window's app bar shows the name.
    void signInFromTheMoreScreen()
    {
        App app;
        // The fake server accepts any sign-in with this answer; the name in it is what the app bar
        // must show at the end.
        app.api.setAnswer(QStringLiteral("loginUser"),
                          {{QStringLiteral("status"), QStringLiteral("success")},
                           {QStringLiteral("user"), QJsonObject{{QStringLiteral("email"), QStringLiteral("ana@example.com")},
                                                                {QStringLiteral("name"), QStringLiteral("Ana Ribeiro")},
                                                                {QStringLiteral("token"), QStringLiteral("abc")}}}});
        QVERIFY(app.load());
        QTRY_COMPARE(app.pageName(), QStringLiteral("HomePage"));
        QVERIFY(app.open(QStringLiteral("aboutapp"), QStringLiteral("MoreScreen")));
        // The state before signing in is checked too, as otherwise entries that were always
        // visible would pass the checks below.
        QVERIFY(app.find("signUpEntry")->isVisible());
        QVERIFY(!app.find("signOutEntry")->isVisible());
        QVERIFY(!app.find("deleteAccountEntry")->isVisible());
        app.press("backupEntry");
        // The page's name alone can change while the transition still runs, so the fields are used
        // only once the window has settled.
        QTRY_VERIFY(app.pageName() == u"LoginScreen" && app.settled());
        app.type("emailInput", QStringLiteral("ana@example.com"));
        app.type("passwordInput", QStringLiteral("segredo"));
        app.press("loginButton");
        QTRY_VERIFY(app.pageName() == u"MoreScreen" && app.settled());
        QTRY_VERIFY(app.find("signOutEntry")->isVisible());
        QVERIFY(app.find("deleteAccountEntry")->isVisible());
        QVERIFY(!app.find("signUpEntry")->isVisible());
        app.press("backButton");
        QTRY_VERIFY(app.pageName() == u"HomePage" && app.settled());
        // The search covers the current page only, so the name is looked up after the return to
        // HomePage.
        QCOMPARE(app.find("userName")->property("text").toString(), QStringLiteral("Ana Ribeiro"));
    }
};

// The class with Q_OBJECT is defined in a source file, so its moc output has to be included after
// it.
QTEST_MAIN(TestAccountScreens)
#include "tst_account_screens.moc"
