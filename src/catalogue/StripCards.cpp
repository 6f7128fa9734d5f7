/*
 * Divides the strip's room by the card pitch, rounding up.
 */
#include "catalogue/StripCards.h"

int StripCards::shownCount(int stripWidth, int cardWidth)
{
    const int room = stripWidth - stripMargin;
    if (room <= 0 || cardWidth <= 0)
        return 0;
    const int pitch = cardWidth + cardSpacing;
    // Strip 400, card 180: 388 over 192 gives 3.
    return (room + pitch - 1) / pitch;
}
