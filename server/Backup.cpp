/*
 * Keeps a copy of a user's playlists, bookmarks and downloads on the server, and gives it back or
 * deletes from it on request. Each call names one kind, which selects the rows it touches, always
 * together with the e-mail returned by requireUser(). A backup replaces the whole stored copy of
 * that kind, so clients send full lists, not changes. A sync reads the rows back in their saved
 * order and joins them to the current catalogue entries.
 */
#include "Api.h"
#include "Catalogue.h"
#include "Db.h"
#include "Endpoints.h"

#include <httplib.h>

#include <QJsonDocument>

namespace tvs {

namespace {

constexpr int kMaxEntries = 10000;

// The lists arrive as JSON text holding an array; a plain array is taken too.
QJsonArray listValue(const Params &p, const QString &key)
{
    const QJsonValue v = p.object().value(key);
    if (v.isArray())
        return v.toArray();
    if (!v.isString())
        badRequest(QStringLiteral("Campo \"%1\" ausente ou inválido").arg(key));
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(v.toString().toUtf8(), &err);
    // Empty text is not valid JSON and is refused; a client with nothing to store sends "[]",
    // which backup() takes as a request to clear the stored copy.
    if (err.error != QJsonParseError::NoError || !doc.isArray())
        badRequest(QStringLiteral("Campo \"%1\" não contém uma lista JSON").arg(key));
    const QJsonArray a = doc.array();
    if (a.size() > kMaxEntries)
        badRequest(QStringLiteral("Backup grande demais"));
    return a;
}

// Wrapping each element in Params gives it the same typed checks as the request itself. The key
// serves only the error message, and one bad element refuses the whole request.
Params entry(const QJsonValue &v, const QString &key)
{
    if (!v.isObject())
        badRequest(QStringLiteral("Itens de \"%1\" devem ser objetos").arg(key));
    return Params(v.toObject());
}

// One row of backup_items before it is written. An empty optional becomes NULL, which stays
// distinct from an empty string all the way back to the client.
struct Item
{
    qint64 media;
    std::optional<qint64> playlist;
    std::optional<qint64> http;
    std::optional<std::string> link, lyrics, chord;
};

std::optional<std::string> optStd(const std::optional<QString> &s)
{
    return s ? std::optional<std::string>(ss(*s)) : std::nullopt;
}

// Media ids are not looked up in the catalogue here; sync() leaves out those it cannot describe.
// The playlist id is mandatory when withPlaylist is set and otherwise ignored, even if sent.
std::vector<Item> items(const Params &p, const QString &key, bool withPlaylist)
{
    std::vector<Item> out;
    for (const QJsonValue &v : listValue(p, key)) {
        const Params e = entry(v, key);
        Item it;
        it.media = e.integer(QStringLiteral("media"));
        if (withPlaylist)
            it.playlist = e.integer(QStringLiteral("playlistid"));
        it.http = e.optInteger(QStringLiteral("itmhttp"));
        it.link = optStd(e.optText(QStringLiteral("itmlink")));
        it.lyrics = optStd(e.optText(QStringLiteral("itmlyrics")));
        it.chord = optStd(e.optText(QStringLiteral("itmchord")));
        out.push_back(std::move(it));
    }
    return out;
}

// The accepted words are also the values of the kind column, and "bookmarks" and "downloads" are
// the request fields holding those lists as well. Changing one would cut clients and stored rows
// off from each other.
QString kindOf(const Params &p)
{
    const QString kind = p.text(QStringLiteral("type"));
    if (kind != u"playlist" && kind != u"bookmarks" && kind != u"downloads")
        badRequest(QStringLiteral("Campo \"type\" deve ser \"playlist\", \"bookmarks\" ou \"downloads\""));
    return kind;
}

// Reads and checks everything into memory first, then writes. A malformed entry thus ends the call
// before any stored row is touched, and the write transaction is not held open during parsing.
QJsonObject backup(const Params &p, const Ctx &)
{
    const QString kind = kindOf(p);
    const User user = requireUser(p);
    struct Playlist
    {
        qint64 id;
        std::optional<std::string> name, type;
    };
    std::vector<Playlist> playlists;
    std::vector<Item> entries;
    if (kind == u"playlist") {
        for (const QJsonValue &v : listValue(p, QStringLiteral("playlists"))) {
            const Params e = entry(v, QStringLiteral("playlists"));
            playlists.push_back(Playlist{e.integer(QStringLiteral("playlistid")),
                                         optStd(e.optText(QStringLiteral("name"))),
                                         optStd(e.optText(QStringLiteral("type")))});
        }
        entries = items(p, QStringLiteral("playlistmedia"), true);
    } else {
        entries = items(p, kind, false);
    }

    const std::string email = ss(user.email);
    const std::string k = ss(kind);
    // The deletes and inserts share one transaction, so the new copy takes the place of the old
    // one as a whole.
    WriteTxn tx;
    Stmt clearItems("DELETE FROM backup_items WHERE email = ? AND kind = ?");
    clearItems.args(email, k).run();
    if (kind == u"playlist") {
        Stmt clear("DELETE FROM backup_playlists WHERE email = ?");
        clear.args(email).run();
        // If two lists in the request clash on a unique key, the later one replaces the earlier
        // instead of failing the backup.
        Stmt add("INSERT OR REPLACE INTO backup_playlists(email, playlistid, name, type, position) VALUES(?, ?, ?, ?, ?)");
        int pos = 0;
        for (const Playlist &pl : playlists) {
            // The prepared statement is reused for each row and must be reset before new values
            // are bound to it.
            add.reset();
            add.args(email, pl.id, pl.name, pl.type, pos++).run();
        }
    }
    Stmt add("INSERT INTO backup_items(email, kind, position, media_id, playlistid, itmhttp, itmlink, itmlyrics,"
             " itmchord) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Positions count from 0 in the order received. For playlists the count runs across all lists
    // together, which still keeps the order within each one.
    int pos = 0;
    for (const Item &it : entries) {
        add.reset();
        // These fill parameters 1 to 4; the bind() calls below continue at 5 with playlistid and
        // must follow the column order of the INSERT.
        add.args(email, k, pos++, it.media);
        it.playlist ? add.bind(5, *it.playlist) : add.bind(5, nullptr);
        it.http ? add.bind(6, *it.http) : add.bind(6, nullptr);
        add.bind(7, it.link).bind(8, it.lyrics).bind(9, it.chord).run();
    }
    tx.commit();
    return statusBody("success", QStringLiteral("Backup realizado com sucesso"));
}

// Gives JSON null for NULL and "" for empty text. The column index counts from 0, unlike the
// parameter numbers of bind(), which count from 1.
QJsonValue nullable(const Stmt &q, int col)
{
    return q.isNull(col) ? QJsonValue() : QJsonValue(qs(q.text(col)));
}

QJsonObject sync(const Params &p, const Ctx &ctx)
{
    const QString kind = kindOf(p);
    const User user = requireUser(p);
    const std::string email = ss(user.email);
    QJsonObject out{{QStringLiteral("status"), QStringLiteral("success")}};
    // Only this kind has lists of its own, so "playlists" is missing from the answer for the other
    // two. A user with no backup gets empty arrays, not an error.
    if (kind == u"playlist") {
        QJsonArray lists;
        Stmt q("SELECT playlistid, name, type FROM backup_playlists WHERE email = ? ORDER BY position");
        q.args(email);
        while (q.step())
            lists.append(QJsonObject{{QStringLiteral("playlistid"), q.i64(0)},
                                     {QStringLiteral("name"), nullable(q, 1)},
                                     {QStringLiteral("type"), nullable(q, 2)}});
        out.insert(QStringLiteral("playlists"), lists);
    }
    QJsonArray media;
    Stmt q("SELECT media_id, playlistid, itmhttp, itmlink, itmlyrics, itmchord FROM backup_items"
           " WHERE email = ? AND kind = ? ORDER BY position");
    q.args(email, ss(kind));
    while (q.step()) {
        // An entry whose item left the catalogue cannot be described any more.
        auto item = mediaObject(ctx, q.i64(0), user.email);
        // The stored row is left in place, so the answer can hold fewer entries than were backed
        // up.
        if (!item)
            continue;
        // This key appears only when a playlist id was stored, whereas the four fields below are
        // always present and may be null.
        if (!q.isNull(1))
            item->insert(QStringLiteral("playlistid"), q.i64(1));
        item->insert(QStringLiteral("itmhttp"), q.isNull(2) ? QJsonValue() : QJsonValue(q.i64(2)));
        item->insert(QStringLiteral("itmlink"), nullable(q, 3));
        item->insert(QStringLiteral("itmlyrics"), nullable(q, 4));
        item->insert(QStringLiteral("itmchord"), nullable(q, 5));
        media.append(*item);
    }
    out.insert(QStringLiteral("media"), media);
    return out;
}

// The meaning of "itmid" depends on the kind: a playlist id removes that list with all its
// entries, while for bookmarks and downloads it is a media id. An id that matches nothing still
// answers success, so a repeated call does no harm.
QJsonObject removeEntry(const Params &p, const Ctx &)
{
    const QString kind = kindOf(p);
    const qint64 id = p.integer(QStringLiteral("itmid"));
    const User user = requireUser(p);
    const std::string email = ss(user.email);
    // A list and its entries go in one transaction, so entries are not left behind without their
    // list.
    WriteTxn tx;
    if (kind == u"playlist") {
        Stmt a("DELETE FROM backup_items WHERE email = ? AND kind = 'playlist' AND playlistid = ?");
        a.args(email, id).run();
        Stmt b("DELETE FROM backup_playlists WHERE email = ? AND playlistid = ?");
        b.args(email, id).run();
    } else {
        Stmt a("DELETE FROM backup_items WHERE email = ? AND kind = ? AND media_id = ?");
        a.args(email, ss(kind), id).run();
    }
    tx.commit();
    return statusBody("success");
}

} // namespace

// All three are POST because their arguments come in the "data" object of the body; a GET is
// answered with 405, even for syncmedia, which changes no backup rows.
void registerBackup(httplib::Server &server)
{
    addEndpoint(server, "backupmedia", Method::Post, backup);
    addEndpoint(server, "syncmedia", Method::Post, sync);
    addEndpoint(server, "deletemediabackup", Method::Post, removeEntry);
}

} // namespace tvs
