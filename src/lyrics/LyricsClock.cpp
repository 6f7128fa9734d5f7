/*
 * Drives the lyrics view with time, frame ticks and interval ticks, from Qt's timers or by hand.
 * The system clock forwards an endless animation and a QTimer to the LyricsClock signals, while
 * the manual clock counts milliseconds and works out from two base times which ticks are due.
 */
#include "lyrics/LyricsClock.h"

#include <QAbstractAnimation>
#include <QTimer>

namespace {
// Runs forever; each update is one animation frame.
class FrameTicker : public QAbstractAnimation
{
public:
    explicit FrameTicker(LyricsClock *clock) : QAbstractAnimation(clock), m_clock(clock) {}
    int duration() const override { return -1; }

protected:
    void updateCurrentTime(int) override { Q_EMIT m_clock->frame(); }

private:
    LyricsClock *m_clock;
};
} // namespace

SystemLyricsClock::SystemLyricsClock(QObject *parent)
    : LyricsClock(parent), m_frames(new FrameTicker(this)), m_interval(new QTimer(this))
{
    m_elapsed.start();
    m_interval->setTimerType(Qt::PreciseTimer);
    connect(m_interval, &QTimer::timeout, this, &LyricsClock::interval);
}

void SystemLyricsClock::setFrameTicking(bool on)
{
    // The view repeats this call after each frame, so a ticker that already runs is left alone.
    if (on && m_frames->state() != QAbstractAnimation::Running)
        m_frames->start();
    else if (!on)
        m_frames->stop();
}

void SystemLyricsClock::setIntervalTicking(int intervalMs)
{
    if (intervalMs > 0)
        m_interval->start(intervalMs);
    else
        m_interval->stop();
}

void ManualLyricsClock::setFrameTicking(bool on)
{
    // The phase is set only when ticking turns on: switched on at 5, frames fall at 21, 37 and so
    // on, however often the call is repeated.
    if (on && !m_frames)
        m_frameBase = m_now;
    m_frames = on;
}

void ManualLyricsClock::setIntervalTicking(int intervalMs)
{
    m_intervalMs = qMax(0, intervalMs);
    // Unlike frames, a repeated call restarts the count: 100 ms asked for at 40 falls due at 140.
    m_intervalBase = m_now;
}

void ManualLyricsClock::advance(int ms)
{
    for (int i = 0; i < ms; ++i) {
        // Time moves before the signals, so a handler reading now() sees the moment the tick fell
        // due. When both are due, the interval comes first.
        ++m_now;
        // A handler may switch ticking on or off; read the state afresh each time.
        if (m_intervalMs > 0 && (m_now - m_intervalBase) % m_intervalMs == 0)
            Q_EMIT interval();
        if (m_frames && (m_now - m_frameBase) % frameMs == 0)
            Q_EMIT frame();
    }
    Q_EMIT timeChanged();
}
