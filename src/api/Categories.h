#pragma once

#include "shell/Result.h"

#include <QList>
#include <QString>
#include <QtCore/qobjectdefs.h>
#include <QtQml/qqmlregistration.h>

class QJsonObject;
class QJsonValue;

// A catalogue category, or a sub-category (which carries only id and name).
struct Categories
{
    Q_GADGET
    QML_VALUE_TYPE(categories)
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString thumbnail MEMBER thumbnail)
    Q_PROPERTY(qint64 mediaCount MEMBER mediaCount)

public:
    qint64 id = 0;
    QString name;
    QString thumbnail;
    qint64 mediaCount = 0;

    // One object of a category list.
    static Result<Categories> fromJson(const QJsonObject &json);
    // One object of a sub-category list: thumbnail empty, mediaCount 0.
    static Result<Categories> fromJson2(const QJsonObject &json);
    static Result<QList<Categories>> listFromJson(const QJsonValue &array);
    static Result<QList<Categories>> subListFromJson(const QJsonValue &array);

    bool operator==(const Categories &) const = default;
};
