/*
 * Turns server JSON into comment and reply records through one shared reader, where a single bad
 * field fails the whole record.
 */
#include "comments/CommentRecords.h"

#include "api/JsonFields.h"

#include <QJsonObject>

namespace {

template <typename T>
Result<T> readCommon(FieldReader &r, T &out, QLatin1String parentKey)
{
    out.id = r.integer(QLatin1String("id"));
    out.date = r.integer(QLatin1String("date"));
    (void)r.integer(parentKey);
    (void)r.integer(QLatin1String("edited"));
    out.email = r.text(QLatin1String("email"));
    out.name = r.text(QLatin1String("name"));
    out.content = r.text(QLatin1String("content"));
    if (r.failed())
        return r.error();
    return out;
}

} // namespace

Result<Comments> Comments::fromJson(const QJsonObject &json)
{
    FieldReader r(json);
    Comments c;
    // Read before the shared fields, so that the failure check at the end of readCommon() covers
    // the reply count too.
    c.replies = r.integer(QLatin1String("replies"));
    return readCommon(r, c, QLatin1String("media_id"));
}

Result<Replies> Replies::fromJson(const QJsonObject &json)
{
    FieldReader r(json);
    Replies reply;
    return readCommon(r, reply, QLatin1String("comment_id"));
}
