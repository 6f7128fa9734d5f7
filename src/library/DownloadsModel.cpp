/*
 * Presents the downloads as a list model, runs their requests and keeps list, database and folder
 * in step. A new download gets a row in memory and a request in m_active; request signals find
 * their row through downloadUrl, which holds the address being fetched, while streamUrl holds the
 * local file name. The database row is written when the request reports finished, and only then is
 * the request dropped, so a reload can tell which entries to keep. Requests no longer in m_active
 * are ignored. Coroutines check a QPointer before touching members after a co_await.
 */
#include "library/DownloadsModel.h"

#include "api/Media.h"
#include "library/FileDownloader.h"
#include "library/LibraryEvents.h"
#include "library/SQLiteDbProvider.h"
#include "library/Utility.h"
#include "shell/Alerts.h"
#include "shell/EventBus.h"
#include "shell/Logging.h"
#include "shell/UserStore.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

namespace {

QString intendedFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/tonvela");
}

} // namespace

// Without a downloader the model creates one as its own child; one passed in keeps its owner. The
// first load is started, not awaited, so the list is still empty when the constructor returns.
DownloadsModel::DownloadsModel(const Services &services, FileDownloader *downloader, QObject *parent)
    : QAbstractListModel(parent), m_services(services),
      m_downloader(downloader ? downloader : new FileDownloader(this))
{
    createFolderInAppDocDir();
    getDownloads();
}

DownloadsModel::~DownloadsModel() = default;

int DownloadsModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows exist only under the invalid root index, and a valid parent has no
    // children.
    return parent.isValid() ? 0 : int(m_downloads.size());
}

QVariant DownloadsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_downloads.size())
        return {};
    const Downloads &d = m_downloads.at(index.row());
    switch (role) {
    case EntryRole:
        return QVariant::fromValue(d);
    case IdRole:
        return d.id;
    case Qt::DisplayRole:
    case TitleRole:
        return d.title;
    case CategoryRole:
        return d.category;
    case CoverPhotoRole:
        return d.coverPhoto;
    case DurationRole:
        return d.duration;
    case MediaTypeRole:
        return d.mediaType;
    case HttpRole:
        return d.http;
    case FinishedRole:
        return d.isFinished();
    case PausedRole:
        return d.isPaused();
    case QueuedRole:
        return d.isQueued();
    case ProgressRole:
        return d.progress;
    case ErrorRole:
        return d.error;
    default:
        return {};
    }
}

QHash<int, QByteArray> DownloadsModel::roleNames() const
{
    return {{EntryRole, "entry"},         {IdRole, "mediaId"},         {TitleRole, "title"},
            {CategoryRole, "category"},   {CoverPhotoRole, "coverPhoto"}, {DurationRole, "duration"},
            {MediaTypeRole, "mediaType"}, {HttpRole, "http"},           {FinishedRole, "finished"},
            {PausedRole, "paused"},       {QueuedRole, "queued"},       {ProgressRole, "progress"},
            {ErrorRole, "error"}};
}

bool DownloadsModel::createFolderInAppDocDir()
{
    const QString path = intendedFolder();
    // mkpath also succeeds when the folder already exists. m_folder is set only after both checks,
    // so an empty m_folder means there is no usable folder, and deleteExistingMedia then refuses
    // to remove files.
    if (!QDir().mkpath(path) || !QFileInfo(path).isDir()) {
        qCWarning(lcLibrary).noquote() << "cannot create the downloads folder =" << path;
        return false;
    }
    m_folder = QDir(path).absolutePath();
    return true;
}

QString DownloadsModel::folderOrIntended() const
{
    // Without a folder the download still starts, and fails with a clear reason.
    return m_folder.isEmpty() ? intendedFolder() : m_folder;
}

