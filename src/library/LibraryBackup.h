#pragma once

#include "shell/Result.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include <functional>

class ModelRegistry;
struct DbStatement;
namespace QCoro {
template <typename T>
class Task;
}

// Copies the library to the server under the signed-in user's e-mail and
// brings it back, kind by kind ("playlist", "bookmarks", "downloads"), with the progress dialog and a closing message.
// A restore reads and checks the whole answer of a kind before it writes
// anything, and writes the kind in one transaction: a malformed answer or a
// failed write changes nothing of that kind.
class LibraryBackup : public QObject
{
    Q_OBJECT
public:
    // What a restore does with an entry that is already in its playlist.
    enum class Restore {
        // Left where it is; only the missing entries are appended (playlists screen).
        KeepPresent,
        // Removed and added again, so it takes the backed-up values and the
        // backup's order after the entries the backup lacks (More screen).
        ReplacePresent,
    };

    // How one kind is backed up and restored.
    struct KindHandler
    {
        // The kind's payload texts ("playlists" and "playlistmedia", ...), each
        // a JSON array encoded as text.
        std::function<QCoro::Task<Result<QJsonObject>>()> payload;
        // Checks the whole "syncmedia" answer, then stores it; nothing is
        // written when the answer does not hold together.
        std::function<QCoro::Task<Result<Done>>(QJsonObject answer)> restore;
    };

    explicit LibraryBackup(ModelRegistry &registry, QObject *parent = nullptr);
    ~LibraryBackup() override;

    // The kinds processed, in order ({"playlist"} unless set).
    void setKinds(const QStringList &kinds) { m_kinds = kinds; }
    QStringList kinds() const { return m_kinds; }
    void setRestoreMode(Restore mode) { m_mode = mode; }
    // Replaces a kind's handler; a kind without one fails with "Error".
    void setKindHandler(const QString &kind, KindHandler handler) { m_handlers.insert(kind, std::move(handler)); }

    // Each runs to its end with its dialogs; true when it ended in "Sucesso".
    QCoro::Task<bool> backupfiles();
    QCoro::Task<bool> restorefiles();
    // "backupmedia": "success", or the failure's text ("null" when it has none).
    QCoro::Task<QString> processitem(QJsonObject inner);
    // "syncmedia": {"status": "success", "data": body} or {"status": "error", "message": text}.
    QCoro::Task<QJsonObject> fetchitems(QJsonObject inner);

    static QString progressText() { return QStringLiteral("Processando ... Por favor aguarde..."); }

private:
    KindHandler playlistHandler();
    KindHandler bookmarksHandler();
    KindHandler downloadsHandler();
    QCoro::Task<Result<QString>> storedEmail();
    // A kind's restored rows in one transaction, then its list reloaded.
    QCoro::Task<Result<Done>> store(QList<DbStatement> statements, std::function<QCoro::Task<void>()> reload);
    QCoro::Task<bool> fail(QString message);

    ModelRegistry &m_registry;
    QStringList m_kinds{QStringLiteral("playlist")};
    Restore m_mode = Restore::KeepPresent;
    // A routine is running: its progress dialog is open.
    bool m_running = false;
    QHash<QString, KindHandler> m_handlers;
};
