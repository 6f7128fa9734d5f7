/*
 * Builds live channel records from the service's JSON: one object is read through a FieldReader
 * whose failure is checked once after the last field, and a list applies that mapping to each
 * element, failing as a whole on one bad element.
 */
#include "api/LiveStreams.h"

#include "api/JsonFields.h"
#include "api/JsonList.h"

Result<LiveStreams> LiveStreams::fromJson(const QJsonObject &json)
{
    FieldReader r(json);
    LiveStreams s;
    s.id = r.integer(QLatin1String("id"));
    s.title = r.text(QLatin1String("title"));
    s.coverPhoto = r.text(QLatin1String("cover_photo"));
    s.type = r.text(QLatin1String("type"));
    s.source = r.text(QLatin1String("source"));
    // Not kept, but a malformed value still marks the answer as broken.
    (void)r.text(QLatin1String("description"));
    (void)r.integer(QLatin1String("is_free"));
    if (r.failed())
        return r.error();
    return s;
}

Result<QList<LiveStreams>> LiveStreams::listFromJson(const QJsonValue &array)
{
    return mapJsonArray<LiveStreams>(array, &LiveStreams::fromJson);
}
