/*
 * Turns a tap on a catalogue entry into a route push. For an item, the list is first narrowed to
 * its type, then handed to the player model or packed into the route's arguments. Without a
 * navigator nothing is pushed, though an audio playlist is still prepared.
 */
#include "player/MediaOpening.h"

#include "api/Categories.h"
#include "api/Media.h"
#include "library/Utility.h"
#include "player/AudioPlayerModel.h"
#include "shell/ModelRegistry.h"
#include "shell/Ports.h"
#include "shell/RouteArguments.h"

namespace MediaOpening {

void openMedia(ModelRegistry &registry, const QList<Media> &list, const Media &item)
{
    Navigator *navigator = registry.services().navigator;
    const QList<Media> sameType = Utility::extractMediaByType(list, item.mediaType);
    if (item.mediaType.toLower() == QLatin1String("audio")) {
        // This route is pushed without arguments, so the model has to hold the playlist before the
        // page opens.
        if (auto *player = registry.get<AudioPlayerModel>())
            player->preparePlaylist(sameType, item);
        if (navigator)
            navigator->push(QStringLiteral("/playerpage"));
        return;
    }
    ScreenArguements args;
    args.item = QVariant::fromValue(item);
    for (const Media &m : sameType)
        args.list.append(QVariant::fromValue(m));
    if (navigator)
        navigator->push(QStringLiteral("/videoplayer"), QVariant::fromValue(args));
}

void openCategory(ModelRegistry &registry, const Categories &category)
{
    ScreenArguements args;
    args.item = QVariant::fromValue(category);
    if (Navigator *navigator = registry.services().navigator)
        navigator->push(QStringLiteral("/categoriesmedia"), QVariant::fromValue(args));
}

} // namespace MediaOpening
