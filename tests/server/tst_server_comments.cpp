// Comments, replies and reports: cursors, counts, authorship and hiding.
#include "ServerChecks.h"
#include "ServerHarness.h"

#include <QTest>

namespace {

// Also used as a display name check: postEditDeleteOnlyByTheAuthor expects this account to show as
// "Juliana Alves", so the address and the seeded name must change together.
const QString kAna = QStringLiteral("juliana.alves@example.com");
const QString kMarcos = QStringLiteral("marcos.lima@example.com");
const QString kRafael = QStringLiteral("rafael.costa@example.com");
// Its oldest comment must also carry more than ten replies, because repliesPageAndCount takes its
// thread from there.
constexpr int kBusyMedia = 1; // the seeded thread with three pages

// Trims before encoding, so the expected content never has outer spaces, and goes through UTF-8
// because Latin-1 could not hold the emoji used below. For example "Boa!" becomes "Qm9hIQ==".
QString b64(const QString &text)
{
    return QString::fromLatin1(text.trimmed().toUtf8().toBase64());
}

} // namespace

// Drives one running server through its HTTP endpoints, with all cases sharing the data it holds.
// Most checks go through call() for a single request or thread() for a whole paged list, and
// total() gives the server's own count to set against them. Counts are read before a change and
// compared as plus or minus one, so the cases do not depend on exact seed numbers. The reporting
// case leaves its comment and reply on media 9, so a new case should not assume that thread is
// untouched.
class TestServerComments : public QObject
{
    Q_OBJECT

    ServerHarness server;

    // A status other than 200 is only logged and the JSON is still returned, so callers must check
    // the fields they rely on. Cases that assert the HTTP status use server.post() directly.
    QJsonObject call(const char *endpoint, const QJsonObject &data) const
    {
        const auto r = server.post(QLatin1String(endpoint), data);
        if (r.status != 200)
            qWarning() << endpoint << r.status << r.body;
        return r.json;
    }

    // Every page, newest first, following the "id" cursor.
    QList<QJsonObject> thread(const char *endpoint, const char *parentKey, int parent, const QString &viewer,
                              QList<int> *pageSizes = nullptr) const
    {
        QList<QJsonObject> all;
        // A cursor of 0 asks for the newest page.
        int cursor = 0;
        // The limit ends the walk if a faulty cursor keeps returning the same page. It also caps
        // the result at 50 pages, so a longer thread would come back incomplete.
        for (int guard = 0; guard < 50; ++guard) {
            QJsonObject d{{QStringLiteral("id"), cursor}, {QLatin1String(parentKey), parent}};
            // An empty viewer leaves the key out altogether, which is a different request from the
            // "null" text that total() is given for a visitor.
            if (!viewer.isEmpty())
                d.insert(QStringLiteral("email"), viewer);
            const QJsonObject page = call(endpoint, d);
            const QJsonArray items = page.value(QStringLiteral("comments")).toArray();
            // Recorded before the exit test, so an empty thread still yields one entry, 0.
            if (pageSizes)
                *pageSizes << int(items.size());
            for (const QJsonValue &c : items)
                all << c.toObject();
            // The empty check also protects items.last() below, which must not be called on an
            // empty array.
            if (!page.value(QStringLiteral("has_more")).toBool() || items.isEmpty())
                break;
            // Items run newest first, so the last one has the lowest id of the page and the next
            // request continues below it. If a page held ids 30 to 21, the next cursor would be 21
            // and the next page would begin at 20 or lower.
            cursor = items.last().toObject().value(QStringLiteral("id")).toInt();
        }
        return all;
    }

    // total_comments has to be a JSON number here, since toInt() turns a string into 0. The
    // total_count of the write endpoints is a string instead.
    int total(int media, const QString &viewer) const
    {
        return call("getmediatotallikesandcomments", {{QStringLiteral("media"), media}, {QStringLiteral("email"), viewer}})
            .value(QStringLiteral("total_comments"))
            .toInt();
    }

private Q_SLOTS:
    // These cases speak the e-mail rule of older clients; the token is tested with the accounts.
    void initTestCase() { QVERIFY2(server.start({QStringLiteral("--allow-email-only")}), qPrintable(server.error())); }
    void cleanupTestCase() { server.stop(); }

