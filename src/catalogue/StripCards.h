#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The measures of the cards in the home feed's strips, in one place for the strips'
// QML and for the start, which prepares the first cards' pictures at these sizes
// before the strips are made.
class StripCards : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int categoryPicture READ categoryPicture CONSTANT)
    Q_PROPERTY(int mediaPicture READ mediaPicture CONSTANT)
    Q_PROPERTY(int pictureRadius READ pictureRadius CONSTANT)
    Q_PROPERTY(int spacing READ spacing CONSTANT)
    Q_PROPERTY(int margin READ margin CONSTANT)
public:
    using QObject::QObject;

    // Square pictures: a category card is as wide as its picture, a media card too.
    static constexpr int categoryPictureSide = 180;
    static constexpr int mediaPictureSide = 200;
    static constexpr int radius = 20;
    static constexpr int cardSpacing = 12;
    // Before the first card and after the last.
    static constexpr int stripMargin = 12;

    int categoryPicture() const { return categoryPictureSide; }
    int mediaPicture() const { return mediaPictureSide; }
    int pictureRadius() const { return radius; }
    int spacing() const { return cardSpacing; }
    int margin() const { return stripMargin; }

    // How many cards `cardWidth` wide a strip `stripWidth` wide shows, wholly or in part,
    // before it is scrolled.
    static int shownCount(int stripWidth, int cardWidth);
};
