#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// Server objects of the comment endpoints, for fake answers.
namespace CommentJson {

inline QString b64(const QString &text)
{
    return QString::fromLatin1(text.trimmed().toUtf8().toBase64());
}

// One comment (or, with `replyTo` set, one reply) as the server writes it.
inline QJsonObject entry(qint64 id, const QString &email, const QString &text, qint64 replies = 0,
                         qint64 replyTo = 0)
{
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("email"), email},
                  {QStringLiteral("name"), email.section(u'@', 0, 0)},
                  {QStringLiteral("content"), b64(text)},
                  {QStringLiteral("date"), QDateTime::currentSecsSinceEpoch() - 3600},
                  {QStringLiteral("edited"), 1}};
    if (replyTo) {
        o.insert(QStringLiteral("comment_id"), replyTo);
    } else {
        o.insert(QStringLiteral("media_id"), 7);
        o.insert(QStringLiteral("replies"), replies);
    }
    return o;
}

// A page answer: `newestFirst` as the server orders it.
inline QJsonObject page(const QList<QJsonObject> &newestFirst, bool hasMore)
{
    QJsonArray items;
    for (const QJsonObject &o : newestFirst)
        items.append(o);
    return {{QStringLiteral("has_more"), hasMore}, {QStringLiteral("comments"), items}};
}

// Comments `from` down to `to` (ids), newest first, by `email`.
inline QList<QJsonObject> run(qint64 from, qint64 to, const QString &email)
{
    QList<QJsonObject> out;
    for (qint64 id = from; id >= to; --id)
        out << entry(id, email, QStringLiteral("comentário %1").arg(id));
    return out;
}

inline QJsonObject ok(const QJsonValue &total = QJsonValue::Undefined, const QJsonObject &comment = {})
{
    QJsonObject o{{QStringLiteral("status"), QStringLiteral("ok")}};
    if (!total.isUndefined())
        o.insert(QStringLiteral("total_count"), total);
    if (!comment.isEmpty())
        o.insert(QStringLiteral("comment"), comment);
    return o;
}

} // namespace CommentJson
