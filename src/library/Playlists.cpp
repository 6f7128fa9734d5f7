/*
 * Builds a Playlists record from a database row or from backup JSON, returning an error instead of
 * a partly filled record.
 */
#include "library/Playlists.h"

#include "api/JsonFields.h"

#include <QJsonObject>

const QStringList &Playlists::columns()
{
    static const QStringList c = {QStringLiteral("id"), QStringLiteral("title"), QStringLiteral("type")};
    return c;
}

Result<Playlists> Playlists::fromMap(const QVariantMap &row)
{
    bool ok = false;
    Playlists p;
    // A missing id gives an invalid QVariant, for which toLongLong() clears `ok`; a missing title
    // or type just becomes empty text.
    p.id = row.value(QStringLiteral("id")).toLongLong(&ok);
    if (!ok)
        return Error{QStringLiteral("playlists row without an id")};
    p.title = row.value(QStringLiteral("title")).toString();
    p.type = row.value(QStringLiteral("type")).toString();
    return p;
}

Result<Playlists> Playlists::fromJson(const QJsonObject &json)
{
    FieldReader r(json);
    Playlists p;
    p.id = r.integer(QLatin1String("playlistid"));
    p.title = r.text(QLatin1String("name"));
    p.type = r.text(QLatin1String("type"));
    if (r.failed())
        return r.error();
    return p;
}
