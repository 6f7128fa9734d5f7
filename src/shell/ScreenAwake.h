#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class QDBusConnection;

// Keeps the desktop's screen saver and display sleep away while any holder
// wants it (a video playing), through the session's
// org.freedesktop.ScreenSaver Inhibit/UnInhibit calls. The calls are
// asynchronous; a desktop without the service simply stays as it is.
class ScreenAwake : public QObject
{
    Q_OBJECT
public:
    // On the session bus.
    static ScreenAwake &instance();
    // On the bus at `busAddress` (tests use a private one).
    explicit ScreenAwake(const QString &busAddress, QObject *parent = nullptr);
    ~ScreenAwake() override;

    // `owner` wants the screen kept awake, or no longer does. Owners must
    // let go before they are destroyed.
    void setHeld(const void *owner, bool held);
    bool isHeldBy(const void *owner) const { return m_holders.contains(owner); }
    // The desktop has granted an inhibition that is still in force.
    bool inhibited() const { return m_cookie != 0; }

Q_SIGNALS:
    void inhibitedChanged();

private:
    ScreenAwake();
    void update();
    void inhibit();
    void release();

    QString m_bus;
    QSet<const void *> m_holders;
    quint32 m_cookie = 0;
    bool m_asking = false;
};
