#pragma once

#include "shell/AppTheme.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AppStateNotifier;
class QQmlEngine;
class QJSEngine;

// The theme's named text styles, following the theme in force.
class TextStyles : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(TextStyle body1 READ body1 NOTIFY changed)
    Q_PROPERTY(TextStyle medium READ medium NOTIFY changed)
    Q_PROPERTY(TextStyle subhead READ subhead NOTIFY changed)
    Q_PROPERTY(TextStyle headline READ headline NOTIFY changed)
    Q_PROPERTY(TextStyle caption READ caption NOTIFY changed)
    Q_PROPERTY(TextStyle title READ title NOTIFY changed)
    Q_PROPERTY(TextStyle display1 READ display1 NOTIFY changed)
public:
    explicit TextStyles(AppStateNotifier *state, QObject *parent = nullptr);
    static TextStyles *create(QQmlEngine *, QJSEngine *);

    TextStyle body1() const;
    TextStyle medium() const;
    TextStyle subhead() const;
    TextStyle headline() const;
    TextStyle caption() const;
    TextStyle title() const;
    TextStyle display1() const;

Q_SIGNALS:
    void changed();

private:
    ThemeData theme() const;
    QPointer<AppStateNotifier> m_state;
};
