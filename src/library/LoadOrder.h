#pragma once

#include <QtGlobal>

// The database answers reads in the order they were asked, but an answer that
// is ready at once resumes its caller before an older one still waiting in the
// event loop. A model keeps only an answer newer than the last one it applied.
class LoadOrder
{
public:
    quint64 issue() { return ++m_issued; }
    bool apply(quint64 ticket)
    {
        if (ticket <= m_applied)
            return false;
        m_applied = ticket;
        return true;
    }

private:
    quint64 m_issued = 0;
    quint64 m_applied = 0;
};
