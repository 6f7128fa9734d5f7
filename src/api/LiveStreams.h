/*
 * Declares the plain value that carries one live channel from the JSON mapping to QML, where its
 * members show as properties of a value type.
 */
#pragma once

#include "shell/Result.h"

#include <QList>
#include <QString>
#include <QtCore/qobjectdefs.h>
#include <QtQml/qqmlregistration.h>

class QJsonObject;
class QJsonValue;

// A live channel of the service.
struct LiveStreams
{
    Q_GADGET
    QML_VALUE_TYPE(liveStreams)
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString coverPhoto MEMBER coverPhoto)
    Q_PROPERTY(QString source MEMBER source)
    Q_PROPERTY(QString type MEMBER type)

public:
    qint64 id = 0;
    QString title;
    QString coverPhoto;
    QString source;
    // "m3u8", "rtmp" or "youtube".
    QString type;

    static Result<LiveStreams> fromJson(const QJsonObject &json);
    static Result<QList<LiveStreams>> listFromJson(const QJsonValue &array);

    // Compares every member, so two records with the same id but different titles are unequal.
    bool operator==(const LiveStreams &) const = default;
};
