#pragma once

#include "shell/ModelRegistry.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace QCoro {
template <typename T>
class Task;
}

// State of the main window: the selected tab, leaving the program and signing out.
class HomePageItemState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int pageIndex READ pageIndex NOTIFY pageIndexChanged)
public:
    explicit HomePageItemState(QObject *parent = nullptr);
    explicit HomePageItemState(ModelRegistry *registry, QObject *parent = nullptr);

    static constexpr int tabSelectDelayMs = 100;

    int pageIndex() const { return m_pageIndex; }
    // A tap on a tab takes effect after a short delay, letting the bar animate first.
    Q_INVOKABLE void selectTab(int index);

    // The system's back action on the main window: asks before leaving.
    Q_INVOKABLE void requestExit();
    QCoro::Task<bool> confirmExit();

    Q_INVOKABLE void showLogoutAlert();
    QCoro::Task<void> logout();

Q_SIGNALS:
    void pageIndexChanged();
    // The user confirmed leaving; the window may close.
    void exitAccepted();

private:
    ModelRegistry *m_registry;
    int m_pageIndex = 0;
    bool m_exitDialogOpen = false;
};
