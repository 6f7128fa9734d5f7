/*
 * Keeps the screen saver off over D-Bus while at least one owner asks for it. setHeld() changes
 * the set of holders, and update() compares that set with the cookie, where 0 means nothing is
 * inhibited, to choose between inhibit() and release(). The service answers later, so m_asking
 * holds back further requests until the reply arrives and update() runs again.
 */
#include "shell/ScreenAwake.h"

#include "shell/Logging.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kSessionBus = QStringLiteral("tonvela-session");

QDBusConnection busOf(const QString &name)
{
    // Any other name refers to a connection the constructor has already opened with
    // connectToBus().
    return name == kSessionBus ? QDBusConnection::sessionBus() : QDBusConnection(name);
}
} // namespace

ScreenAwake &ScreenAwake::instance()
{
    static ScreenAwake *awake = new ScreenAwake();
    return *awake;
}

ScreenAwake::ScreenAwake() : m_bus(kSessionBus) {}

ScreenAwake::ScreenAwake(const QString &busAddress, QObject *parent)
    : QObject(parent), m_bus(QStringLiteral("tonvela-awake-%1").arg(quintptr(this)))
{
    // The name contains this object's address, so instances alive together have separate
    // connections.
    QDBusConnection::connectToBus(busAddress, m_bus);
}

ScreenAwake::~ScreenAwake()
{
    // Must come before the disconnect, as it sends the cookie back over that connection.
    release();
    if (m_bus != kSessionBus)
        QDBusConnection::disconnectFromBus(m_bus);
}

void ScreenAwake::setHeld(const void *owner, bool held)
{
    const bool had = m_holders.contains(owner);
    // An owner counts once however often it asks, so a single false undoes several trues.
    if (held == had)
        return;
    if (held)
        m_holders.insert(owner);
    else
        m_holders.remove(owner);
    update();
}

void ScreenAwake::update()
{
    // An answer on its way settles it when it arrives.
    if (m_asking)
        return;
    if (!m_holders.isEmpty() && m_cookie == 0)
        inhibit();
    else if (m_holders.isEmpty() && m_cookie != 0)
        release();
}

void ScreenAwake::inhibit()
{
    QDBusConnection bus = busOf(m_bus);
    // The cookie stays 0 here, so the next change of holders that leaves someone holding tries
    // again.
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    call << QStringLiteral("Tonvela") << QStringLiteral("Reproduzindo vídeo");
    m_asking = true;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        // Cleared before the error check, or one failed call would block all later ones. If the
        // only holder lets go while the call is out, update() returns early; when cookie 7 then
        // arrives, the update() below finds no holders and releases 7.
        m_asking = false;
        const QDBusPendingReply<quint32> reply = *w;
        if (reply.isError()) {
            qCDebug(lcShell).noquote() << "screen saver inhibit =" << reply.error().message();
            return; // no such service: nothing to keep or release
        }
        m_cookie = reply.value();
        Q_EMIT inhibitedChanged();
        // Everyone let go while the call was out.
        update();
    });
}

void ScreenAwake::release()
{
    if (m_cookie == 0)
        return;
    QDBusConnection bus = busOf(m_bus);
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
    call << m_cookie;
    // Cleared after being copied into the message and without waiting for an answer, so a new
    // holder asks for a fresh cookie.
    m_cookie = 0;
    if (bus.isConnected())
        bus.asyncCall(call);
    Q_EMIT inhibitedChanged();
}
