/*
 * Turns server JSON into category records. Each object is read through one FieldReader, which
 * keeps the first conversion failure while the remaining fields are still read, so a single check
 * before returning decides between error and record. The list functions hand the matching object
 * mapper to mapJsonArray.
 */
#include "api/Categories.h"

#include "api/JsonFields.h"
#include "api/JsonList.h"

Result<Categories> Categories::fromJson(const QJsonObject &json)
{
    FieldReader r(json);
    Categories c;
    c.id = r.integer(QLatin1String("id"));
    c.mediaCount = r.integer(QLatin1String("media_count"));
    c.name = r.text(QLatin1String("name"));
    c.thumbnail = r.text(QLatin1String("thumbnail"));
    // An absent or null name or thumbnail passes here as a null QString; an absent or null id or
    // media_count fails.
    if (r.failed())
        return r.error();
    return c;
}

Result<Categories> Categories::fromJson2(const QJsonObject &json)
{
    FieldReader r(json);
    Categories c;
    c.id = r.integer(QLatin1String("id"));
    c.name = r.text(QLatin1String("name"));
    c.thumbnail = QLatin1String("");
    c.mediaCount = 0;
    if (r.failed())
        return r.error();
    return c;
}

Result<QList<Categories>> Categories::listFromJson(const QJsonValue &array)
{
    return mapJsonArray<Categories>(array, &Categories::fromJson);
}

Result<QList<Categories>> Categories::subListFromJson(const QJsonValue &array)
{
    return mapJsonArray<Categories>(array, &Categories::fromJson2);
}
