/*
 * Pairs a heading with its text and declares their source.
 */
#pragma once

#include <QList>
#include <QString>

// One introduction page.
struct Onboarder
{
    QString title;
    QString hint;
    static QList<Onboarder> getOnboardingItems();
};
