/*
 * Serves the media catalogue over HTTP: lists, search, categories, view counts and likes. The list
 * handlers put a WHERE/ORDER tail after kSelectMedia, and runList turns the rows into JSON through
 * rowToJson, which reads columns by their position in that select. A second statement, run again
 * for each row, supplies the item's other keys. Handlers that concern one item first pass
 * requireMedia, and those that write do so inside a WriteTxn that they commit at the end.
 * registerCatalogue ties the handlers to their endpoint names, and mediaObject gives other code
 * the same JSON for a single item.
 */
#include "Catalogue.h"
#include "Api.h"
#include "Db.h"
#include "Endpoints.h"

#include "api/KeyVariants.h"

#include <httplib.h>

#include <QStringList>

namespace tvs {

namespace {

// Serves both as the LIMIT and as the factor in pageOffset; if the two differed, pages would
// overlap or leave gaps.
constexpr int kPageSize = 12;
constexpr int kSearchPageSize = 24;
constexpr int kStripSize = 10;

// ?1 is the viewer's e-mail (or empty) in every query built on this.
constexpr const char *kSelectMedia =
    "SELECT m.id, m.title, c.name, m.cover, m.type, m.video_type, m.description, m.download,"
    " m.can_preview, m.can_download, m.is_free, m.duration, m.preview_duration, m.views_count,"
    " m.stream, m.lyrics, m.chord, m.category_id, m.subcategory_id, s.name,"
    " (SELECT count(*) FROM likes l WHERE l.media_id = m.id),"
    " (SELECT count(*) FROM comments k WHERE k.media_id = m.id AND NOT EXISTS("
    "     SELECT 1 FROM reports r WHERE r.kind = 'comments' AND r.item_id = k.id AND r.email = ?1)),"
    " EXISTS(SELECT 1 FROM likes l WHERE l.media_id = m.id AND l.email = ?1)"
    " FROM media m JOIN categories c ON c.id = m.category_id"
    " LEFT JOIN categories s ON s.id = m.subcategory_id ";

// Flags travel as 0 for true and 1 for false.
int flag(long long stored)
{
    // A stored 1 goes out as 0 and a stored 0 as 1; other non-zero values count as true as well.
    return stored ? 0 : 1;
}

// Builds one item from the current row of `q`, which the caller must have stepped. The numbers are
// column positions in kSelectMedia, so a new column belongs at the end of that select; in the
// middle it would shift the later ones, for example likes_count from 20 to 21.
QJsonObject rowToJson(const Ctx &ctx, const Stmt &q, Stmt &keys)
{
    const qint64 id = q.i64(0);
    const std::string type = q.text(4);
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("title"), qs(q.text(1)));
    o.insert(QStringLiteral("category"), qs(q.text(2)));
    o.insert(QStringLiteral("category_id"), q.i64(17));
    // 0 stands for "no subcategory", as it does in the "sub" field that categoryMedia reads.
    o.insert(QStringLiteral("subcategory_id"), q.isNull(18) ? 0 : q.i64(18));
    o.insert(QStringLiteral("sub_category"), q.isNull(19) ? QJsonValue() : QJsonValue(qs(q.text(19))));
    o.insert(QStringLiteral("cover_photo"), publicUrl(ctx, q.text(3)));
    o.insert(QStringLiteral("type"), qs(type));
    o.insert(QStringLiteral("video_type"), q.isNull(5) ? QJsonValue() : QJsonValue(qs(q.text(5))));
    o.insert(QStringLiteral("description"), qs(q.text(6)));
    o.insert(QStringLiteral("download_url"), publicUrl(ctx, q.text(7)));
    o.insert(QStringLiteral("can_preview"), flag(q.i64(8)));
    o.insert(QStringLiteral("can_download"), flag(q.i64(9)));
    o.insert(QStringLiteral("is_free"), flag(q.i64(10)));
    o.insert(QStringLiteral("duration"), q.i64(11));
    o.insert(QStringLiteral("preview_duration"), q.i64(12));
    o.insert(QStringLiteral("views_count"), q.i64(13));
    o.insert(QStringLiteral("likes_count"), q.i64(20));
    o.insert(QStringLiteral("comments_count"), q.i64(21));
    // A real boolean, unlike the can_ and is_free flags above, so it must not go through flag().
    o.insert(QStringLiteral("user_liked"), q.i64(22) != 0);
    o.insert(QStringLiteral("stream"), publicUrl(ctx, q.text(14)));
    o.insert(QStringLiteral("lyricsnochords"), qs(q.text(15)));
    o.insert(QStringLiteral("chord"), qs(q.text(16)));
    // Blank values come first so that source1 to source7 and chord1 to chord7 are present even for
    // an item with no rows in media_keys.
    for (int n = 1; n <= 7; ++n) {
        o.insert(QStringLiteral("source%1").arg(n), QString());
        o.insert(QStringLiteral("chord%1").arg(n), QString());
    }
    // The statement still holds the previous item's run, so it has to be reset before a new id is
    // bound.
    keys.reset();
    keys.args(id);
    while (keys.step()) {
        // The base key travels as "stream"/"chord" above; the others by the client's key table.
        const KeyVariants::Variant *v = KeyVariants::bySemitones(int(keys.i64(0)));
        // A shift that the key table does not know is skipped, so a stray row costs that one
        // variant and not the whole item.
        if (!v || v->number == 0)
            continue;
        o.insert(QLatin1String(v->sourceKey), publicUrl(ctx, keys.text(1)));
        o.insert(QLatin1String(v->chordKey), qs(keys.text(2)));
    }
    return o;
}

// Runs an already bound `q` to its end. The keys statement is prepared once here and run again by
// rowToJson, so a page of 12 items costs 12 key lookups but one preparation.
QJsonArray runList(const Ctx &ctx, Stmt &q)
{
    Stmt keys("SELECT shift, stream, chord FROM media_keys WHERE media_id = ? ORDER BY shift");
    QJsonArray out;
    while (q.step())
        out.append(rowToJson(ctx, q, keys));
    return out;
}

// `tail` is pasted into the SQL as it stands, so it must be built from constants and not from
// request values. It cannot bring further placeholders, since just ?1 to ?3 are bound here.
// Queries that need more, such as those in categoryMedia and search, build their own SQL and call
// runList.
QJsonArray mediaList(const Ctx &ctx, const std::string &tail, const QString &viewer, long long limit,
                     long long offset)
{
    const std::string sql = std::string(kSelectMedia) + tail + " LIMIT ?2 OFFSET ?3";
    Stmt q(sql.c_str());
    q.args(ss(viewer), limit, offset);
    return runList(ctx, q);
}

// Expects id, name, thumbnail and count in that order, as topCategories selects them.
QJsonObject categoryJson(const Ctx &ctx, const Stmt &q)
{
    return QJsonObject{{QStringLiteral("id"), q.i64(0)},
                       {QStringLiteral("name"), qs(q.text(1))},
                       {QStringLiteral("thumbnail"), publicUrl(ctx, q.text(2))},
                       {QStringLiteral("media_count"), q.i64(3)}};
}

QJsonArray topCategories(const Ctx &ctx)
{
    // Subcategories have a parent_id and are left out. Where positions are equal, the id settles
    // the order.
    Stmt q("SELECT c.id, c.name, c.thumbnail, (SELECT count(*) FROM media m WHERE m.category_id = c.id)"
           " FROM categories c WHERE c.parent_id IS NULL ORDER BY c.position, c.id");
    QJsonArray out;
    while (q.step())
        out.append(categoryJson(ctx, q));
    return out;
}

QJsonArray liveStreams(const Ctx &ctx)
{
    Stmt q("SELECT id, title, cover, source, type, description, is_free FROM livestreams ORDER BY id");
    QJsonArray out;
    while (q.step()) {
        out.append(QJsonObject{{QStringLiteral("id"), q.i64(0)},
                               {QStringLiteral("title"), qs(q.text(1))},
                               {QStringLiteral("cover_photo"), publicUrl(ctx, q.text(2))},
                               {QStringLiteral("source"), publicUrl(ctx, q.text(3))},
                               {QStringLiteral("type"), qs(q.text(4))},
                               {QStringLiteral("description"), qs(q.text(5))},
                               {QStringLiteral("is_free"), flag(q.i64(6))}});
    }
    return out;
}

// Pages count from 0, so page 2 with 12 per page skips 24 rows. Without a page the offset is 0,
// and the upper bound keeps it at 100000 times the page size at most.
qint64 pageOffset(const Params &p, int pageSize)
{
    const qint64 page = p.optInteger(QStringLiteral("page")).value_or(0);
    if (page < 0 || page > 100000)
        badRequest(QStringLiteral("Campo \"page\" fora do intervalo"));
    return page * pageSize;
}

// "audio" unless the request names another type; "all" lists both.
std::string typeFilter(const Params &p, const char *fallback)
{
    // The result is one of three fixed strings and not the request's text, so it can go into the
    // SQL. The trailing space lets callers add ORDER BY directly.
    const QString t = p.optText(QStringLiteral("media_type")).value_or(QLatin1String(fallback));
    if (t == u"audio")
        return "WHERE m.type = 'audio' ";
    if (t == u"video")
        return "WHERE m.type = 'video' ";
    if (t == u"all")
        return "WHERE 1 ";
    badRequest(QStringLiteral("Campo \"media_type\" inválido"));
}

// Gathers categories, livestreams and five strips of up to 10 items in one answer, with a separate
// query for each strip. Nothing removes duplicates between strips, so a new and popular item can
// appear in several.
QJsonObject discover(const Params &p, const Ctx &ctx)
{
    const QString viewer = p.email();
    const char *latest = "ORDER BY m.created DESC, m.id DESC";
    const char *trending = "ORDER BY m.views_count DESC, m.id DESC";
    return QJsonObject{
        {QStringLiteral("categories"), topCategories(ctx)},
        {QStringLiteral("livestreams"), liveStreams(ctx)},
        {QStringLiteral("slider_media"),
         mediaList(ctx, "WHERE m.featured = 1 ORDER BY m.created DESC, m.id DESC", viewer, kStripSize, 0)},
        {QStringLiteral("latest_videos"),
         mediaList(ctx, std::string("WHERE m.type = 'video' ") + latest, viewer, kStripSize, 0)},
        {QStringLiteral("latest_audios"),
         mediaList(ctx, std::string("WHERE m.type = 'audio' ") + latest, viewer, kStripSize, 0)},
        {QStringLiteral("trending_videos"),
         mediaList(ctx, std::string("WHERE m.type = 'video' ") + trending, viewer, kStripSize, 0)},
        {QStringLiteral("trending_audios"),
         mediaList(ctx, std::string("WHERE m.type = 'audio' ") + trending, viewer, kStripSize, 0)},
    };
}

QJsonObject fetchMedia(const Params &p, const Ctx &ctx)
{
    // Equal creation times fall back to the id; without that tie-break an item could turn up on
    // two pages or on none.
    const std::string tail = typeFilter(p, "audio") + "ORDER BY m.created DESC, m.id DESC";
    return QJsonObject{
        {QStringLiteral("media"), mediaList(ctx, tail, p.email(), kPageSize, pageOffset(p, kPageSize))}};
}

QJsonObject trendingMedia(const Params &p, const Ctx &ctx)
{
    const std::string tail = typeFilter(p, "audio") + "ORDER BY m.views_count DESC, m.id DESC";
    return QJsonObject{
        {QStringLiteral("media"), mediaList(ctx, tail, p.email(), kPageSize, pageOffset(p, kPageSize))}};
}

QJsonObject fetchCategories(const Params &, const Ctx &ctx)
{
    return QJsonObject{{QStringLiteral("categories"), topCategories(ctx)}};
}

// `sub` narrows the media but not the list of subcategories, which covers the whole category. A
// `sub` from another category is not rejected; the media are then whatever items match both ids.
QJsonObject categoryMedia(const Params &p, const Ctx &ctx)
{
    const qint64 category = p.integer(QStringLiteral("category"));
    const qint64 sub = p.optInteger(QStringLiteral("sub")).value_or(0);
    {
        // The parent_id test means that a subcategory's id gets the same 404 as an unknown one.
        Stmt c("SELECT 1 FROM categories WHERE id = ? AND parent_id IS NULL");
        c.args(category);
        if (!c.step())
            throw ApiError{404, QStringLiteral("Categoria não encontrada")};
    }
    QJsonArray subs;
    Stmt s("SELECT id, name, thumbnail, (SELECT count(*) FROM media m WHERE m.subcategory_id = c.id)"
           " FROM categories c WHERE parent_id = ? ORDER BY position, id");
    s.args(category);
    while (s.step())
        subs.append(QJsonObject{{QStringLiteral("id"), s.i64(0)},
                                {QStringLiteral("name"), qs(s.text(1))},
                                {QStringLiteral("media_count"), s.i64(3)}});

    // ?1 to ?3 keep the meaning they have in mediaList, and the extra values follow as ?4 and ?5.
    // With sub = 0 the bracket is true for every row; with sub = 7 it keeps the rows whose
    // subcategory_id is 7.
    const std::string sql = std::string(kSelectMedia) +
                            "WHERE m.category_id = ?4 AND (?5 = 0 OR m.subcategory_id = ?5)"
                            " ORDER BY m.created DESC, m.id DESC LIMIT ?2 OFFSET ?3";
    Stmt q(sql.c_str());
    q.args(ss(p.email()), kPageSize, pageOffset(p, kPageSize), category, sub);
    return QJsonObject{{QStringLiteral("media"), runList(ctx, q)}, {QStringLiteral("subcategories"), subs}};
}

// Wraps the text in % to match it anywhere and escapes LIKE's own signs, so "50%" becomes "%50\%%"
// and is searched literally. The query must say ESCAPE '\', because SQLite has no default escape
// character.
std::string likePattern(const QString &word)
{
    std::string out = "%";
    for (const char c : ss(word)) {
        if (c == '%' || c == '_' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "%";
}

// An item matches when its search_text holds every word, in any order. Items whose search_title
// holds the whole phrase come first.
QJsonObject search(const Params &p, const Ctx &ctx)
{
    const QString query = p.optText(QStringLiteral("query")).value_or(QString());
    if (query.size() > 200)
        badRequest(QStringLiteral("Busca longa demais"));
    // The client asks for the next results with "offset" = results held + 1.
    const qint64 offset = p.optInteger(QStringLiteral("offset")).value_or(0);
    if (offset < 0)
        badRequest(QStringLiteral("Campo \"offset\" fora do intervalo"));
    // A client holding 24 results sends 25, which skips 24 rows. Both 0 and 1 start at the first
    // result.
    const qint64 skip = offset > 0 ? offset - 1 : 0;

    QStringList words = foldForSearch(query).split(u' ', Qt::SkipEmptyParts);
    // Without this return the loop below would add no condition, and "WHERE 1" would list the
    // whole catalogue.
    if (words.isEmpty())
        return QJsonObject{{QStringLiteral("media"), QJsonArray()}};
    // Further words are dropped, which limits the statement to eight word conditions, ?5 to ?12.
    words = words.mid(0, 8);

    std::string sql = std::string(kSelectMedia) + "WHERE 1";
    // Only placeholder numbers enter the SQL text; the words are bound further down under the same
    // 5 + i.
    for (int i = 0; i < words.size(); ++i)
        sql += " AND m.search_text LIKE ?" + std::to_string(5 + i) + " ESCAPE '\\'";
    // The LIKE in brackets yields 1 or 0, so DESC puts the title matches on top; title and id then
    // fix the order within each group.
    sql += " ORDER BY (m.search_title LIKE ?4 ESCAPE '\\') DESC, m.title, m.id LIMIT ?2 OFFSET ?3";
    Stmt q(sql.c_str());
    // If the folded words are "ave" and "maria", ?4 is "%ave maria%", and the loop below binds
    // "%ave%" to ?5 and "%maria%" to ?6.
    q.args(ss(p.email()), kSearchPageSize, skip, likePattern(words.join(u' ')));
    for (int i = 0; i < words.size(); ++i)
        q.bind(5 + i, likePattern(words[i]));
    return QJsonObject{{QStringLiteral("media"), runList(ctx, q)}};
}

// Gives the id back once the item is known to exist and throws a 404 otherwise, so callers can use
// the result without a test.
qint64 requireMedia(const Params &p)
{
    const qint64 id = p.integer(QStringLiteral("media"));
    if (!mediaExists(id))
        throw ApiError{404, QStringLiteral("Item não encontrado")};
    return id;
}

struct Counters
{
    qint64 comments = 0;
    qint64 likes = 0;
    bool liked = false;
};

// Reads all three values in one statement. The outer SELECT has no FROM, so it yields one row even
// for an item without likes or comments, and step() needs no test. The rule for hidden comments
// must stay the same as in kSelectMedia, or lists and totals would disagree.
Counters counters(qint64 media, const QString &viewer)
{
    Stmt q("SELECT (SELECT count(*) FROM comments k WHERE k.media_id = ?1 AND NOT EXISTS("
           "   SELECT 1 FROM reports r WHERE r.kind = 'comments' AND r.item_id = k.id AND r.email = ?2)),"
           " (SELECT count(*) FROM likes WHERE media_id = ?1),"
           " EXISTS(SELECT 1 FROM likes WHERE media_id = ?1 AND email = ?2)");
    q.args(media, ss(viewer));
    q.step();
    return Counters{q.i64(0), q.i64(1), q.i64(2) != 0};
}

QJsonObject totals(const Params &p, const Ctx &)
{
    const qint64 media = requireMedia(p);
    const Counters c = counters(media, p.email());
    return QJsonObject{{QStringLiteral("total_comments"), c.comments},
                       {QStringLiteral("total_likes"), c.likes},
                       {QStringLiteral("isLiked"), c.liked}};
}

QJsonObject countView(const Params &p, const Ctx &)
{
    const qint64 media = requireMedia(p);
    // The update and the read share one transaction, so the number returned is the one this call
    // produced: 41 stored gives 42.
    WriteTxn tx;
    Stmt u("UPDATE media SET views_count = views_count + 1 WHERE id = ?");
    u.args(media).run();
    Stmt q("SELECT views_count FROM media WHERE id = ?");
    q.args(media).step();
    const qint64 views = q.i64(0);
    tx.commit();
    return QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}, {QStringLiteral("views_count"), views}};
}

QJsonObject likeUnlike(const Params &p, const Ctx &)
{
    const qint64 media = requireMedia(p);
    const QString action = p.text(QStringLiteral("action"));
    if (action != u"like" && action != u"unlike")
        badRequest(QStringLiteral("Campo \"action\" deve ser \"like\" ou \"unlike\""));
    const User user = requireUser(p);
    {
        WriteTxn tx;
        if (action == u"like") {
            // OR IGNORE skips a row that would break a uniqueness constraint, where a plain INSERT
            // would fail.
            Stmt q("INSERT OR IGNORE INTO likes(media_id, email, created) VALUES(?, ?, ?)");
            q.args(media, ss(user.email), nowSeconds()).run();
        } else {
            // Taking back a like that is not there deletes nothing and still answers "ok".
            Stmt q("DELETE FROM likes WHERE media_id = ? AND email = ?");
            q.args(media, ss(user.email)).run();
        }
        tx.commit();
    }
    // Counted after the commit, so the totals show the change just made.
    const Counters c = counters(media, user.email);
    return QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")},
                       {QStringLiteral("total_likes"), c.likes},
                       {QStringLiteral("isLiked"), c.liked}};
}

} // namespace

