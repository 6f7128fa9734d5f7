/*
 * Keeps two independent state machines, one for the header and one for the footer, and signals
 * only real changes. A finished refresh shows its outcome until a single-shot timer returns the
 * header to idle; the footer changes only when told to.
 */
#include "catalogue/RefreshController.h"

#include <QTimer>

RefreshController::RefreshController(QObject *parent) : QObject(parent), m_closeHeader(new QTimer(this))
{
    m_closeHeader->setSingleShot(true);
    connect(m_closeHeader, &QTimer::timeout, this, [this] { setHeader(HeaderIdle); });
}

void RefreshController::requestRefresh()
{
    // A timer still running from the previous refresh would otherwise close the header in the
    // middle of this one.
    m_closeHeader->stop();
    setHeader(Refreshing);
}

void RefreshController::refreshCompleted()
{
    setHeader(Completed);
    m_closeHeader->start(completedMs);
}

void RefreshController::refreshFailed()
{
    setHeader(RefreshFailed);
    m_closeHeader->start(failedMs);
}

void RefreshController::startLoading()
{
    setFooter(Loading);
}

void RefreshController::loadComplete()
{
    setFooter(FooterIdle);
}

void RefreshController::loadFailed()
{
    setFooter(LoadFailed);
}

void RefreshController::setHeader(HeaderState state)
{
    if (m_header == state)
        return;
    m_header = state;
    Q_EMIT headerStateChanged();
}

void RefreshController::setFooter(FooterState state)
{
    if (m_footer == state)
        return;
    m_footer = state;
    Q_EMIT footerStateChanged();
}
