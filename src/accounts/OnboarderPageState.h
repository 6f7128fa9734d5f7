#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "accounts/Onboarder.h"
#include "shell/ModelRegistry.h"

// State of the first-run pages: which page shows, and the three ways out.
class OnboarderPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList items READ items CONSTANT)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(bool lastPage READ lastPage NOTIFY currentIndexChanged)
public:
    explicit OnboarderPageState(QObject *parent = nullptr);
    explicit OnboarderPageState(ModelRegistry *registry, QObject *parent = nullptr);

    QVariantList items() const;
    int currentIndex() const { return m_currentIndex; }
    bool lastPage() const { return m_lastPage; }

    Q_INVOKABLE void onPageViewChange(int index);
    // Turns the page, or leaves for the main window from the last one.
    Q_INVOKABLE void next();
    Q_INVOKABLE void close();
    Q_INVOKABLE void createAccount();

Q_SIGNALS:
    void currentIndexChanged();
    // The view animates to the following page.
    void advanceRequested(int index);

private:
    void leaveTo(const QString &route);

    ModelRegistry *m_registry;
    QList<Onboarder> m_pages;
    int m_currentIndex = 0;
    bool m_lastPage = false;
};