// requireParent uses this too, to check the item that a comment belongs to.
bool mediaExists(qint64 id)
{
    Stmt q("SELECT 1 FROM media WHERE id = ?");
    q.args(id);
    return q.step();
}

std::optional<QJsonObject> mediaObject(const Ctx &ctx, qint64 id, const QString &viewer)
{
    // Here ?2 is the id and not the limit as in mediaList; ?1 stays the viewer.
    const std::string sql = std::string(kSelectMedia) + "WHERE m.id = ?2";
    Stmt q(sql.c_str());
    q.args(ss(viewer), id);
    Stmt keys("SELECT shift, stream, chord FROM media_keys WHERE media_id = ? ORDER BY shift");
    if (!q.step())
        return std::nullopt;
    return rowToJson(ctx, q, keys);
}

// Clients call these names, so renaming one breaks them. fetch_categories reads no parameters and
// is the one GET here.
void registerCatalogue(httplib::Server &server)
{
    addEndpoint(server, "discover", Method::Post, discover);
    addEndpoint(server, "fetch_media", Method::Post, fetchMedia);
    addEndpoint(server, "getTrendingMedia", Method::Post, trendingMedia);
    addEndpoint(server, "fetch_categories", Method::Get, fetchCategories);
    addEndpoint(server, "fetch_categories_media", Method::Post, categoryMedia);
    addEndpoint(server, "search", Method::Post, search);
    addEndpoint(server, "getmediatotallikesandcomments", Method::Post, totals);
    addEndpoint(server, "update_media_total_views", Method::Post, countView);
    addEndpoint(server, "likeunlikemedia", Method::Post, likeUnlike);
}

} // namespace tvs
