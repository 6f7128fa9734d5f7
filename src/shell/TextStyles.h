/*
 * Offers QML a set of text styles computed from the current theme rather than stored. Each getter
 * fetches the theme and passes it to a static selector, and the same selectors serve the change
 * check, so what is shown and what is announced can't drift apart. A new style needs a property, a
 * getter, a selector, a signal and a row in the table in onThemeDataChanged().
 */
#pragma once

#include "shell/AppTheme.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AppStateNotifier;
class QQmlEngine;
class QJSEngine;

// The theme's named text styles, following the theme in force. Each style has
// its own signal, sent when a theme change moves that style.
class TextStyles : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(TextStyle body1 READ body1 NOTIFY body1Changed)
    Q_PROPERTY(TextStyle medium READ medium NOTIFY mediumChanged)
    Q_PROPERTY(TextStyle subhead READ subhead NOTIFY subheadChanged)
    Q_PROPERTY(TextStyle headline READ headline NOTIFY headlineChanged)
    Q_PROPERTY(TextStyle caption READ caption NOTIFY captionChanged)
    Q_PROPERTY(TextStyle title READ title NOTIFY titleChanged)
    Q_PROPERTY(TextStyle display1 READ display1 NOTIFY display1Changed)
public:
    // `state` may be null: the styles then come from the white theme and no change is ever
    // announced.
    explicit TextStyles(AppStateNotifier *state, QObject *parent = nullptr);
    static TextStyles *create(QQmlEngine *, QJSEngine *);

    TextStyle body1() const { return body1Of(themeInForce()); }
    TextStyle medium() const { return mediumOf(themeInForce()); }
    TextStyle subhead() const { return subheadOf(themeInForce()); }
    TextStyle headline() const { return headlineOf(themeInForce()); }
    TextStyle caption() const { return captionOf(themeInForce()); }
    TextStyle title() const { return titleOf(themeInForce()); }
    TextStyle display1() const { return display1Of(themeInForce()); }

Q_SIGNALS:
    // Any of the styles moved.
    void changed();
    void body1Changed();
    void mediumChanged();
    void subheadChanged();
    void headlineChanged();
    void captionChanged();
    void titleChanged();
    void display1Changed();

private:
    // The selectors are static and take the theme as an argument, so that one function can be
    // applied to both the old and the new theme.
    static TextStyle body1Of(const ThemeData &t) { return t.bodyMedium; }
    static TextStyle mediumOf(const ThemeData &t);
    static TextStyle subheadOf(const ThemeData &t) { return t.titleMedium; }
    static TextStyle headlineOf(const ThemeData &t) { return t.headlineSmall; }
    static TextStyle captionOf(const ThemeData &t) { return t.bodySmall; }
    static TextStyle titleOf(const ThemeData &t) { return t.titleLarge; }
    static TextStyle display1Of(const ThemeData &t) { return t.headlineMedium; }
    ThemeData themeInForce() const;
    void onThemeDataChanged();

    // Must stay declared before m_shownTheme: the constructor fills that member through
    // themeInForce(), which reads this pointer.
    QPointer<AppStateNotifier> m_state;
    // The theme of the last announcement, to tell which styles a theme change moves.
    ThemeData m_shownTheme;
};
