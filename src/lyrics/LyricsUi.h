/*
 * Lets QML build UINetease values through a singleton; both methods are static, keep no state and
 * return the style by value.
 */
#pragma once

#include "lyrics/UINetease.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// Makes styles from QML.
class LyricsUi : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE static UINetease fromSettings(qreal lyricsFont, const QColor &lyricsColor,
                                              const QColor &chordsColor, int lyricsAlignment)
    {
        return UINetease::fromSettings(lyricsFont, lyricsColor, chordsColor, lyricsAlignment);
    }
    // Here align is the stored setting, so 0 is left, 2 is right and other numbers centre.
    Q_INVOKABLE static UINetease create(const QColor &highlightColor, qreal lineSpace, qreal inlineGap,
                                        int align, qreal defaultSize, qreal otherMainSize,
                                        qreal defaultExtSize, qreal highlightfont, const QColor &chordsColor);
};
