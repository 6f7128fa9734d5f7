/*
 * Handles comments on media items and the replies to them: listing, posting, editing, deleting and
 * reporting. One set of functions serves both kinds; a Thread says which table, parent column and
 * request key to use, and sql() writes those names into the query text. Functions that write check
 * the request, get the user and then change rows inside a WriteTxn. Reports are kept per reader,
 * and lists and counts leave out what that reader has reported. registerComments fixes the Thread
 * for each endpoint except reportcomment, which picks it from the request.
 */
#include "Api.h"
#include "Catalogue.h"
#include "Db.h"
#include "Endpoints.h"

#include <httplib.h>

namespace tvs {

namespace {

constexpr int kPageSize = 10;
// Compared with QString::size(), which counts UTF-16 units, so many emoji take two of them.
constexpr int kMaxContent = 20000;

// Throws with status 200, unlike the 404 errors for a missing parent. Called inside a transaction,
// it leaves before commit() is reached.
[[noreturn]] void refuse(const QString &message)
{
    throw ApiError{200, message};
}

// Comments and replies share one shape; the differences are these names.
struct Thread
{
    const char *table;       // "comments" / "replies"
    const char *parentCol;   // "media_id" / "comment_id"
    const char *parentKey;   // request key naming the parent: "media" / "comment"
    // Compared with reports.kind, so it must equal the type that report() stores there.
    const char *reportKind;  // "comments" / "replies"
    QString notFound;
    QString notOwner;
};

// The object's address is its identity: other functions test &t == &commentThread(). Pass a Thread
// by reference, since a copy of this one would be treated as the reply thread.
const Thread &commentThread()
{
    static const Thread t{"comments", "media_id", "media", "comments",
                          QStringLiteral("Comentário não encontrado"),
                          QStringLiteral("Você só pode alterar seus próprios comentários")};
    return t;
}

const Thread &replyThread()
{
    static const Thread t{"replies", "comment_id", "comment", "replies",
                          QStringLiteral("Resposta não encontrada"),
                          QStringLiteral("Você só pode alterar suas próprias respostas")};
    return t;
}

std::string sql(const Thread &t, const std::string &text)
{
    // Table and column names come from the two constant descriptions above, never from a request.
    std::string out = text;
    // The search resumes at the text just inserted; it ends because the names contain no "$". For
    // replies, "FROM $T WHERE $P = ?" becomes "FROM replies WHERE comment_id = ?".
    auto replace = [&out](const std::string &from, const char *to) {
        for (size_t at = out.find(from); at != std::string::npos; at = out.find(from, at))
            out.replace(at, from.size(), to);
    };
    replace("$T", t.table);
    replace("$P", t.parentCol);
    replace("$K", t.reportKind);
    return out;
}

// A comment hangs on a media item and a reply on a comment, so the table to look in depends on the
// thread. Either way a missing parent ends in a 404.
void requireParent(const Thread &t, qint64 parent)
{
    if (&t == &commentThread()) {
        if (!mediaExists(parent))
            throw ApiError{404, QStringLiteral("Item não encontrado")};
        return;
    }
    Stmt q("SELECT 1 FROM comments WHERE id = ?");
    q.args(parent);
    if (!q.step())
        throw ApiError{404, QStringLiteral("Comentário não encontrado")};
}

// Loads one item by id in the shape that both loadPage and post send. It does not test whether the
// viewer reported the item; loadPage has filtered those out before it calls.
QJsonObject itemJson(const Thread &t, qint64 id, const QString &viewer)
{
    const bool isComment = &t == &commentThread();
    // Both variants select eight columns, a reply having a constant 0 in the last, so the indexes
    // below hold for either kind.
    const std::string q = sql(t, "SELECT k.id, k.$P, k.email, u.name, k.content, k.date, k.edited, " +
                                     std::string(isComment ? "(SELECT count(*) FROM replies r WHERE r.comment_id = k.id"
                                                             " AND NOT EXISTS(SELECT 1 FROM reports x WHERE x.kind ="
                                                             " 'replies' AND x.item_id = r.id AND x.email = ?2))"
                                                           : "0") +
                                     " FROM $T k JOIN users u ON u.email = k.email WHERE k.id = ?1");
    Stmt s(q.c_str());
    s.bind(1, id);
    // ?2 occurs just in the reply count, so the query for a reply has no such parameter to bind.
    if (isComment)
        s.bind(2, ss(viewer));
    if (!s.step())
        throw ApiError{404, t.notFound};
    QJsonObject o{{QStringLiteral("id"), s.i64(0)},
                  {QLatin1String(t.parentCol), s.i64(1)},
                  {QStringLiteral("email"), qs(s.text(2))},
                  {QStringLiteral("name"), qs(s.text(3))},
                  {QStringLiteral("content"), qs(s.text(4))},
                  {QStringLiteral("date"), s.i64(5)},
                  // Flags travel as 0 for true and 1 for false.
                  {QStringLiteral("edited"), s.i64(6) ? 0 : 1}};
    if (isComment)
        o.insert(QStringLiteral("replies"), s.i64(7));
    return o;
}

// Counts what this viewer sees under the parent: with 5 comments, 1 of them reported by the
// viewer, the result is 4, while other viewers may get 5.
qint64 visibleCount(const Thread &t, qint64 parent, const QString &viewer)
{
    Stmt q(sql(t, "SELECT count(*) FROM $T k WHERE k.$P = ?1 AND NOT EXISTS("
                  "SELECT 1 FROM reports r WHERE r.kind = '$K' AND r.item_id = k.id AND r.email = ?2)")
               .c_str());
    q.args(parent, ss(viewer));
    q.step();
    return q.i64(0);
}

// Pages backwards by id, not by offset, so items posted in the meantime do not shift the next
// page. The client sends the lowest id it holds, or 0 for the newest page.
QJsonObject loadPage(const Thread &t, const Params &p)
{
    const qint64 cursor = p.integer(QStringLiteral("id"));
    const qint64 parent = p.integer(QLatin1String(t.parentKey));
    if (cursor < 0)
        badRequest(QStringLiteral("Campo \"id\" fora do intervalo"));
    requireParent(t, parent);
    const QString viewer = p.email();
    Stmt q(sql(t, "SELECT k.id FROM $T k WHERE k.$P = ?1 AND (?2 = 0 OR k.id < ?2) AND NOT EXISTS("
                  "SELECT 1 FROM reports r WHERE r.kind = '$K' AND r.item_id = k.id AND r.email = ?3)"
                  " ORDER BY k.id DESC LIMIT ?4")
               .c_str());
    // One row more than a page is requested, to learn whether anything follows without a second
    // count.
    q.args(parent, cursor, ss(viewer), kPageSize + 1);
    std::vector<qint64> ids;
    while (q.step())
        ids.push_back(q.i64(0));
    // With 11 ids found, `more` is true and the eleventh is dropped; it comes first on the next
    // page. With exactly 10 nothing is dropped and `more` is false.
    const bool more = int(ids.size()) > kPageSize;
    if (more)
        ids.pop_back();
    QJsonArray items;
    for (qint64 id : ids)
        items.append(itemJson(t, id, viewer));
    return QJsonObject{{QStringLiteral("has_more"), more}, {QStringLiteral("comments"), items}};
}

QString content(const Params &p)
{
    const QString c = p.text(QStringLiteral("content"));
    if (c.size() > kMaxContent)
        refuse(QStringLiteral("Comentário longo demais"));
    return c;
}

// The text, the parent and the user are checked before the transaction opens, so a rejected
// request writes nothing.
QJsonObject post(const Thread &t, const Params &p)
{
    const QString text = content(p);
    const qint64 parent = p.integer(QLatin1String(t.parentKey));
    requireParent(t, parent);
    const User user = requireUser(p);
    qint64 id = 0;
    {
        WriteTxn tx;
        Stmt q(sql(t, "INSERT INTO $T($P, email, content, date) VALUES(?, ?, ?, ?)").c_str());
        q.args(parent, ss(user.email), ss(text), nowSeconds()).run();
        // Must be read before any other insert, which would replace the value.
        id = Db::lastInsertId();
        tx.commit();
    }
    // total_count travels as a string here and in remove(), while loaded items carry numbers.
    return QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")},
                       {QStringLiteral("total_count"), QString::number(visibleCount(t, parent, user.email))},
                       {QStringLiteral("comment"), itemJson(t, id, user.email)}};
}

// The item must exist under that parent and belong to the caller.
void requireOwn(const Thread &t, qint64 id, qint64 parent, const User &user)
{
    // Matching the parent as well means that an id from another thread counts as not found.
    // Callers run this inside their WriteTxn, so the check and the change belong to one
    // transaction.
    Stmt q(sql(t, "SELECT email FROM $T WHERE id = ? AND $P = ?").c_str());
    q.args(id, parent);
    if (!q.step())
        refuse(t.notFound);
    if (qs(q.text(0)) != user.email)
        refuse(t.notOwner);
}

QJsonObject edit(const Thread &t, const Params &p)
{
    const QString text = content(p);
    const qint64 id = p.integer(QStringLiteral("id"));
    const qint64 parent = p.integer(QLatin1String(t.parentKey));
    const User user = requireUser(p);
    WriteTxn tx;
    requireOwn(t, id, parent, user);
    // The date stays as it was. Setting edited to 1 makes itemJson send 0, which means true.
    Stmt q(sql(t, "UPDATE $T SET content = ?, edited = 1 WHERE id = ?").c_str());
    q.args(ss(text), id).run();
    tx.commit();
    return statusBody("ok");
}

QJsonObject remove(const Thread &t, const Params &p)
{
    const qint64 id = p.integer(QStringLiteral("id"));
    const qint64 parent = p.integer(QLatin1String(t.parentKey));
    const User user = requireUser(p);
    {
        WriteTxn tx;
        requireOwn(t, id, parent, user);
        // This has to run while the replies still exist, because their reports are found through
        // comment_id.
        if (&t == &commentThread()) {
            Stmt r("DELETE FROM reports WHERE kind = 'replies' AND item_id IN (SELECT id FROM replies WHERE "
                   "comment_id = ?)");
            r.args(id).run();
        }
        // Reports point to an item by kind and id alone, so any left behind would also hide a
        // later item that got the same id.
        Stmt r(sql(t, "DELETE FROM reports WHERE kind = '$K' AND item_id = ?").c_str());
        r.args(id).run();
        Stmt q(sql(t, "DELETE FROM $T WHERE id = ?").c_str());
        q.args(id).run();
        tx.commit();
    }
    return QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")},
                       {QStringLiteral("total_count"), QString::number(visibleCount(t, parent, user.email))}};
}

