#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// What a screen opened by route is about: the record and its related records.
class ScreenArguements
{
    Q_GADGET
    QML_VALUE_TYPE(screenArguements)
    Q_PROPERTY(QVariant item MEMBER item)
    Q_PROPERTY(QVariantList list MEMBER list)
public:
    QVariant item;
    QVariantList list;
};

// The item whose comments (or the comment whose replies) are shown, and how many there are.
class CommentsArguement
{
    Q_GADGET
    QML_VALUE_TYPE(commentsArguement)
    Q_PROPERTY(QVariant item MEMBER item)
    Q_PROPERTY(int count MEMBER count)
public:
    QVariant item;
    int count = 0;
};
