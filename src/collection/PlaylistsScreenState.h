#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class LibraryBackup;
class ModelRegistry;
namespace QCoro {
template <typename T>
class Task;
}

// The "Minhas Playlists" tab: deleting and emptying playlists, and the backup
// bar. Backup and restore need a signed-in user ("/login" otherwise) and a
// confirmation.
class PlaylistsScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // A backup or restore is running.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit PlaylistsScreenState(QObject *parent = nullptr);
    explicit PlaylistsScreenState(ModelRegistry *registry, QObject *parent = nullptr);
    ~PlaylistsScreenState() override;

    bool busy() const { return m_busy; }
    LibraryBackup &backup() { return *m_backup; }

    // "Somente dispositivo" (false) or "Dispositivo e Backup" (true).
    Q_INVOKABLE void deletePlaylist(qint64 playlistId, bool alsoFromBackup);
    QCoro::Task<void> deletePlaylistNow(qint64 playlistId, bool alsoFromBackup);
    // "Tirar todos os Itens".
    Q_INVOKABLE void clearPlaylist(qint64 playlistId);
    Q_INVOKABLE void openPlaylist(const QVariant &playlist);

    // "Fazer Backup" and "Restaurar Backup".
    Q_INVOKABLE void backupRequested();
    Q_INVOKABLE void restoreRequested();
    QCoro::Task<bool> runBackup();
    QCoro::Task<bool> runRestore();

    static QString backupQuestion()
    {
        return QStringLiteral("Você esta prestes a criar um backup de suas Playlists de Playbacks, esse backup "
                              "substituirá o antigo");
    }
    static QString restoreQuestion()
    {
        return QStringLiteral("Você esta prestes a restaurar suas Playlists de Playbacks, isso substituirá o antigo");
    }

Q_SIGNALS:
    void busyChanged();

private:
    QCoro::Task<bool> guarded(bool restore);
    void setBusy(bool busy);

    ModelRegistry *m_registry;
    LibraryBackup *m_backup;
    bool m_busy = false;
};