// Hides an item from the user who reports it: the row stored here is what loadPage and
// visibleCount test for. The item itself is not changed.
QJsonObject report(const Params &p, const Ctx &)
{
    const qint64 id = p.integer(QStringLiteral("id"));
    const QString type = p.text(QStringLiteral("type"));
    const QString reason = p.text(QStringLiteral("reason")).trimmed();
    if (type != u"comments" && type != u"replies")
        badRequest(QStringLiteral("Campo \"type\" deve ser \"comments\" ou \"replies\""));
    // The reason is trimmed first, so blanks alone count as empty; 1 to 300 characters pass.
    if (reason.isEmpty() || reason.size() > 300)
        refuse(QStringLiteral("Escolha um motivo para a denúncia"));
    const User user = requireUser(p);
    // `type` has been checked to be one of two values, so anything but "comments" means replies
    // here.
    const Thread &t = type == u"comments" ? commentThread() : replyThread();
    WriteTxn tx;
    Stmt q(sql(t, "SELECT email FROM $T WHERE id = ?").c_str());
    q.args(id);
    if (!q.step())
        refuse(t.notFound);
    if (qs(q.text(0)) == user.email)
        refuse(QStringLiteral("Você não pode denunciar o seu próprio comentário"));
    // A repeated report that breaks a uniqueness constraint is skipped, and the answer is still
    // "ok".
    Stmt r("INSERT OR IGNORE INTO reports(kind, item_id, email, reason, date) VALUES(?, ?, ?, ?, ?)");
    r.args(ss(type), id, ss(user.email), ss(reason), nowSeconds()).run();
    tx.commit();
    return statusBody("ok");
}

} // namespace