QCoro::Task<void> DownloadsModel::getDownloads()
{
    QPointer<DownloadsModel> self(this);
    SQLiteDbProvider *db = m_services.db;
    if (!db)
        co_return;
    // Issued before the read starts, so that apply can judge this result against other loads when
    // it arrives.
    const quint64 ticket = m_loads.issue();
    const Result<QList<Downloads>> rows = co_await db->getAllDownloads();
    if (!self)
        co_return;
    if (!rows) {
        qCWarning(lcLibrary).noquote() << "getAllDownloads =" << rows.error().message;
        co_return;
    }
    if (!m_loads.apply(ticket))
        co_return;
    // Downloads of this run exist only here until their row is written (a
    // request leaves the active list only after that): reloading keeps them.
    QList<Downloads> merged;
    // Ids whose in-memory entry wins over the database row. With 7 running and rows 7 and 9
    // stored, the merged list is the running 7 followed by 9, so no id from a running entry
    // appears twice.
    QSet<qint64> running;
    for (const Downloads &d : std::as_const(m_downloads)) {
        // The second test covers an entry that already reads finished while its row is still being
        // written: its request is still active at that point.
        if (!d.isFinished() || activeFor(d.downloadUrl)) {
            merged.append(d);
            running.insert(d.id);
        }
    }
    for (const Downloads &d : *rows) {
        if (!running.contains(d.id))
            merged.append(d);
    }
    beginResetModel();
    m_downloads = merged;
    endResetModel();
    Q_EMIT changed();
}

QCoro::Task<void> DownloadsModel::initDownloads(std::optional<Downloads> entry)
{
    if (!entry)
        co_return;
    QPointer<DownloadsModel> self(this);
    // Clears out an earlier download of the same item, file included, before the new request can
    // write to the same file name.
    co_await deleteExistingMedia(entry->id);
    if (!self)
        co_return;
    // The name must be derived while streamUrl still holds the address. For id 42 and an address
    // ending in song.mp3, downloadUrl then receives the address and streamUrl becomes 42.mp3.
    const QString fileName = Downloads::fileNameFor(entry->id, entry->streamUrl);
    startRequest(entry->streamUrl, fileName);
    entry->downloadUrl = entry->streamUrl;
    entry->streamUrl = fileName;
    entry->error.clear();
    // Running from now on: an entry must not read `finished` before its file is there.
    entry->status = DownloadStatus::queued;
    entry->progress = 0;
    beginInsertRows({}, 0, 0);
    // The entry lives only in memory for now; setStatus writes its database row when the download
    // finishes.
    m_downloads.prepend(*entry);
    endInsertRows();
    Q_EMIT changed();
}

// Downloads an entry that is already listed, such as one restored from a backup. Unlike
// initDownloads it removes nothing first: the existing row is switched in place to the local file
// name, with http cleared, and starts again as queued with no progress.
void DownloadsModel::initDownloads2(const Downloads &entry)
{
    const QString fileName = Downloads::fileNameFor(entry.id, entry.streamUrl);
    startRequest(entry.streamUrl, fileName);
    const int row = rowOfId(entry.id);
    if (row >= 0) {
        Downloads &d = m_downloads[row];
        d.http = false;
        d.downloadUrl = entry.streamUrl;
        d.streamUrl = fileName;
        d.error.clear();
        d.status = DownloadStatus::queued;
        d.progress = 0;
        rowChanged(row);
    }
    Q_EMIT changed();
}

void DownloadsModel::startRequest(const QString &address, const QString &fileName)
{
    DownloadRequest *request = m_downloader->download(address, folderOrIntended() + u'/' + fileName);
    // Registered before the signals are connected, because the handlers ignore a request that is
    // not in this list.
    m_active.append(request);
    connect(request, &DownloadRequest::statusChanged, this,
            [this, request](DownloadStatus s) { onRequestStatus(request, s); });
    connect(request, &DownloadRequest::progressChanged, this,
            [this, request](double f) { onRequestProgress(request, f); });
    connect(request, &DownloadRequest::errorOccurred, this,
            [this, request](DownloadRequest::Failure f, const QString &message) {
                onRequestError(request, int(f), message);
            });
}

