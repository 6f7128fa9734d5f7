/*
 * Defines the value types that carry a theme from C++ to QML, and the enum that selects one. A
 * ThemeData is a flat set of colours and TextStyles that is copied as a whole, with its members
 * exposed directly as properties. AppTheme is the way in: appThemeData() turns an enum value into
 * a finished theme.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// A named text style: the font and the colour a screen starts from.
class TextStyle
{
    // A gadget has properties but no signals; a change is announced by the object that holds the
    // value, such as AppStateNotifier with themeDataChanged.
    Q_GADGET
    QML_VALUE_TYPE(textStyle)
    Q_PROPERTY(QFont font MEMBER font)
    Q_PROPERTY(QColor color MEMBER color)
public:
    QFont font;
    QColor color;
    bool operator==(const TextStyle &o) const { return font == o.font && color == o.color; }
};

// Everything a screen needs to paint itself in the theme in force.
class ThemeData
{
    Q_GADGET
    QML_VALUE_TYPE(themeData)
    Q_PROPERTY(bool dark MEMBER dark)
    Q_PROPERTY(QColor primary MEMBER primary)
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor appBarBackground MEMBER appBarBackground)
    Q_PROPERTY(QColor appBarForeground MEMBER appBarForeground)
    Q_PROPERTY(QColor dialogTitle MEMBER dialogTitle)
    Q_PROPERTY(QColor card MEMBER card)
    Q_PROPERTY(QColor icon MEMBER icon)
    Q_PROPERTY(QColor bottomBar MEMBER bottomBar)
    Q_PROPERTY(QColor divider MEMBER divider)
    Q_PROPERTY(QColor text MEMBER text)
    Q_PROPERTY(TextStyle displayLarge MEMBER displayLarge)
    Q_PROPERTY(TextStyle displayMedium MEMBER displayMedium)
    Q_PROPERTY(TextStyle displaySmall MEMBER displaySmall)
    Q_PROPERTY(TextStyle headlineMedium MEMBER headlineMedium)
    Q_PROPERTY(TextStyle headlineSmall MEMBER headlineSmall)
    Q_PROPERTY(TextStyle titleLarge MEMBER titleLarge)
    Q_PROPERTY(TextStyle titleMedium MEMBER titleMedium)
    Q_PROPERTY(TextStyle titleSmall MEMBER titleSmall)
    Q_PROPERTY(TextStyle bodyLarge MEMBER bodyLarge)
    Q_PROPERTY(TextStyle bodyMedium MEMBER bodyMedium)
    Q_PROPERTY(TextStyle bodySmall MEMBER bodySmall)
    Q_PROPERTY(TextStyle labelSmall MEMBER labelSmall)
public:
    // Colours are invalid until a builder in AppTheme.cpp sets them. A new field needs a
    // Q_PROPERTY to be visible in QML and a value in both builders.
    bool dark = false;
    QColor primary, background, appBarBackground, appBarForeground, dialogTitle, card, icon, bottomBar,
        divider, text;
    TextStyle displayLarge, displayMedium, displaySmall, headlineMedium, headlineSmall, titleLarge,
        titleMedium, titleSmall, bodyLarge, bodyMedium, bodySmall, labelSmall;
    bool operator==(const ThemeData &o) const;
};

class AppTheme
{
    Q_GADGET
public:
    // These numbers are what the theme preference stores, so reordering them would swap the choice
    // users have saved. The count below must match the enumerators, because an index equal to it
    // or above is replaced by 0.
    enum Value { White, Dark };
    Q_ENUM(Value)

    static constexpr int count = 2;
    // "AppTheme.White" / "AppTheme.Dark".
    static QString name(Value v);
    // Built once per process.
    static const ThemeData &appThemeData(Value v);
};
