/*
 * Builds the labels in display order; MediaMenuActions::choose compares against these same texts,
 * so a changed label must change there too.
 */
#include "library/MediaMenu.h"

#include "api/Media.h"

namespace MediaMenu {

QStringList entries(const Media &item, Place place, bool bookmarked)
{
    QStringList out;
    // With http true, even an item on the downloads screen gets the catalogue entries.
    const bool localFile = place.downloadsScreen && !item.http;
    if (localFile)
        out << QStringLiteral("Deletar");
    else if (item.canDownload && item.videoType == u"mp4_video")
        out << QStringLiteral("Download");
    if (item.mediaType == u"audio")
        out << (place.playlistEntry ? QStringLiteral("Remover da playlist") : QStringLiteral("Adicionar a Playlist"));
    if (!localFile)
        out << (bookmarked ? QStringLiteral("Não Favorito") : QStringLiteral("Favoritos"));
    out << QStringLiteral("Compartilhar");
    return out;
}

} // namespace MediaMenu