void DownloadsModel::onRequestStatus(DownloadRequest *request, DownloadStatus state)
{
    // A request whose entry was deleted no longer speaks for any entry.
    if (!m_active.contains(request))
        return;
    // Everything is passed as a parameter, not captured: parameters are copied into the coroutine
    // frame, while captures would die with the temporary lambda at the first suspension. The
    // address is held by value because setStatus takes it by reference and keeps using it after
    // its own awaits.
    [](QPointer<DownloadsModel> self, QPointer<DownloadRequest> request, DownloadStatus state,
       QString address) -> QCoro::Task<void> {
        co_await self->setStatus(state, address);
        // Dropped only after setStatus is done, so a reload running meanwhile still sees the
        // request as active and keeps the entry. Other states leave the request in place, so it
        // can be paused and resumed.
        if (self && (state == DownloadStatus::cancelled || state == DownloadStatus::finished))
            self->dropRequest(request, false);
    }(this, request, state, request->address());
}

void DownloadsModel::onRequestProgress(DownloadRequest *request, double fraction)
{
    // The tiny addition offsets floating-point error before truncation: 0.29 * 100 comes out just
    // below 29 and would otherwise show as 28.
    if (m_active.contains(request))
        setProgress(request->address(), int(fraction * 100 + 1e-9));
}

void DownloadsModel::onRequestError(DownloadRequest *request, int failure, const QString &message)
{
    if (!m_active.contains(request))
        return;
    qCWarning(lcLibrary).noquote() << "error" << message;
    const int row = rowOfAddress(request->address());
    if (row < 0)
        return;
    // The user sees a fixed text chosen by the kind of failure; the technical message goes only to
    // the log. The text stays until the download starts or resumes, or is requested again.
    m_downloads[row].error = failureText(failure);
    rowChanged(row);
    Q_EMIT changed();
}

QString DownloadsModel::failureText(int failure)
{
    switch (DownloadRequest::Failure(failure)) {
    case DownloadRequest::Failure::BadAddress:
        return QStringLiteral("Falha no download: o endereço não indica um arquivo.");
    case DownloadRequest::Failure::Folder:
        return QStringLiteral("Falha no download: não foi possível gravar na pasta de downloads.");
    case DownloadRequest::Failure::Disk:
        return QStringLiteral("Falha no download: não foi possível gravar o arquivo.");
    case DownloadRequest::Failure::Status:
        return QStringLiteral("Falha no download: o servidor não entregou o arquivo.");
    // Listed without a default, so a compiler can warn when a new kind is added. These kinds, like
    // a number outside the enum, get the general connection text below.
    case DownloadRequest::Failure::Connection:
    case DownloadRequest::Failure::Incomplete:
    case DownloadRequest::Failure::None:
        break;
    }
    return QStringLiteral("Falha no download: a conexão com o servidor falhou.");
}

// Applies a reported state to the row with this address; an unknown address changes nothing. For
// finished it also saves the entry, and views are notified only after the save. A failed save is
// logged and the entry still counts as finished in this run.
QCoro::Task<void> DownloadsModel::setStatus(DownloadStatus state, const QString &address)
{
    if (m_downloads.isEmpty())
        co_return;
    int row = rowOfAddress(address);
    if (row < 0)
        co_return;
    m_downloads[row].status = state;
    if (state == DownloadStatus::started || state == DownloadStatus::resumed)
        m_downloads[row].error.clear();
    if (state == DownloadStatus::finished) {
        // A copy, because the list may be reset or the row removed during the awaits below. Until
        // self is checked only locals are used, so the save and the playlist event go through even
        // if the model is destroyed meanwhile.
        const Downloads entry = m_downloads.at(row);
        QPointer<DownloadsModel> self(this);
        if (SQLiteDbProvider *db = m_services.db) {
            // A listed entry downloaded again (restored from a backup) replaces its row.
            const Result<qint64> saved = co_await db->replaceDownloadItem(entry);
            if (!saved)
                qCWarning(lcLibrary).noquote() << "addNewDownloadItem =" << saved.error().message;
            if (entry.playlistId) {
                const Media m = Downloads::mapMediaFromDownload(entry);
                const Result<int> updated = co_await db->updateAllPlaylistMedia(m, entry.downloadUrl);
                if (!updated)
                    qCWarning(lcLibrary).noquote() << "updateAllPlaylistMedia =" << updated.error().message;
                // Published after the playlist update has been tried, so listeners that read the
                // playlist on this event do so after that attempt; a failed update does not hold
                // it back.
                eventBus().publish(OnPlaylistItemDownloaded{*entry.playlistId});
            }
        } else if (entry.playlistId) {
            eventBus().publish(OnPlaylistItemDownloaded{*entry.playlistId});
        }
        if (!self)
            co_return;
        // The old row number may be stale after the awaits; -1 here means the entry was removed
        // meanwhile, and only changed() is sent.
        row = rowOfAddress(address);
    }
    if (row >= 0)
        rowChanged(row);
    Q_EMIT changed();
}

