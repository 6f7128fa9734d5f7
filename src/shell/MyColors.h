#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The brand colours, and the "#rrggbb" reader of stored colours.
class MyColors : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor primary READ primaryColor CONSTANT)
public:
    using QObject::QObject;
    static QColor primary();
    // "#rrggbb" -> opaque colour; digits 1..6 after the leading '#'.
    Q_INVOKABLE static QColor hexToColor(const QString &text);

private:
    QColor primaryColor() const { return primary(); }
};
