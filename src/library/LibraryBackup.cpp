/*
 * Runs backup and restore as coroutines that walk m_kinds and hand each kind to its entry in
 * m_handlers, a pair of lambdas that turn tables into payload text and a server answer into SQL
 * statements. backupfiles sends what the payload lambda returns through processitem; restorefiles
 * passes what fetchitems brings to the restore lambda, which ends in store. m_running spans the
 * time the progress dialog is up, so the routines, fail and the destructor agree on who still has
 * to close it. The object may be destroyed during an await, so the routines test a QPointer before
 * they use members again.
 */
#include "library/LibraryBackup.h"

#include "api/ApiClient.h"
#include "api/Media.h"
#include "library/BookmarksModel.h"
#include "library/Downloads.h"
#include "library/DownloadsModel.h"
#include "library/MediaRows.h"
#include "library/Playlists.h"
#include "library/PlaylistsModel.h"
#include "library/SQLiteDbProvider.h"
#include "shell/Alerts.h"
#include "shell/Logging.h"
#include "shell/ModelRegistry.h"
#include "shell/UserStore.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSet>

namespace {

const QString kPlaylist = QStringLiteral("playlist");
const QString kBookmarks = QStringLiteral("bookmarks");
// Serves three roles below: the kind's name, the key of its payload and the SQL table name.
// Changing the text changes all three.
const QString kDownloads = QStringLiteral("downloads");

// Arrays travel as text inside the payload because the fields of BackupPayload are strings, not
// JSON values.
QString jsonText(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// Every element of answer[key] must be an object.
Result<QJsonArray> objectsOf(const QJsonObject &answer, const QString &key)
{
    const QJsonValue v = answer.value(key);
    // A missing key gives an undefined value and fails here too, while an empty array passes and
    // means there is nothing to restore.
    if (!v.isArray())
        return Error{QStringLiteral("\"%1\" is not a list").arg(key)};
    const QJsonArray a = v.toArray();
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!a.at(i).isObject())
            return Error{QStringLiteral("\"%1\"[%2] is not an object").arg(key).arg(i)};
    }
    return a;
}

// Restored items; with `inPlaylist`, each must name its playlist.
Result<QList<Media>> restoredMedia(const QJsonObject &answer, bool inPlaylist)
{
    // Bookmarks, downloads and playlist entries all arrive under "media", whatever key they were
    // sent under.
    const Result<QJsonArray> items = objectsOf(answer, QStringLiteral("media"));
    if (!items)
        return items.error();
    QList<Media> out;
    for (qsizetype i = 0; i < items->size(); ++i) {
        const QJsonObject o = items->at(i).toObject();
        if (inPlaylist) {
            const QJsonValue pl = o.value(QStringLiteral("playlistid"));
            // Only presence is checked here. Without this test an entry lacking its playlist would
            // go on to be parsed with nothing to say where it belongs.
            if (pl.isUndefined() || pl.isNull())
                return Error{QStringLiteral("media[%1]: no playlistid").arg(i)};
        }
        Result<Media> m = Media::fromBackupJson(o);
        // One bad item rejects the whole list, and the index tells the log which: a fault in the
        // third item reads "media[2]: ...".
        if (!m)
            return Error{QStringLiteral("media[%1]: ").arg(i) + m.error().message};
        out.append(std::move(*m));
    }
    return out;
}

DbStatement entryInsert(const Media &m, qint64 playlistId)
{
    return MediaRows::insertStatement(QStringLiteral("INSERT OR REPLACE"), QStringLiteral("media_playlists"),
                                      MediaRows::playlistsColumns(), MediaRows::playlistRow(m, playlistId));
}

// Shown when the answer cannot be parsed, when it is refused without a reason and when a restore
// handler fails. In the first and last case the technical cause goes to the log instead of the
// user.
const QString kUnreadable = QStringLiteral("Não foi possível ler o backup recebido do servidor. "
                                           "Nada foi alterado neste dispositivo.");

} // namespace

// The registry is kept by reference and is used again in the destructor, so it must outlive this
// object. The handlers capture this, and setKindHandler can replace them later.
LibraryBackup::LibraryBackup(ModelRegistry &registry, QObject *parent) : QObject(parent), m_registry(registry)
{
    m_handlers.insert(kPlaylist, playlistHandler());
    m_handlers.insert(kBookmarks, bookmarksHandler());
    m_handlers.insert(kDownloads, downloadsHandler());
}

