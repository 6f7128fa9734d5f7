/*
 * Sends toast texts to the QML root as a signal, without waiting for an answer, and finds the
 * program's instance for the engine.
 */
#include "shell/QuickToasts.h"

#include "shell/PendingReply.h"
#include "shell/ModelRegistry.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QJSEngine>

QuickToasts *QuickToasts::create(QQmlEngine *, QJSEngine *)
{
    auto *r = ModelRegistry::current();
    return keepOwnership(r ? qobject_cast<QuickToasts *>(r->services().toasts) : nullptr);
}

void QuickToasts::showToast(const QString &text)
{
    Q_EMIT toastRequested(text);
}
