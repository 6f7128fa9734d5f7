#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

// The track time between two position reports of the output: the last report,
// advanced by a monotonic clock at the tempo while playing, held while paused,
// and set again by every report.
class PlaybackClock
{
public:
    void report(qint64 trackMs)
    {
        m_base = trackMs;
        m_since.start();
    }
    void setRunning(bool running)
    {
        if (running == m_running)
            return;
        m_base = now();
        m_since.start();
        m_running = running;
    }
    void setRate(double rate)
    {
        m_base = now();
        m_since.start();
        m_rate = rate;
    }
    bool running() const { return m_running; }
    qint64 now() const
    {
        if (!m_running || !m_since.isValid())
            return m_base;
        return m_base + qint64(double(m_since.nsecsElapsed()) * m_rate / 1e6);
    }

private:
    qint64 m_base = 0;
    double m_rate = 1.0;
    bool m_running = false;
    QElapsedTimer m_since;
};