    void pagesRunNewestFirstByCursor()
    {
        QList<int> sizes;
        const auto all = thread("loadcomments", "media", kBusyMedia, {}, &sizes);
        // A failed QVERIFY leaves the function, so sizes[1] below is not read from a list that is
        // too short.
        QVERIFY(sizes.size() >= 3);
        QVERIFY(sizes.first() == sizes[1] && sizes.last() <= sizes.first()); // fixed page size, short last page
        // The walk sent no e-mail and the total sends "null"; both must describe the same
        // visitor's view.
        QCOMPARE(all.size(), total(kBusyMedia, QStringLiteral("null")));
        for (int i = 0; i < all.size(); ++i) {
            // The checker returns its complaint as text, so an empty string means the object
            // passed and anything else becomes the failure message.
            QVERIFY2(ServerChecks::comment(all[i], false).isEmpty(), qPrintable(ServerChecks::comment(all[i], false)));
            QCOMPARE(all[i].value(QStringLiteral("media_id")).toInt(), kBusyMedia);
            // Strictly smaller, so a comment repeated across a page boundary fails as well as one
            // out of order.
            if (i > 0)
                QVERIFY(all[i].value(QStringLiteral("id")).toInt() < all[i - 1].value(QStringLiteral("id")).toInt());
            QVERIFY(!QByteArray::fromBase64(all[i].value(QStringLiteral("content")).toString().toLatin1()).isEmpty());
        }
        // The last page says there is nothing more; a cursor below every id gives an empty page.
        const QJsonObject end = call("loadcomments", {{QStringLiteral("id"), 1}, {QStringLiteral("media"), kBusyMedia}});
        // The default of true makes a missing has_more fail instead of passing as false.
        QCOMPARE(end.value(QStringLiteral("has_more")).toBool(true), false);
        QVERIFY(end.value(QStringLiteral("comments")).toArray().isEmpty());
        // A thread without comments.
        const QJsonObject none = call("loadcomments", {{QStringLiteral("id"), 0}, {QStringLiteral("media"), 5}});
        // Even with nothing to list, the key must hold an array; a missing or null value fails
        // here.
        QVERIFY(none.value(QStringLiteral("comments")).isArray());
        // An unknown media is a 404, unlike a known one with no comments.
        QCOMPARE(server.post(QStringLiteral("loadcomments"), {{QStringLiteral("id"), 0}, {QStringLiteral("media"), 987654}}).status, 404);
    }

