#pragma once

#include "library/DownloadStatus.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QThread;
class FileDownloader;
class TransferWorker;

// One file being downloaded. Lives on the UI thread; its events arrive there
// in order: states (queued, started, paused, resumed, cancelled, finished),
// progress (the fraction received, in steps of 0.01, only on change) and
// errors. A late subscriber reads the latest values from the properties.
class DownloadRequest : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString address READ address CONSTANT)
    Q_PROPERTY(QString destination READ destination CONSTANT)
    Q_PROPERTY(DownloadStatusNs::DownloadStatus status READ status NOTIFY statusChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString errorString READ errorString NOTIFY errorOccurred)
public:
    enum class Failure {
        None,
        BadAddress, // not an http(s) address, or it names no file
        Folder,     // the destination cannot be written
        Disk,       // writing or renaming failed half-way
        Connection, // refused, dropped, timed out
        Status,     // the server answered with an error status
        Incomplete, // the body ended before its announced length
    };
    Q_ENUM(Failure)

    QString address() const { return m_address; }
    QString destination() const { return m_destination; }
    DownloadStatus status() const { return m_status; }
    double progress() const { return m_progress; }
    Failure failure() const { return m_failure; }
    QString errorString() const { return m_errorString; }
    // The answer's HTTP status of the latest attempt (206 for a resumed part), 0 before one.
    int httpStatus() const { return m_httpStatus; }
    // Where the latest attempt asked the server to start (a Range request), 0 for the whole file.
    qint64 requestedFrom() const { return m_requestedFrom; }

    Q_INVOKABLE void pause();
    Q_INVOKABLE void resume();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void statusChanged(DownloadStatusNs::DownloadStatus status);
    void progressChanged(double fraction);
    void errorOccurred(DownloadRequest::Failure failure, const QString &message);

private:
    friend class FileDownloader;
    DownloadRequest(FileDownloader *owner, int id, const QString &address, const QString &destination);

    QPointer<FileDownloader> m_owner;
    int m_id;
    QString m_address;
    QString m_destination;
    DownloadStatus m_status = DownloadStatus::queued;
    double m_progress = 0;
    Failure m_failure = Failure::None;
    QString m_errorString;
    int m_httpStatus = 0;
    qint64 m_requestedFrom = 0;
};

// Downloads files over Qt Network on a thread of its own, at most
// `maxParallel` at a time (the rest wait, `queued`). The body goes to
// "<destination>.part" as it arrives and is renamed to the destination only
// once complete, so an interrupted download never looks finished. Pause then
// resume continues with a Range request when the server offers byte ranges,
// and starts over otherwise. Disk and network work never runs on the UI thread.
class FileDownloader : public QObject
{
    Q_OBJECT
public:
    explicit FileDownloader(QObject *parent = nullptr, int maxParallel = 5);
    // Stops every transfer; ".part" files stay behind, nothing is renamed.
    ~FileDownloader() override;

    // Starts (or queues) a download and returns its request at once. The
    // request belongs to the downloader; its holder may delete it once it has
    // ended (cancelled, finished) or is no longer wanted.
    DownloadRequest *download(const QString &address, const QString &destinationPath);

    // Transfers running now (not queued, paused or ended).
    int running() const { return m_running; }

    static QString partPath(const QString &destination) { return destination + QStringLiteral(".part"); }

Q_SIGNALS:
    void runningChanged(int count);

private:
    friend class DownloadRequest;
    friend class TransferWorker;
    enum class Op { Pause, Resume, Cancel };
    void post(int id, Op op);
    // Called on the UI thread with what the worker reported.
    void deliverStatus(int id, DownloadStatus status);
    void deliverProgress(int id, double fraction);
    void deliverError(int id, int failure, const QString &message);
    void deliverAnswer(int id, int httpStatus, qint64 requestedFrom);
    void deliverRunning(int count);

    QThread *m_thread;
    TransferWorker *m_worker; // lives on m_thread
    QHash<int, QPointer<DownloadRequest>> m_requests;
    int m_nextId = 1;
    int m_running = 0;
};
