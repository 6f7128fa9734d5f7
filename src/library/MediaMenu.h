#pragma once

#include <QStringList>

struct Media;

// Which entries the three-dot menu of an item offers, by where it is shown.
namespace MediaMenu {

struct Place
{
    bool downloadsScreen = false; // a finished entry of the downloads screen
    bool playlistEntry = false;   // an entry of a playlist's screen
};

// In menu order. `bookmarked` says which of "Favoritos" / "Não Favorito"
// fits; neither is offered for a file on the downloads screen, which is not
// a catalogue item.
QStringList entries(const Media &item, Place place, bool bookmarked);

} // namespace MediaMenu