    void postEditDeleteOnlyByTheAuthor()
    {
        const int media = 7;
        // Read before the first write, as the base for both the count after posting and the count
        // after deleting.
        const int before = total(media, kAna);
        const QString content = b64(QStringLiteral("  Olá, cantei no tom +2 🎤  "));
        const QJsonObject made = call("makecomment", {{QStringLiteral("content"), content}, {QStringLiteral("email"), kAna}, {QStringLiteral("media"), media}});
        QCOMPARE(made.value(QStringLiteral("status")).toString(), QStringLiteral("ok"));
        // Checked apart from the value because toString() on a JSON number gives an empty string,
        // which would make the next failure hard to read.
        QVERIFY(made.value(QStringLiteral("total_count")).isString());
        QCOMPARE(made.value(QStringLiteral("total_count")).toString(), QString::number(before + 1));
        const QJsonObject c = made.value(QStringLiteral("comment")).toObject();
        QVERIFY2(ServerChecks::comment(c, false).isEmpty(), qPrintable(ServerChecks::comment(c, false)));
        QCOMPARE(c.value(QStringLiteral("content")).toString(), content); // stored as sent
        QCOMPARE(c.value(QStringLiteral("email")).toString(), kAna);
        QCOMPARE(c.value(QStringLiteral("name")).toString(), QStringLiteral("Juliana Alves"));
        QCOMPARE(c.value(QStringLiteral("replies")).toInt(), 0);
        // The date is in seconds since the epoch; the minute of slack absorbs the time the request
        // takes.
        QVERIFY(qAbs(c.value(QStringLiteral("date")).toDouble() - QDateTime::currentSecsSinceEpoch()) < 60);
        const int id = c.value(QStringLiteral("id")).toInt();
        QCOMPARE(thread("loadcomments", "media", media, {}).first().value(QStringLiteral("id")).toInt(), id);

        const QString edited = b64(QStringLiteral("Editado"));
        // Only the e-mail varies between calls, so a different answer can come only from who is
        // asking.
        auto edit = [&](const QString &email) {
            return call("editcomment", {{QStringLiteral("content"), edited}, {QStringLiteral("id"), id}, {QStringLiteral("email"), email}, {QStringLiteral("media"), media}});
        };
        const QJsonObject refused = edit(kMarcos);
        QCOMPARE(refused.value(QStringLiteral("status")).toString(), QStringLiteral("error"));
        QVERIFY(!refused.value(QStringLiteral("message")).toString().isEmpty());
        QCOMPARE(edit(QStringLiteral("null")).value(QStringLiteral("status")).toString(), QStringLiteral("error"));
        // Read back after both refusals, to show that an error answer also left the stored text
        // alone.
        QCOMPARE(thread("loadcomments", "media", media, {}).first().value(QStringLiteral("content")).toString(), content);
        QCOMPARE(edit(kAna).value(QStringLiteral("status")).toString(), QStringLiteral("ok"));
        const QJsonObject after = thread("loadcomments", "media", media, {}).first();
        QCOMPARE(after.value(QStringLiteral("content")).toString(), edited);
        QCOMPARE(after.value(QStringLiteral("edited")).toInt(), 0); // 0 is true

        auto remove = [&](const QString &email) {
            QJsonObject d{{QStringLiteral("id"), id}, {QStringLiteral("media"), media}};
            // An empty e-mail is left out of the request, which covers a delete that names no
            // account at all.
            if (!email.isEmpty())
                d.insert(QStringLiteral("email"), email);
            return call("deletecomment", d);
        };
        QCOMPARE(remove(kMarcos).value(QStringLiteral("status")).toString(), QStringLiteral("error"));
        QCOMPARE(remove(QString()).value(QStringLiteral("status")).toString(), QStringLiteral("error"));
        const QJsonObject removed = remove(kAna);
        QCOMPARE(removed.value(QStringLiteral("status")).toString(), QStringLiteral("ok"));
        // The answer already carries the count after the removal; the next line confirms it
        // through the separate totals endpoint.
        QCOMPARE(removed.value(QStringLiteral("total_count")).toString(), QString::number(before));
        QCOMPARE(total(media, kAna), before);
        // Unknown accounts cannot write.
        QCOMPARE(call("makecomment", {{QStringLiteral("content"), content}, {QStringLiteral("email"), QStringLiteral("nobody@example.com")}, {QStringLiteral("media"), media}})
                     .value(QStringLiteral("status")).toString(),
                 QStringLiteral("error"));
    }

    void repliesPageAndCount()
    {
        // Newest first means the last element of the full walk is the oldest comment.
        const QJsonObject oldest = thread("loadcomments", "media", kBusyMedia, {}).last();
        const int comment = oldest.value(QStringLiteral("id")).toInt();
        const int count = oldest.value(QStringLiteral("replies")).toInt();
        QVERIFY(count > 10); // more than one page
        QList<int> sizes;
        const auto replies = thread("loadreplies", "comment", comment, {}, &sizes);
        // The number stated on the comment must match the replies actually collected over all
        // pages.
        QCOMPARE(replies.size(), count);
        QVERIFY(sizes.size() >= 2);
        for (const QJsonObject &r : replies) {
            QVERIFY2(ServerChecks::comment(r, true).isEmpty(), qPrintable(ServerChecks::comment(r, true)));
            QCOMPARE(r.value(QStringLiteral("comment_id")).toInt(), comment);
        }
        const QJsonObject made = call("replycomment", {{QStringLiteral("content"), b64(QStringLiteral("Boa!"))}, {QStringLiteral("email"), kRafael}, {QStringLiteral("comment"), comment}});
        QCOMPARE(made.value(QStringLiteral("status")).toString(), QStringLiteral("ok"));
        QCOMPARE(made.value(QStringLiteral("total_count")).toString(), QString::number(count + 1));
        const QJsonObject reply = made.value(QStringLiteral("comment")).toObject();
        QVERIFY(ServerChecks::comment(reply, true).isEmpty());
        const int id = reply.value(QStringLiteral("id")).toInt();
        // The new reply must also show in the count that the comment list gives for its parent,
        // not just in the answer to the post.
        QCOMPARE(thread("loadcomments", "media", kBusyMedia, {}).last().value(QStringLiteral("replies")).toInt(), count + 1);

        QCOMPARE(call("editreply", {{QStringLiteral("content"), b64(QStringLiteral("x"))}, {QStringLiteral("id"), id}, {QStringLiteral("email"), kAna}, {QStringLiteral("comment"), comment}})
                     .value(QStringLiteral("status")).toString(),
                 QStringLiteral("error"));
        QCOMPARE(call("editreply", {{QStringLiteral("content"), b64(QStringLiteral("Muito boa!"))}, {QStringLiteral("id"), id}, {QStringLiteral("email"), kRafael}, {QStringLiteral("comment"), comment}})
                     .value(QStringLiteral("status")).toString(),
                 QStringLiteral("ok"));
        // The reply must be named under its own comment.
        QCOMPARE(call("deletereply", {{QStringLiteral("id"), id}, {QStringLiteral("comment"), comment + 1}, {QStringLiteral("email"), kRafael}})
                     .value(QStringLiteral("status")).toString(),
                 QStringLiteral("error"));
        const QJsonObject removed = call("deletereply", {{QStringLiteral("id"), id}, {QStringLiteral("comment"), comment}, {QStringLiteral("email"), kRafael}});
        QCOMPARE(removed.value(QStringLiteral("status")).toString(), QStringLiteral("ok"));
        QCOMPARE(removed.value(QStringLiteral("total_count")).toString(), QString::number(count));
    }