LibraryBackup::~LibraryBackup()
{
    // Whoever owned the routine went away mid-way: its dialog must not stay up.
    if (m_running && m_registry.services().alerts)
        m_registry.services().alerts->closeProgressDialog();
}

// Fails with the same login message when there is no user store, no stored user or an empty
// e-mail; a read error keeps its own text. Callers can therefore rely on a non-empty address.
QCoro::Task<Result<QString>> LibraryBackup::storedEmail()
{
    UserStore *users = m_registry.services().users;
    if (!users)
        co_return Error{QStringLiteral("Faça login para continuar")};
    const auto user = co_await users->getUserData();
    if (!user)
        co_return user.error();
    if (!user->has_value() || (*user)->email.isEmpty())
        co_return Error{QStringLiteral("Faça login para continuar")};
    co_return (*user)->email;
}

// Ends a routine that went wrong; it returns false so that callers can write co_return co_await
// fail(...). Needs services().alerts to be set.
QCoro::Task<bool> LibraryBackup::fail(QString message)
{
    Alerts *alerts = m_registry.services().alerts;
    alerts->closeProgressDialog();
    // Cleared before the message is awaited: if the object is destroyed while the message is up,
    // the destructor must not close a progress dialog that is no longer its own.
    m_running = false;
    co_await alerts->show(QStringLiteral("Error"), message);
    co_return false;
}

QCoro::Task<bool> LibraryBackup::backupfiles()
{
    // Becomes null if this object is deleted while the coroutine is suspended. It is tested after
    // the awaits that precede further use of members; in that case the destructor has already
    // closed the dialog.
    QPointer<LibraryBackup> self(this);
    Alerts *alerts = m_registry.services().alerts;
    alerts->showProgressDialog(progressText());
    m_running = true;
    const Result<QString> email = co_await storedEmail();
    if (!self)
        co_return false;
    if (!email)
        co_return co_await fail(email.error().message);
    // The loop walks m_kinds itself across awaits, so the kinds must not be set again until the
    // routine ends. Kinds are sent one by one, and a failure stops the loop without taking back
    // those already sent.
    for (const QString &kind : std::as_const(m_kinds)) {
        QJsonObject inner{{QStringLiteral("email"), *email}, {QStringLiteral("type"), kind}};
        // A copy: the coroutine must not hold on to the table's own entry.
        const KindHandler handler = m_handlers.value(kind);
        if (!handler.payload)
            co_return co_await fail(QStringLiteral("Backup de \"%1\" indisponível").arg(kind));
        const Result<QJsonObject> payload = co_await handler.payload();
        if (!self)
            co_return false;
        if (!payload) {
            qCWarning(lcLibrary).noquote() << "backup" << kind << "=" << payload.error().message;
            co_return co_await fail(payload.error().message);
        }
        // Merges the handler's texts with the common fields. For "playlist" the result holds
        // email, type, playlists and playlistmedia. A handler key named "email" or "type" would
        // replace the value set above.
        for (auto it = payload->begin(); it != payload->end(); ++it)
            inner.insert(it.key(), it.value());
        const QString result = co_await processitem(inner);
        if (!self)
            co_return false;
        // Any text other than "success" is the failure itself and is shown to the user as it is.
        if (result != u"success")
            co_return co_await fail(result);
    }
    alerts->closeProgressDialog();
    m_running = false;
    co_await alerts->show(QStringLiteral("Sucesso"), QStringLiteral("O backup da sua conta foi bem-sucedido"));
    co_return true;
}

QCoro::Task<QString> LibraryBackup::processitem(QJsonObject inner)
{
    ApiClient *api = m_registry.services().api;
    if (!api)
        co_return QStringLiteral("null");
    BackupPayload p;
    p.email = inner.value(QStringLiteral("email")).toString();
    p.type = inner.value(QStringLiteral("type")).toString();
    // Maps payload keys to the fields of the request. A handler that returns a key not listed here
    // has that text dropped silently, so a new kind of payload needs a row in this table.
    const std::pair<const char *, QString *> texts[] = {{"playlists", &p.playlists},
                                                        {"playlistmedia", &p.playlistmedia},
                                                        {"bookmarks", &p.bookmarks},
                                                        {"downloads", &p.downloads}};
    for (const auto &[key, field] : texts) {
        // A key the kind does not use is undefined, not a string, and its field keeps the default.
        // A bookmarks backup thus fills only p.bookmarks besides e-mail and type.
        const QJsonValue v = inner.value(QLatin1String(key));
        if (v.isString())
            *field = v.toString();
    }
    const ApiResult<QString> r = co_await api->backupMedia(p);
    if (!r)
        co_return r.error().message.isEmpty() ? QStringLiteral("null") : r.error().message;
    // A service that refuses (no such account, say) answers 200 with its reason.
    const QJsonObject answer = QJsonDocument::fromJson(r->toUtf8()).object();
    // A body that is not a JSON object parses to an empty one, has no status and so counts as
    // success; only an explicit "error" is a refusal.
    if (answer.value(QStringLiteral("status")).toString() == u"error") {
        const QString message = answer.value(QStringLiteral("message")).toString();
        co_return message.isEmpty() ? QStringLiteral("null") : message;
    }
    co_return QStringLiteral("success");
}

