/*
 * An interface for showing a text message, callable from C++ and QML.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

class Toasts : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE virtual void showToast(const QString &text) = 0;
};
