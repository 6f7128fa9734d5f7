/*
 * Runs gst-launch-1.0 as a child process and gives the seeder its file helpers: a short hash for
 * file names and a step that moves finished output into place. Callers build under a temporary
 * name, run the pipeline and then call publish, which keeps half-written output away from the
 * final names.
 */
#include "Gst.h"
#include "Config.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace tvs::seed {

// error must point to a string, because each failure path writes to it; success leaves it
// untouched. timeoutMs starts to count only after feed has returned.
bool gstLaunch(const QStringList &args, QString *error, int timeoutMs,
               const std::function<bool(const std::function<bool(const QByteArray &)> &)> &feed)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral("gst-launch-1.0"), QStringList{QStringLiteral("-q")} + args);
    if (!p.waitForStarted(20000)) {
        *error = QStringLiteral("cannot run gst-launch-1.0 (package gstreamer1.0-tools)");
        return false;
    }
    if (feed) {
        const bool fed = feed([&p](const QByteArray &bytes) {
            if (p.write(bytes) != bytes.size())
                return false;
            // Keep the pipe's backlog small instead of buffering whole videos.
            while (p.bytesToWrite() > 0)
                if (!p.waitForBytesWritten(30000))
                    return false;
            return true;
        });
        // Closing standard input marks the end of the data; without it a pipeline that reads stdin
        // would wait for more until the timeout.
        p.closeWriteChannel();
        if (!fed) {
            p.kill();
            p.waitForFinished(5000);
            *error = QStringLiteral("gst-launch-1.0 stopped reading its input: ") +
                     QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
            return false;
        }
    } else {
        p.closeWriteChannel();
    }
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        *error = QStringLiteral("gst-launch-1.0 timed out");
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QStringLiteral("gst-launch-1.0 failed: ") + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        return false;
    }
    return true;
}

// Mixes each UTF-8 byte into a 64-bit value and keeps the low 32 bits as eight hex digits, zero
// padded, so low bits of 0xabc give 00000abc.
QString recipeHash(const QString &recipe)
{
    uint64_t h = 1469598103934665603ull;
    for (const char c : recipe.toUtf8()) {
        h ^= uint8_t(c);
        h *= 1099511628211ull;
    }
    return QString::number(h & 0xffffffffull, 16).rightJustified(8, u'0');
}

QString mediaDir()
{
    return QString::fromStdString(config().mediaDir);
}

bool publish(const QString &tmp, const QString &final)
{
    QDir().mkpath(QFileInfo(final).absolutePath());
    // The old target goes first, because QDir::rename does not replace an existing one.
    if (QFileInfo(final).isDir())
        QDir(final).removeRecursively();
    else
        QFile::remove(final);
    return QDir().rename(tmp, final);
}

} // namespace tvs::seed
