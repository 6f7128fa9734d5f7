#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QAbstractAnimation;
class QTimer;

// Time source of the lyrics view: a monotonic clock in milliseconds, frame
// ticks while something animates, and a repeating interval tick. The view owns a
// SystemLyricsClock; tests and previews hand it a ManualLyricsClock instead.
class LyricsClock : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("abstract")
public:
    using QObject::QObject;
    virtual qint64 now() const = 0;
    // While on, frame() is emitted once per display frame.
    virtual void setFrameTicking(bool on) = 0;
    // While intervalMs > 0, interval() is emitted every intervalMs, counted from this call.
    virtual void setIntervalTicking(int intervalMs) = 0;

Q_SIGNALS:
    void frame();
    void interval();
};

// Wall clock: frames follow Qt's animation timer (in step with the window's
// frames), intervals a precise timer. Nothing ticks while idle.
class SystemLyricsClock : public LyricsClock
{
    Q_OBJECT
public:
    explicit SystemLyricsClock(QObject *parent = nullptr);
    qint64 now() const override { return m_elapsed.elapsed(); }
    void setFrameTicking(bool on) override;
    void setIntervalTicking(int intervalMs) override;

private:
    QElapsedTimer m_elapsed;
    QAbstractAnimation *m_frames;
    QTimer *m_interval;
};

// A clock that moves only when told to: advance(ms) walks time forward one
// millisecond at a time, emitting a frame every 16 ms and the interval ticks
// exactly when they fall due.
class ManualLyricsClock : public LyricsClock
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 time READ now NOTIFY timeChanged)
public:
    using LyricsClock::LyricsClock;
    static constexpr int frameMs = 16;

    qint64 now() const override { return m_now; }
    void setFrameTicking(bool on) override;
    void setIntervalTicking(int intervalMs) override;
    bool frameTicking() const { return m_frames; }
    bool intervalTicking() const { return m_intervalMs > 0; }

    Q_INVOKABLE void advance(int ms);

Q_SIGNALS:
    void timeChanged();

private:
    qint64 m_now = 0;
    bool m_frames = false;
    qint64 m_frameBase = 0;
    int m_intervalMs = 0;
    qint64 m_intervalBase = 0;
};