void DownloadsModel::setProgress(const QString &address, int percent)
{
    if (m_downloads.isEmpty())
        return;
    const int row = rowOfAddress(address);
    // Progress can be reported far more often than the whole percentage moves; repeats are dropped
    // to spare the views.
    if (row < 0 || m_downloads[row].progress == percent)
        return;
    m_downloads[row].progress = percent;
    const QModelIndex i = index(row);
    Q_EMIT dataChanged(i, i, {ProgressRole});
    Q_EMIT changed();
}

// Removes the row, the running request and the database row, but leaves a finished file on disk.
// The database call is made even when no row is listed, and its result is not awaited.
void DownloadsModel::deleteItem(const Downloads &entry)
{
    const int row = rowOfId(entry.id);
    if (row >= 0) {
        beginRemoveRows({}, row, row);
        m_downloads.removeAt(row);
        endRemoveRows();
        if (DownloadRequest *request = activeFor(entry.downloadUrl))
            dropRequest(request, true);
    }
    if (m_services.db)
        (void)m_services.db->deleteDownloadMedia(entry.id);
    Q_EMIT changed();
}

void DownloadsModel::pauseDownload(const Downloads &entry)
{
    // The entry serves only to look up its request by address; without an active one nothing
    // happens. The row's new status arrives through onRequestStatus.
    if (DownloadRequest *request = activeFor(entry.downloadUrl)) {
        request->pause();
        Q_EMIT changed();
    }
}

void DownloadsModel::resumeDownload(const Downloads &entry)
{
    if (DownloadRequest *request = activeFor(entry.downloadUrl)) {
        request->resume();
        Q_EMIT changed();
    }
}

QCoro::Task<void> DownloadsModel::deleteExistingMedia(qint64 id)
{
    // A copy, because the reload below replaces the list and the file name is needed afterwards.
    const std::optional<Downloads> entry = entryFor(id);
    if (!entry)
        co_return;
    // Walking backwards keeps the indexes still to be visited valid when a row is removed.
    // Finished rows are skipped here and left to the reload below.
    QPointer<DownloadsModel> self(this);
    // A download of the item still running would write the same file: stop it first.
    for (qsizetype i = m_downloads.size() - 1; i >= 0; --i) {
        const Downloads &d = m_downloads.at(i);
        if (d.id != id || d.isFinished())
            continue;
        // Must come before removeAt, since d refers into the list and is invalid once its row is
        // gone.
        if (DownloadRequest *request = activeFor(d.downloadUrl))
            dropRequest(request, true);
        beginRemoveRows({}, int(i), int(i));
        m_downloads.removeAt(i);
        endRemoveRows();
    }
    if (m_services.db)
        (void)m_services.db->deleteDownloadMedia(id);
    co_await getDownloads();
    if (!self)
        co_return;

    // The name comes from the table (or a restored backup): it must stay inside the folder.
    if (m_folder.isEmpty() || !Downloads::isBareFileName(entry->streamUrl)) {
        qCWarning(lcLibrary).noquote() << "filedeleteissues = not a file of the downloads folder:" << entry->streamUrl;
        co_return;
    }
    QFile file(m_folder + u'/' + entry->streamUrl);
    // A missing file also counts as a failure, so the server is asked to drop the backup entry
    // only after a local file was really removed.
    if (!file.remove()) {
        qCWarning(lcLibrary).noquote() << "filedeleteissues =" << file.errorString();
        co_return;
    }
    if (!m_services.users)
        co_return;
    const Result<std::optional<Userdata>> user = co_await m_services.users->getUserData();
    if (!self || !user || !user->has_value())
        co_return;
    Utility::processonserver(m_services.api, (*user)->email, QStringLiteral("downloads"), id);
}

