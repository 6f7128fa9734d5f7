#pragma once

#include "shell/Result.h"

#include <QString>
#include <QVariantMap>
#include <QtCore/qobjectdefs.h>
#include <QtQml/qqmlregistration.h>

class QJsonObject;

// A local playlist. `type` is the mediaType of the item from whose menu the
// playlist was made; nothing filters on it.
struct Playlists
{
    Q_GADGET
    QML_VALUE_TYPE(playlists)
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString type MEMBER type)

public:
    qint64 id = 0;
    QString title;
    QString type;

    // Columns of the playlists table, in order.
    static const QStringList &columns();
    // A playlists row; the id must be there.
    static Result<Playlists> fromMap(const QVariantMap &row);
    // A playlist of a restored backup: "playlistid" (a number or its decimal
    // text), "name", "type".
    static Result<Playlists> fromJson(const QJsonObject &json);

    bool operator==(const Playlists &) const = default;
};
