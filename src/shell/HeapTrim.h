#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// Hands freed heap pages back to the system a moment after a burst of work has
// ended. glibc returns only the top of a thread's heap by itself: blocks freed
// below live ones (decoded pictures, network buffers) stay resident otherwise.
// One instance, made on the UI thread, lives for the run.
class HeapTrim : public QObject
{
    Q_OBJECT
public:
    // `release` runs once no request has come for `quietMs`; the default one
    // trims every thread's heap.
    explicit HeapTrim(std::function<void()> release = {}, int quietMs = 2000, QObject *parent = nullptr);
    ~HeapTrim() override;

    // From any thread: a burst of work has just ended. Without an instance, nothing.
    static void requestSoon();

private:
    void restart();

    std::function<void()> m_release;
    QTimer m_quiet;
};
