#pragma once

#include <QString>
#include <QUrl>

// Where the embedded YouTube player loads a video from, and whether this
// process can run the web engine that shows it. No web engine header here:
// the engine loads only with the player's QML.
namespace YoutubeEmbed {

// The page to load for a video: a full http(s) address is kept as it is; a
// bare id is appended to `base` as one path segment, with the player's options
// as the query. Empty when there is no base or the id cannot name a video.
QUrl pageUrl(const QUrl &base, const QString &idOrAddress, bool live);

// Why the web engine cannot start in this process ("" when it can). Written to
// the log the first time it is not empty.
QString problem();

} // namespace YoutubeEmbed
