#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Preferences;
class QQmlEngine;
class QJSEngine;

// Program-level state the QML root needs: the first screen, the window's
// remembered geometry and whether leaving was confirmed.
class AppShell : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString firstScreen READ firstScreen NOTIFY firstScreenChanged)
    Q_PROPERTY(QRect windowGeometry READ windowGeometry CONSTANT)
    Q_PROPERTY(QSize defaultWindowSize READ defaultWindowSize CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)
public:
    enum class FirstScreen { Home, Onboarding };

    explicit AppShell(Preferences *preferences, QObject *parent = nullptr);
    static AppShell *create(QQmlEngine *, QJSEngine *);

    // Empty until chosen; then "/home" or "onboarding".
    QString firstScreen() const { return m_firstScreen; }
    // Reads "user_seen_onboarding_page" on the next turn of the event loop.
    void getFirstScreen();
    static FirstScreen chooseFirstScreen(const Preferences &prefs);

    QRect windowGeometry() const;
    // The main window's size where none is remembered.
    static QSize defaultWindowSize() { return {1100, 780}; }
    // The width the main window opens with.
    int windowWidth() const;
    Q_INVOKABLE void saveWindowGeometry(int x, int y, int width, int height);
    QString version() const;

Q_SIGNALS:
    void firstScreenChanged();

private:
    Preferences *m_prefs;
    QString m_firstScreen;
};
