#pragma once

#include "library/Downloads.h"
#include "library/LoadOrder.h"
#include "shell/ModelRegistry.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class DownloadRequest;
class FileDownloader;
class QQmlEngine;
class QJSEngine;

namespace QCoro {
template <typename T>
class Task;
}

// The downloads list (newest first) and the downloads running in this run.
// A running entry lives only in memory; its row is written when its request
// reports `finished`, so a download cut short by the end of the program is
// not listed at the next start. A failed attempt keeps its entry, with the
// reason in `error`, until the user retries (resume) or deletes it.
//
// Each entry is a row for the downloads screen; `changed()` follows every
// change for C++ listeners.
class DownloadsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QString folder READ folder NOTIFY changed)
public:
    enum Role {
        EntryRole = Qt::UserRole + 1,
        IdRole,
        TitleRole,
        CategoryRole,
        CoverPhotoRole,
        DurationRole,
        MediaTypeRole,
        HttpRole,
        FinishedRole,
        PausedRole,
        QueuedRole,
        ProgressRole,
        ErrorRole,
    };

    // `downloader` unset: the model makes its own.
    explicit DownloadsModel(const Services &services, FileDownloader *downloader = nullptr,
                            QObject *parent = nullptr);
    ~DownloadsModel() override;
    static DownloadsModel *create(QQmlEngine *, QJSEngine *) { return qmlSharedModel<DownloadsModel>(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_downloads.size()); }
    const QList<Downloads> &downloads() const { return m_downloads; }
    QString folder() const { return m_folder; }
    // Requests started in this run that have not yet ended.
    int activeRequests() const { return int(m_active.size()); }

    // "<documents>/tonvela", created with its parents; false when it cannot be.
    bool createFolderInAppDocDir();
    // The list from the table, newest first; downloads still running stay on top.
    QCoro::Task<void> getDownloads();
    // Starts downloading a new entry (the downloads screen calls it with the
    // entry it was opened with); a previous download of the item goes first.
    QCoro::Task<void> initDownloads(std::optional<Downloads> entry);
    // Downloads the file of an entry that is listed but not on this machine.
    Q_INVOKABLE void initDownloads2(const Downloads &entry);
    // A state or progress event of the request for `address`.
    QCoro::Task<void> setStatus(DownloadStatus state, const QString &address);
    void setProgress(const QString &address, int percent);
    // The red bin of a running download: cancels it, no confirmation.
    Q_INVOKABLE void deleteItem(const Downloads &entry);
    Q_INVOKABLE void pauseDownload(const Downloads &entry);
    // Also retries an entry whose attempt failed.
    Q_INVOKABLE void resumeDownload(const Downloads &entry);
    // Row, list entry and file; then the backup entry when a user is signed in.
    QCoro::Task<void> deleteExistingMedia(qint64 id);
    // "Deletar": asks, then deleteExistingMedia.
    Q_INVOKABLE void removeDownloadedMedia(qint64 id);
    QCoro::Task<void> removeDownloadedMediaTask(qint64 id);

    // The first entry with that id, whatever its state (a Downloads), or undefined.
    Q_INVOKABLE QVariant isMediaInDownloads(qint64 id) const;
    // The item of the first finished entry with that id (a Media), or undefined.
    Q_INVOKABLE QVariant isMediaDownloaded(qint64 id) const;
    std::optional<Downloads> entryFor(qint64 id) const;
    std::optional<Media> downloadedMediaFor(qint64 id) const;

    // What the tile says when an attempt failed.
    static QString failureText(int failure);

Q_SIGNALS:
    void changed();

private:
    void startRequest(const QString &address, const QString &fileName);
    void onRequestStatus(DownloadRequest *request, DownloadStatus state);
    void onRequestProgress(DownloadRequest *request, double fraction);
    void onRequestError(DownloadRequest *request, int failure, const QString &message);
    DownloadRequest *activeFor(const QString &address) const;
    void dropRequest(DownloadRequest *request, bool cancel);
    int rowOfAddress(const QString &address) const;
    int rowOfId(qint64 id) const;
    void rowChanged(int row);
    QString folderOrIntended() const;

    Services m_services;
    FileDownloader *m_downloader;
    QList<Downloads> m_downloads;
    QList<QPointer<DownloadRequest>> m_active;
    QString m_folder;
    LoadOrder m_loads;
};
