#pragma once

#include <QtCore/qcontainerfwd.h>
#include <QtGlobal>

class ApiClient;
class QString;
struct Media;

// Small helpers shared by the screens.
namespace Utility {

// Asks the server to drop one entry of the signed-in user's backup ("type"
// "downloads", "bookmarks" or "playlist"; `itmid` the item's or playlist's id).
// Fire and forget: the answer is not read, a failure is only logged and the
// local deletion, already done, stands. Without an e-mail nothing is sent.
void processonserver(ApiClient *api, const QString &email, const QString &type, qint64 itmid);

// The entries whose mediaType equals `type`, in list order.
QList<Media> extractMediaByType(const QList<Media> &list, const QString &type);

} // namespace Utility
