#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QUrl;

// Image assets drawn at build time.
class Img : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // "assets/images/" + name.
    static QString path(const QString &name) { return QStringLiteral("assets/images/") + name; }
    // The loadable address of that asset.
    Q_INVOKABLE static QUrl get(const QString &name);
};
