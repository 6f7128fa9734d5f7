#include "library/Utility.h"

#include "api/ApiClient.h"
#include "api/Media.h"
#include "shell/Logging.h"

#include <QCoroTask>
#include <QPointer>

namespace Utility {

namespace {

QCoro::Task<void> deleteBackupEntry(QPointer<ApiClient> api, QString email, QString type, qint64 itmid)
{
    // A failure is logged by the client ("deletemediabackup = ..."); nothing else follows from it.
    auto pending = api->deleteMediaBackup(email, type, itmid);
    (void)co_await std::move(pending);
}

} // namespace

void processonserver(ApiClient *api, const QString &email, const QString &type, qint64 itmid)
{
    if (!api || email.isEmpty()) {
        qCDebug(lcLibrary).noquote() << "processonserver skipped =" << type << itmid;
        return;
    }
    // Not awaited: the task runs to completion on its own.
    deleteBackupEntry(api, email, type, itmid);
}

QList<Media> extractMediaByType(const QList<Media> &list, const QString &type)
{
    QList<Media> out;
    for (const Media &m : list) {
        if (m.mediaType == type)
            out.append(m);
    }
    return out;
}

} // namespace Utility
