// Runs tonvela-server on a free loopback port over a seeded data folder, with
// its own copy of the database, for the benchmarks that talk to it.
#pragma once

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

struct ServerProcess
{
    QTemporaryDir dir;
    std::unique_ptr<QProcess> process;
    int port = 0;
    QString error;

    explicit ServerProcess(const QStringList &extraArgs = {})
    {
        const QString bin = qEnvironmentVariable("TONVELA_SERVER_BIN");
        const QString data = qEnvironmentVariable("TONVELA_SERVER_DATA");
        if (bin.isEmpty() || data.isEmpty()) {
            error = QStringLiteral("set TONVELA_SERVER_BIN and TONVELA_SERVER_DATA (a seeded data folder)");
            return;
        }
        const QString db = dir.filePath(QStringLiteral("bench.db"));
        QFile::copy(data + QStringLiteral("/tonvela-server.db"), db);
        const QString log = dir.filePath(QStringLiteral("log"));
        process = std::make_unique<QProcess>();
        // Into a file, not a pipe that nobody drains; the port line is read from it below.
        process->setStandardOutputFile(log);
        process->setStandardErrorFile(log, QIODevice::Append);
        process->start(bin, QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), data,
                                        QStringLiteral("--db"), db} +
                                extraArgs);
        const QRegularExpression re(QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)"));
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            QFile f(log);
            if (f.open(QIODevice::ReadOnly)) {
                const auto m = re.match(QString::fromUtf8(f.readAll()));
                if (m.hasMatch()) {
                    port = m.captured(1).toInt();
                    return;
                }
            }
            QThread::msleep(20);
        }
        error = QStringLiteral("the server did not start");
    }
    ~ServerProcess()
    {
        if (process) {
            process->terminate();
            if (!process->waitForFinished(10000))
                process->kill();
            process->waitForFinished(5000);
        }
    }
};
