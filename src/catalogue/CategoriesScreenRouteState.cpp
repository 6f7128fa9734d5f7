/*
 * Chooses the column count and cell shape of the categories grid by testing the width against
 * rising, exclusive upper bounds. A width of exactly 400 therefore gets two columns and a ratio of
 * 1.
 */
#include "catalogue/CategoriesScreenRouteState.h"

#include <cmath>

namespace CategoriesGrid {

int getItemCount(double w)
{
    if (w < 400)
        return 1;
    if (w < 500)
        return 2;
    if (w < 600)
        return 3;
    if (w < 650)
        return 4;
    if (w < 1000)
        return 5;
    return 6;
}

double getItemchildAspectRatio(double w)
{
    struct Band
    {
        double below;
        double ratio;
    };
    // Keep the bounds ascending, because the first match wins: 620 fails 600, passes 650 and gives
    // 0.75.
    static constexpr Band bands[] = {{400, 2},   {450, 1},    {500, 1.2},  {600, 0.9},  {650, 0.75},
                                     {720, 0.6}, {750, 0.7},  {820, 0.8},  {1080, 0.9}, {1300, 1},
                                     {1600, 1.2}, {1800, 1.5}};
    for (const Band &b : bands) {
        if (w < b.below)
            return b.ratio;
    }
    return 1;
}

} // namespace CategoriesGrid
