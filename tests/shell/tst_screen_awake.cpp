// Keeping the screen awake, against a stand-in screen saver on a private
// D-Bus session bus: one inhibition however many holders, released when the
// last lets go (also when it lets go before the desktop answered), and a bus
// without the service leaves everything as it was.
#include "shell/ScreenAwake.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// What a desktop's screen saver service does with the two calls.
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QList<quint32> granted;
    QList<quint32> released;
    QStringList reasons;
    quint32 next = 41;

public Q_SLOTS:
    quint32 Inhibit(const QString &application, const QString &reason)
    {
        reasons << application + QLatin1Char('|') + reason;
        granted << ++next;
        return next;
    }
    void UnInhibit(quint32 cookie) { released << cookie; }
};

} // namespace

class TestScreenAwake : public QObject
{
    Q_OBJECT
    QProcess m_daemon;
    QString m_address;

private Q_SLOTS:
    void initTestCase()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed");
        m_daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                QStringLiteral("--print-address=1"), QStringLiteral("--nopidfile")});
        QVERIFY(m_daemon.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(m_daemon.canReadLine(), 5000);
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        QVERIFY(m_address.startsWith(QStringLiteral("unix:")));
    }
    void cleanupTestCase()
    {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            m_daemon.waitForFinished(3000);
        }
    }

    void oneInhibitionForAllHoldersReleasedByTheLast()
    {
        QDBusConnection service = QDBusConnection::connectToBus(m_address, QStringLiteral("saver1"));
        FakeScreenSaver saver;
        QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver,
                                       QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));

        {
            ScreenAwake awake(m_address);
            int first = 0, second = 0;
            awake.setHeld(&first, true);
            awake.setHeld(&second, true);
            awake.setHeld(&first, true); // again: still one holder
            QTRY_VERIFY(awake.inhibited());
            QCOMPARE(saver.granted, QList<quint32>{42});
            QCOMPARE(saver.reasons, QStringList{QStringLiteral("Tonvela|Reproduzindo vídeo")});
            awake.setHeld(&first, false);
            QTest::qWait(100);
            QVERIFY(saver.released.isEmpty());
            QVERIFY(awake.inhibited());
            awake.setHeld(&second, false);
            QVERIFY(!awake.inhibited());
            QTRY_COMPARE(saver.released, QList<quint32>{42});

            // Held and let go before the answer arrives: granted, then given back at once.
            awake.setHeld(&first, true);
            awake.setHeld(&first, false);
            QTRY_COMPARE(saver.released, (QList<quint32>{42, 43}));
            QVERIFY(!awake.inhibited());

            // Going away while held gives the inhibition back.
            awake.setHeld(&second, true);
            QTRY_VERIFY(awake.inhibited());
        }
        QTRY_COMPARE(saver.released, (QList<quint32>{42, 43, 44}));
        service.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
        QDBusConnection::disconnectFromBus(QStringLiteral("saver1"));
    }

    void busWithoutTheServiceChangesNothing()
    {
        ScreenAwake awake(m_address);
        QSignalSpy changes(&awake, &ScreenAwake::inhibitedChanged);
        int holder = 0;
        awake.setHeld(&holder, true);
        QVERIFY(awake.isHeldBy(&holder));
        QTest::qWait(300);
        QVERIFY(!awake.inhibited());
        QCOMPARE(changes.count(), 0);
        awake.setHeld(&holder, false);
        QVERIFY(!awake.isHeldBy(&holder));
    }

    void noBusAtAll()
    {
        ScreenAwake awake(QStringLiteral("unix:path=/nonexistent/tonvela-bus"));
        int holder = 0;
        awake.setHeld(&holder, true);
        QTest::qWait(100);
        QVERIFY(!awake.inhibited());
        awake.setHeld(&holder, false);
    }
};

QTEST_GUILESS_MAIN(TestScreenAwake)
#include "tst_screen_awake.moc"