QCoro::Task<QJsonObject> LibraryBackup::fetchitems(QJsonObject inner)
{
    ApiClient *api = m_registry.services().api;
    if (!api)
        co_return QJsonObject{{QStringLiteral("status"), QStringLiteral("error")},
                              {QStringLiteral("message"), QStringLiteral("null")}};
    const ApiResult<QString> r = co_await api->syncMedia(inner.value(QStringLiteral("email")).toString(),
                                                         inner.value(QStringLiteral("type")).toString());
    if (!r)
        co_return QJsonObject{{QStringLiteral("status"), QStringLiteral("error")},
                              {QStringLiteral("message"),
                               r.error().message.isEmpty() ? QStringLiteral("null") : r.error().message}};
    // The body is passed on unparsed. This "success" means only that the request went through;
    // restorefiles still looks for a refusal inside the body.
    co_return QJsonObject{{QStringLiteral("status"), QStringLiteral("success")}, {QStringLiteral("data"), *r}};
}

QCoro::Task<bool> LibraryBackup::restorefiles()
{
    QPointer<LibraryBackup> self(this);
    Alerts *alerts = m_registry.services().alerts;
    alerts->showProgressDialog(progressText());
    m_running = true;
    const Result<QString> email = co_await storedEmail();
    if (!self)
        co_return false;
    if (!email)
        co_return co_await fail(email.error().message);
    // Each kind is fetched, checked and committed before the next is requested, so a failure in
    // the second kind leaves the first one stored.
    for (const QString &kind : std::as_const(m_kinds)) {
        // A lambda coroutine reads its captures from the closure object, so this copy must live
        // until the await on restore has ended, even if setKindHandler replaces the entry
        // meanwhile.
        const KindHandler handler = m_handlers.value(kind);
        if (!handler.restore)
            co_return co_await fail(QStringLiteral("Restauração de \"%1\" indisponível").arg(kind));
        // Built apart: GCC 12 rejects a braced list inside a co_await.
        QJsonObject inner;
        inner.insert(QStringLiteral("email"), *email);
        inner.insert(QStringLiteral("type"), kind);
        const QJsonObject fetched = co_await fetchitems(inner);
        if (!self)
            co_return false;
        if (fetched.value(QStringLiteral("status")).toString() != u"success")
            co_return co_await fail(fetched.value(QStringLiteral("message")).toString());

        QJsonParseError parseError{};
        const QJsonDocument doc =
            QJsonDocument::fromJson(fetched.value(QStringLiteral("data")).toString().toUtf8(), &parseError);
        // Valid JSON is not enough: an array or an empty document would give an empty object below
        // and lose the real cause.
        if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
            qCWarning(lcLibrary).noquote() << "restore" << kind << "= not a JSON object";
            co_return co_await fail(kUnreadable);
        }
        const QJsonObject answer = doc.object();
        // The second status, set by the service inside the body. {"status":"error","message":"x"}
        // shows "x"; with an empty message the general text is shown.
        if (answer.value(QStringLiteral("status")).toString() == u"error") {
            const QString message = answer.value(QStringLiteral("message")).toString();
            co_return co_await fail(message.isEmpty() ? kUnreadable : message);
        }
        const Result<Done> stored = co_await handler.restore(answer);
        if (!self)
            co_return false;
        if (!stored) {
            qCWarning(lcLibrary).noquote() << "restore" << kind << "=" << stored.error().message;
            co_return co_await fail(kUnreadable);
        }
    }
    alerts->closeProgressDialog();
    m_running = false;
    co_await alerts->show(QStringLiteral("Sucesso"), QStringLiteral("A restauração da sua conta foi bem-sucedida"));
    co_return true;
}