// The lambdas choose the Thread, so each comment endpoint has a reply twin running the same
// function. A new operation on both kinds needs two entries here.
void registerComments(httplib::Server &server)
{
    addEndpoint(server, "loadcomments", Method::Post,
                [](const Params &p, const Ctx &) { return loadPage(commentThread(), p); });
    addEndpoint(server, "makecomment", Method::Post,
                [](const Params &p, const Ctx &) { return post(commentThread(), p); });
    addEndpoint(server, "editcomment", Method::Post,
                [](const Params &p, const Ctx &) { return edit(commentThread(), p); });
    addEndpoint(server, "deletecomment", Method::Post,
                [](const Params &p, const Ctx &) { return remove(commentThread(), p); });
    addEndpoint(server, "loadreplies", Method::Post,
                [](const Params &p, const Ctx &) { return loadPage(replyThread(), p); });
    addEndpoint(server, "replycomment", Method::Post,
                [](const Params &p, const Ctx &) { return post(replyThread(), p); });
    addEndpoint(server, "editreply", Method::Post,
                [](const Params &p, const Ctx &) { return edit(replyThread(), p); });
    addEndpoint(server, "deletereply", Method::Post,
                [](const Params &p, const Ctx &) { return remove(replyThread(), p); });
    addEndpoint(server, "reportcomment", Method::Post, report);
}

} // namespace tvs