void DownloadsModel::removeDownloadedMedia(qint64 id)
{
    removeDownloadedMediaTask(id);
}

QCoro::Task<void> DownloadsModel::removeDownloadedMediaTask(qint64 id)
{
    Alerts *alerts = m_services.alerts;
    // With no way to ask the user, nothing is deleted.
    if (!alerts)
        co_return;
    QPointer<DownloadsModel> self(this);
    const bool ok = co_await alerts->confirm(
        QStringLiteral("Deletar"),
        QStringLiteral("Você deseja excluir este arquivo baixado? Se excluir e ele estiver em uma playlist offline "
                       "não funcionar mais.Você vai precisar baixar e colocar na playlist novamente."));
    if (!self || !ok)
        co_return;
    co_await deleteExistingMedia(id);
}

std::optional<Downloads> DownloadsModel::entryFor(qint64 id) const
{
    const int row = rowOfId(id);
    return row < 0 ? std::nullopt : std::optional(m_downloads.at(row));
}

std::optional<Media> DownloadsModel::downloadedMediaFor(qint64 id) const
{
    for (const Downloads &d : m_downloads) {
        // Unfinished entries are passed over instead of ending the search, so a finished copy
        // further down is still found.
        if (d.id == id && d.isFinished())
            return Downloads::mapMediaFromDownload(d);
    }
    return std::nullopt;
}

QVariant DownloadsModel::isMediaInDownloads(qint64 id) const
{
    const auto entry = entryFor(id);
    // An entry in any state counts, running ones included, and an invalid QVariant reads as
    // undefined in QML. isMediaDownloaded below answers only for finished entries and returns a
    // Media.
    return entry ? QVariant::fromValue(*entry) : QVariant();
}

QVariant DownloadsModel::isMediaDownloaded(qint64 id) const
{
    const auto media = downloadedMediaFor(id);
    return media ? QVariant::fromValue(*media) : QVariant();
}

DownloadRequest *DownloadsModel::activeFor(const QString &address) const
{
    for (const QPointer<DownloadRequest> &r : m_active) {
        // A QPointer turns null when its request is destroyed, so dead entries are stepped over.
        if (r && r->address() == address)
            return r;
    }
    return nullptr;
}

void DownloadsModel::dropRequest(DownloadRequest *request, bool cancel)
{
    // Taken out before cancel() so that a cancelled state it reports is ignored by
    // onRequestStatus. This also runs for a null request, which clears out the entries whose
    // request is already gone.
    m_active.removeAll(request);
    if (!request)
        return;
    if (cancel)
        request->cancel();
    // deleteLater and not delete, because this can run while one of the request's own signals is
    // being handled.
    request->deleteLater();
}

int DownloadsModel::rowOfAddress(const QString &address) const
{
    for (qsizetype i = 0; i < m_downloads.size(); ++i) {
        // The first match wins; initDownloads puts new entries at the top, so they are found ahead
        // of older ones with the same address.
        if (m_downloads.at(i).downloadUrl == address)
            return int(i);
    }
    return -1;
}

int DownloadsModel::rowOfId(qint64 id) const
{
    for (qsizetype i = 0; i < m_downloads.size(); ++i) {
        if (m_downloads.at(i).id == id)
            return int(i);
    }
    return -1;
}

void DownloadsModel::rowChanged(int row)
{
    const QModelIndex i = index(row);
    // No role list is given, which tells views to read all roles of the row again.
    Q_EMIT dataChanged(i, i);
}