// Last step of the built-in restore handlers. They have checked that the database is there; reload
// runs only after a successful write, so the list on screen shows committed rows.
QCoro::Task<Result<Done>> LibraryBackup::store(QList<DbStatement> statements,
                                                std::function<QCoro::Task<void>()> reload)
{
    QPointer<LibraryBackup> self(this);
    const Result<Done> written = co_await m_registry.services().db->transaction(statements);
    if (!written)
        co_return written;
    // The rows are committed by now, so a vanished owner is still a success; reload captures this
    // and must not run.
    if (!self)
        co_return Done{};
    co_await reload();
    co_return Done{};
}

LibraryBackup::KindHandler LibraryBackup::playlistHandler()
{
    KindHandler h;
    // Reads the playlists and their entries with two separate queries and sends them as two texts,
    // since entries refer to their playlist by id.
    h.payload = [this]() -> QCoro::Task<Result<QJsonObject>> {
        SQLiteDbProvider *db = m_registry.services().db;
        if (!db)
            co_return Error{QStringLiteral("no library database")};
        const Result<QJsonArray> playlists = co_await db->getAllPlaylistsMap();
        if (!playlists)
            co_return playlists.error();
        const Result<QJsonArray> entries = co_await db->getAllMediaPlaylistsFiles();
        if (!entries)
            co_return entries.error();
        co_return QJsonObject{{QStringLiteral("playlists"), jsonText(*playlists)},
                              {QStringLiteral("playlistmedia"), jsonText(*entries)}};
    };
    h.restore = [this](QJsonObject answer) -> QCoro::Task<Result<Done>> {
        QPointer<LibraryBackup> self(this);
        SQLiteDbProvider *db = m_registry.services().db;
        if (!db)
            co_return Error{QStringLiteral("no library database")};
        // The whole answer first: nothing is written from a half-read answer.
        const Result<QJsonArray> listObjects = objectsOf(answer, QStringLiteral("playlists"));
        if (!listObjects)
            co_return listObjects.error();
        QList<Playlists> playlists;
        for (qsizetype i = 0; i < listObjects->size(); ++i) {
            Result<Playlists> p = Playlists::fromJson(listObjects->at(i).toObject());
            if (!p)
                co_return Error{QStringLiteral("playlists[%1]: ").arg(i) + p.error().message};
            playlists.append(*p);
        }
        const Result<QList<Media>> media = restoredMedia(answer, true);
        if (!media)
            co_return media.error();

        // What is on this device before the restore decides what it adds.
        const Result<QList<Playlists>> local = co_await db->getAllPlaylists();
        if (!local)
            co_return local.error();
        const Result<QJsonArray> localEntries = co_await db->getAllMediaPlaylistsFiles();
        if (!localEntries)
            co_return localEntries.error();
        // m_mode and store belong to this object, which may have gone during the two reads above.
        // The text is never displayed, because restorefiles finds its own pointer null first and
        // returns.
        if (!self)
            co_return Error{QStringLiteral("gone")};
        QSet<qint64> playlistIds;
        for (const Playlists &p : *local)
            playlistIds.insert(p.id);
        // Pairs of item id and playlist id, because the same item may sit in several playlists.
        // The keys read below are those getAllMediaPlaylistsFiles writes, where "media" holds the
        // item's id.
        QSet<std::pair<qint64, qint64>> present;
        for (const QJsonValue &v : *localEntries) {
            const QJsonObject o = v.toObject();
            present.insert({o.value(QStringLiteral("media")).toInteger(),
                            o.value(QStringLiteral("playlistid")).toInteger()});
        }

        QList<DbStatement> statements;
        for (const Playlists &p : std::as_const(playlists)) {
            // A playlist that exists keeps its title.
            if (playlistIds.contains(p.id))
                continue;
            // Also covers a playlist listed twice in the answer: the first one is inserted and
            // later ones with its id are skipped.
            playlistIds.insert(p.id);
            statements.append({QStringLiteral("INSERT OR REPLACE Into playlists (id, title, type) VALUES (?, ?, ?)"),
                               {p.id, p.title, p.type}});
        }
        // An item listed twice in a backed-up playlist comes back twice: the
        // check is against the entries there were before the restore.
        QSet<std::pair<qint64, qint64>> replaced;
        // Statements keep the backup's order, which becomes the playlist's order because entries
        // are read back by rowid. With items 5 and 7 present and a backup of 7, 8, KeepPresent
        // inserts only 8. ReplacePresent deletes 7, then inserts 7 and 8. Both end as 5, 7, 8, but
        // the second gives 7 the backed-up values.
        for (const Media &m : *media) {
            const std::pair<qint64, qint64> key{m.id, m.playlistId};
            if (present.contains(key)) {
                if (m_mode == Restore::KeepPresent)
                    continue;
                // The delete is issued once per pair. If the backup lists 7 twice, a second delete
                // would remove the copy inserted just before it; this way both copies stay.
                if (!replaced.contains(key)) {
                    replaced.insert(key);
                    statements.append({QStringLiteral("DELETE FROM media_playlists WHERE id = ? AND playlistId = ?"),
                                       {m.id, m.playlistId}});
                }
            }
            statements.append(entryInsert(m, m.playlistId));
        }
        co_return co_await store(std::move(statements),
                                 [this]() -> QCoro::Task<void> { co_await m_registry.get<PlaylistsModel>()->getPlaylists(); });
    };
    return h;
}