    void reportsHideOnlyForTheReporter()
    {
        const int media = 9;
        const QJsonObject made = call("makecomment", {{QStringLiteral("content"), b64(QStringLiteral("Compre seguidores aqui"))}, {QStringLiteral("email"), kMarcos}, {QStringLiteral("media"), media}});
        const int id = made.value(QStringLiteral("comment")).toObject().value(QStringLiteral("id")).toInt();
        // Taken after the new comment exists and before Ana reports it, so it includes that
        // comment and must fall by exactly one later.
        const int seenByAna = total(media, kAna);
        // Returns the whole response, because an unsupported type is refused with HTTP 400 while
        // the other refusals are read from the JSON status.
        auto report = [&](const QString &email, const QString &type, int item) {
            return server.post(QStringLiteral("reportcomment"), {{QStringLiteral("id"), item}, {QStringLiteral("type"), type}, {QStringLiteral("reason"), QStringLiteral("Conteúdo comercial indesejado ou spam")}, {QStringLiteral("email"), email}});
        };
        QCOMPARE(report(kMarcos, QStringLiteral("comments"), id).json.value(QStringLiteral("status")).toString(), QStringLiteral("error")); // own
        QCOMPARE(report(kAna, QStringLiteral("posts"), id).status, 400);
        QCOMPARE(report(kAna, QStringLiteral("comments"), 987654).json.value(QStringLiteral("status")).toString(), QStringLiteral("error"));
        QCOMPARE(report(kAna, QStringLiteral("comments"), id).json.value(QStringLiteral("status")).toString(), QStringLiteral("ok"));

        // Walks every page for the given viewer, so a comment missing from the result is hidden
        // and not merely on a later page.
        auto ids = [&](const QString &viewer) {
            QList<int> out;
            for (const QJsonObject &c : thread("loadcomments", "media", media, viewer))
                out << c.value(QStringLiteral("id")).toInt();
            return out;
        };
        QVERIFY(!ids(kAna).contains(id));
        QVERIFY(ids(kRafael).contains(id));
        // An empty viewer stands for a visitor without an account, who must still see the comment.
        QVERIFY(ids({}).contains(id));
        QCOMPARE(total(media, kAna), seenByAna - 1);

        // A reported reply disappears from the reporter's list of replies.
        const QJsonObject reply = call("replycomment", {{QStringLiteral("content"), b64(QStringLiteral("spam"))}, {QStringLiteral("email"), kMarcos}, {QStringLiteral("comment"), id}})
                                      .value(QStringLiteral("comment")).toObject();
        const int replyId = reply.value(QStringLiteral("id")).toInt();
        QCOMPARE(report(kRafael, QStringLiteral("replies"), replyId).json.value(QStringLiteral("status")).toString(), QStringLiteral("ok"));
        // Rafael reported the reply but not its parent, and it was the parent's only reply, so his
        // list is empty.
        QVERIFY(thread("loadreplies", "comment", id, kRafael).isEmpty());
        // Ana's report of the parent comment does not hide the replies beneath it when they are
        // requested by comment id.
        QCOMPARE(thread("loadreplies", "comment", id, kAna).size(), 1);
    }
};

// Supplies a main() with a QCoreApplication and no GUI. The moc include after it is needed because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestServerComments)
#include "tst_server_comments.moc"
