#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>

// Runs tonvela-server on an ephemeral loopback port over the catalogue the
// fixture seeded once (TONVELA_SERVER_DATA), with its own copy of the database.
class ServerHarness
{
public:
    struct Reply
    {
        int status = 0; // 0: no answer
        QByteArray body;
        QJsonObject json;
        bool isJson = false;
        std::multimap<std::string, std::string> headers;
        QString header(const char *name) const;
    };

    ServerHarness() = default;
    ~ServerHarness();

    // Starts the server; false (with the reason in error()) when it did not come up.
    bool start(const QStringList &extraArgs = {});
    // Starts the server on a database file that does not exist yet (its first
    // start), in `folder` when given (the caller's, made beforehand).
    bool startFresh(const QStringList &extraArgs = {}, const QString &folder = {});
    // Another server over the same database copy (e.g. with other options).
    bool startSibling(ServerHarness &other, const QStringList &extraArgs) const;
    void stop();
    QString error() const { return m_error; }
    int port() const { return m_port; }
    qint64 pid() const;
    QString base() const;
    QString dbPath() const { return m_dbPath; }
    QString workDir() const { return m_dir ? m_dir->path() : QString(); }
    static QString dataDir();
    static QString serverBinary();
    QString log() const;

    // Style A: text/plain body; style B: application/json. The body is {"data": data}.
    Reply post(const QString &endpoint, const QJsonObject &data, bool styleA = true) const;
    Reply postRaw(const QString &path, const QByteArray &body, const char *contentType) const;
    Reply get(const QString &path, const std::multimap<std::string, std::string> &headers = {}) const;
    Reply postForm(const QString &path, const std::multimap<std::string, std::string> &fields) const;

private:
    bool launch(const QStringList &args);

    std::shared_ptr<QTemporaryDir> m_dir;
    QString m_dbPath;
    QString m_logPath;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
    QString m_error;
};
