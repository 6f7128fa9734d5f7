/*
 * Requests may come from any thread, but each is queued to the instance's own thread, where it
 * restarts one single-shot timer. The release function runs there once that timer expires
 * undisturbed.
 */
#include "shell/HeapTrim.h"

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
std::atomic<HeapTrim *> s_instance{nullptr};

void trimHeaps()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
} // namespace

HeapTrim::HeapTrim(std::function<void()> release, int quietMs, QObject *parent)
    : QObject(parent), m_release(release ? std::move(release) : trimHeaps)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quietMs);
    connect(&m_quiet, &QTimer::timeout, this, [this] { m_release(); });
    // Only the first instance registers; destroying a later one leaves the pointer alone.
    HeapTrim *none = nullptr;
    s_instance.compare_exchange_strong(none, this);
}

HeapTrim::~HeapTrim()
{
    HeapTrim *self = this;
    s_instance.compare_exchange_strong(self, nullptr);
}

void HeapTrim::requestSoon()
{
    if (HeapTrim *trim = s_instance.load())
        QMetaObject::invokeMethod(trim, &HeapTrim::restart, Qt::QueuedConnection);
}

void HeapTrim::restart()
{
    m_quiet.start();
}
