#pragma once

#include "shell/Result.h"

#include <QMetaType>
#include <QString>
#include <QtCore/qobjectdefs.h>

class QJsonObject;

// One comment of an item's thread, as the server sends it. "content" stays in
// its encoded form; a null text is an absent field.
struct Comments
{
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(qint64 date MEMBER date)
    Q_PROPERTY(qint64 replies MEMBER replies)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString content MEMBER content)
public:
    qint64 id = 0;
    qint64 date = 0;
    qint64 replies = 0;
    QString email;
    QString name;
    QString content;

    // Integers may come as numbers or decimal texts; "media_id" and "edited"
    // must be there but are not kept; texts must be strings or null.
    static Result<Comments> fromJson(const QJsonObject &json);
};

// One reply to a comment: a comment without a reply count, under "comment_id".
struct Replies
{
    qint64 id = 0;
    qint64 date = 0;
    QString email;
    QString name;
    QString content;

    static Result<Replies> fromJson(const QJsonObject &json);
};