LibraryBackup::KindHandler LibraryBackup::bookmarksHandler()
{
    KindHandler h;
    h.payload = [this]() -> QCoro::Task<Result<QJsonObject>> {
        SQLiteDbProvider *db = m_registry.services().db;
        if (!db)
            co_return Error{QStringLiteral("no library database")};
        const Result<QJsonArray> rows = co_await db->getAllMediaBookmarksMap();
        if (!rows)
            co_return rows.error();
        co_return QJsonObject{{QStringLiteral("bookmarks"), jsonText(*rows)}};
    };
    // Ignores m_mode: both restore modes treat bookmarks alike. Nothing is awaited before store,
    // so no pointer check is needed here.
    h.restore = [this](QJsonObject answer) -> QCoro::Task<Result<Done>> {
        SQLiteDbProvider *db = m_registry.services().db;
        if (!db)
            co_return Error{QStringLiteral("no library database")};
        const Result<QList<Media>> media = restoredMedia(answer, false);
        if (!media)
            co_return media.error();
        QList<DbStatement> statements;
        // An item already among the favourites stays as it is.
        for (const Media &m : *media)
            statements.append(MediaRows::insertStatement(QStringLiteral("INSERT OR IGNORE"),
                                                         QStringLiteral("bookmarks"), MediaRows::bookmarksColumns(),
                                                         MediaRows::bookmarkRow(m)));
        co_return co_await store(std::move(statements),
                                 [this]() -> QCoro::Task<void> { co_await m_registry.get<BookmarksModel>()->getBookmarks(); });
    };
    return h;
}

LibraryBackup::KindHandler LibraryBackup::downloadsHandler()
{
    KindHandler h;
    h.payload = [this]() -> QCoro::Task<Result<QJsonObject>> {
        SQLiteDbProvider *db = m_registry.services().db;
        if (!db)
            co_return Error{QStringLiteral("no library database")};
        const Result<QList<QVariantMap>> rows = co_await db->getAllDownloadsMap();
        if (!rows)
            co_return rows.error();
        QJsonArray array;
        // The row's column names become the JSON keys unchanged, unlike the other kinds, whose
        // keys are renamed for the server.
        for (const QVariantMap &row : *rows)
            array.append(QJsonObject::fromVariantMap(row));
        co_return QJsonObject{{kDownloads, jsonText(array)}};
    };
    h.restore = [this](QJsonObject answer) -> QCoro::Task<Result<Done>> {
        SQLiteDbProvider *db = m_registry.services().db;
        if (!db)
            co_return Error{QStringLiteral("no library database")};
        const Result<QJsonArray> items = objectsOf(answer, QStringLiteral("media"));
        if (!items)
            co_return items.error();
        QList<DbStatement> statements;
        for (qsizetype i = 0; i < items->size(); ++i) {
            const Result<Downloads> d = Downloads::fromJson(items->at(i).toObject());
            // Returning here discards the statements collected so far, so a bad last item leaves
            // the table untouched.
            if (!d)
                co_return Error{QStringLiteral("media[%1]: ").arg(i) + d.error().message};
            // An item already among the downloads stays as it is; no file is fetched.
            statements.append(MediaRows::insertStatement(QStringLiteral("INSERT OR IGNORE"), kDownloads,
                                                         MediaRows::downloadsColumns(),
                                                         MediaRows::valuesOf(*d, MediaRows::downloadsColumns())));
        }
        co_return co_await store(std::move(statements), [this]() -> QCoro::Task<void> {
            // A list not yet made reads the table when it is.
            if (m_registry.isCreated<DownloadsModel>())
                co_await m_registry.get<DownloadsModel>()->getDownloads();
        });
    };
    return h;
}
