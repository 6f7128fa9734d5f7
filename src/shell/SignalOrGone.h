#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QPointer>

#include <coroutine>
#include <memory>

// Waits for `object` to emit `signal`, or to be destroyed first; resumes to true
// for the signal, false for the destruction. QCoro's own signal and reply
// awaiters never resume for an object deleted before it signals (a dialog's
// host or a network manager going with its owner), which would leave the
// waiting coroutine, and every coroutine waiting on it, suspended for good.
template <typename T, typename Signal>
class SignalOrGone
{
public:
    SignalOrGone(T *object, Signal signal, bool alreadyDone = false)
        : m_object(object), m_signal(signal), m_alreadyDone(alreadyDone)
    {
    }

    bool await_ready() const noexcept { return !m_object || m_alreadyDone; }

    void await_suspend(std::coroutine_handle<> waiting)
    {
        auto state = std::make_shared<State>();
        state->waiting = waiting;
        state->onSignal = QObject::connect(m_object.data(), m_signal, [state] { state->resume(true); });
        state->onGone = QObject::connect(m_object.data(), &QObject::destroyed, [state] { state->resume(false); });
        m_state = state;
    }

    bool await_resume() const noexcept { return m_state ? m_state->came : bool(m_object); }

private:
    struct State
    {
        std::coroutine_handle<> waiting;
        QMetaObject::Connection onSignal;
        QMetaObject::Connection onGone;
        bool done = false;
        bool came = false;

        void resume(bool signalled)
        {
            if (done)
                return;
            done = true;
            came = signalled;
            QObject::disconnect(onSignal);
            QObject::disconnect(onGone);
            waiting.resume();
        }
    };

    QPointer<T> m_object;
    Signal m_signal;
    bool m_alreadyDone;
    std::shared_ptr<State> m_state;
};

template <typename T, typename Signal>
SignalOrGone<T, Signal> signalOrGone(T *object, Signal signal)
{
    return SignalOrGone<T, Signal>(object, signal);
}

// A reply's end: true once it has finished, false if it was deleted unfinished.
inline SignalOrGone<QNetworkReply, void (QNetworkReply::*)()> replyFinished(QNetworkReply *reply)
{
    return SignalOrGone<QNetworkReply, void (QNetworkReply::*)()>(reply, &QNetworkReply::finished,
                                                                   reply && reply->isFinished());
}
