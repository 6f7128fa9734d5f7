// Catalogue calls: home feed, listings, categories, search, counters and likes.
#include "ServerChecks.h"
#include "ServerHarness.h"

#include <QSet>
#include <QTest>

namespace {

// Brings text to the form in which search compares it. Decomposition splits "ç" into "c" and a
// mark, the marks are dropped, and case and repeated spaces go last: "CORAÇÃO" becomes "coracao".
QString fold(const QString &s)
{
    QString out;
    for (const QChar c : s.normalized(QString::NormalizationForm_KD))
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c);
    return out.toCaseFolded().simplified();
}

// Builds a request body from key and value pairs; if a key is repeated, the last value stays.
QJsonObject data(std::initializer_list<std::pair<QString, QJsonValue>> items)
{
    QJsonObject o;
    for (const auto &[k, v] : items)
        o.insert(k, v);
    return o;
}

// The account that likes and unlikes; no other case depends on its state.
const QString kReader = QStringLiteral("juliana.alves@example.com");

} // namespace

// The tests ask one shared server and check its answers against each other rather than against a
// fixed list: pages against totals, sub-categories against their category, search results against
// the full listings. allPages() supplies those full listings. Only likesAndViewsAreCounted()
// changes data, and it comes last, after the cases that compare listings and their order by views.
class TestServerCatalogue : public QObject
{
    Q_OBJECT

    ServerHarness server;

    // Every page of a listing until the first empty one.
    QList<QJsonObject> allPages(const QString &endpoint, QJsonObject params, int *pageSize, int *pages)
    {
        // An empty result stands for failure as well as for an empty listing. *pages is set only
        // when an empty page is reached, so callers start it at a value of their own.
        QList<QJsonObject> all;
        *pageSize = -1;
        for (int page = 0; page < 50; ++page) {
            // The page goes out as text; listingsPageUntilEmpty() also tries it as a number.
            params.insert(QStringLiteral("page"), QString::number(page));
            const auto r = server.post(endpoint, params, false);
            if (r.status != 200)
                return {};
            const QJsonArray media = r.json.value(QStringLiteral("media")).toArray();
            // Pages count from 0, so the index of the first empty page is the number of pages with
            // items: content on 0, 1 and 2 gives 3.
            if (media.isEmpty()) {
                *pages = page;
                return all;
            }
            // Only the first page sets the size, since the last one may be shorter.
            if (*pageSize < 0)
                *pageSize = int(media.size());
            for (const QJsonValue &m : media)
                all << m.toObject();
        }
        // Fifty pages without an end count as failure, so a server that ignored the page number
        // would not keep the loop running.
        return {};
    }

private Q_SLOTS:
    // These cases speak the e-mail rule of older clients; the token is tested with the accounts.
    void initTestCase() { QVERIFY2(server.start({QStringLiteral("--allow-email-only")}), qPrintable(server.error())); }
    void cleanupTestCase() { server.stop(); }

    // The request is that of a signed-out client: the e-mail is the text "null".
    void discoverHasAllSevenSections()
    {
        const auto r = server.post(QStringLiteral("discover"), data({{QStringLiteral("email"), QStringLiteral("null")},
                                                                     {QStringLiteral("version"), QStringLiteral("v2")}}),
                                   false);
        QCOMPARE(r.status, 200);
        QVERIFY(r.header("Content-Type").startsWith(u"application/json"));
        for (const char *k : {"slider_media", "latest_videos", "latest_audios", "trending_videos", "trending_audios"}) {
            // The check returns a description of the first problem or an empty string. An empty
            // list could pass it, hence the separate test that each section holds something.
            const QString w = ServerChecks::mediaList(r.json.value(QLatin1String(k)));
            QVERIFY2(w.isEmpty(), qPrintable(QLatin1String(k) + QStringLiteral(": ") + w));
            QVERIFY2(!r.json.value(QLatin1String(k)).toArray().isEmpty(), k);
        }
        const QJsonArray cats = r.json.value(QStringLiteral("categories")).toArray();
        QVERIFY(cats.size() >= 6);
        for (const QJsonValue &c : cats)
            QVERIFY2(ServerChecks::category(c.toObject()).isEmpty(), qPrintable(ServerChecks::category(c.toObject())));
        const QJsonArray live = r.json.value(QStringLiteral("livestreams")).toArray();
        QVERIFY(!live.isEmpty());
        // Live streams have a shape of their own, so their fields are checked here and not with
        // the media check.
        for (const QJsonValue &l : live) {
            const QJsonObject o = l.toObject();
            QVERIFY(ServerChecks::isInteger(o.value(QStringLiteral("id"))));
            QCOMPARE(o.value(QStringLiteral("type")).toString(), QStringLiteral("m3u8"));
            QVERIFY(o.value(QStringLiteral("source")).toString().endsWith(u".m3u8"));
            QVERIFY(o.value(QStringLiteral("description")).isString());
            QVERIFY(ServerChecks::isInteger(o.value(QStringLiteral("is_free"))));
        }
        for (const QJsonValue &m : r.json.value(QStringLiteral("latest_audios")).toArray())
            QCOMPARE(m.toObject().value(QStringLiteral("type")).toString(), QStringLiteral("audio"));
        for (const QJsonValue &m : r.json.value(QStringLiteral("latest_videos")).toArray())
            QCOMPARE(m.toObject().value(QStringLiteral("type")).toString(), QStringLiteral("video"));
        // Trending is by views, most first.
        double last = 1e18;
        for (const QJsonValue &m : r.json.value(QStringLiteral("trending_audios")).toArray()) {
            const double v = m.toObject().value(QStringLiteral("views_count")).toDouble();
            // Equal counts are allowed, so ties may come in either order.
            QVERIFY(v <= last);
            last = v;
        }
    }

    // An empty mediaType means that the parameter is not sent at all.
    void listingsPageUntilEmpty_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("mediaType");
        QTest::addColumn<QString>("expectType");
        QTest::newRow("latest audio") << QStringLiteral("fetch_media") << QStringLiteral("audio") << QStringLiteral("audio");
        QTest::newRow("latest video") << QStringLiteral("fetch_media") << QStringLiteral("video") << QStringLiteral("video");
        // Trending gets no type in the request, and its answer must hold audio alone.
        QTest::newRow("trending") << QStringLiteral("getTrendingMedia") << QString() << QStringLiteral("audio");
    }
    void listingsPageUntilEmpty()
    {
        QFETCH(QString, endpoint);
        QFETCH(QString, mediaType);
        QFETCH(QString, expectType);
        QJsonObject params{{QStringLiteral("email"), QStringLiteral("null")}, {QStringLiteral("version"), QStringLiteral("v2")}};
        if (!mediaType.isEmpty())
            params.insert(QStringLiteral("media_type"), mediaType);
        // These two bound the total further down: 45 items on pages of 20 make 3 pages, and 45 is
        // more than 40 and at most 60.
        int pageSize = 0, pages = 0;
        const QList<QJsonObject> all = allPages(endpoint, params, &pageSize, &pages);
        // Also catches a failed request, which allPages() reports as an empty list.
        QVERIFY(!all.isEmpty());
        QSet<int> ids;
        for (const QJsonObject &m : all) {
            QVERIFY2(ServerChecks::media(m).isEmpty(), qPrintable(ServerChecks::media(m)));
            QCOMPARE(m.value(QStringLiteral("type")).toString(), expectType);
            ids.insert(m.value(QStringLiteral("id")).toInt());
        }
        // A set keeps one copy of each id, so an item repeated on a later page would make it
        // smaller than the list.
        QCOMPARE(ids.size(), all.size()); // no item on two pages
        // Every page but the last is full.
        QVERIFY(all.size() > (pages - 1) * pageSize && all.size() <= pages * pageSize);
        if (expectType == u"audio")
            QVERIFY(all.size() >= 40);
        // The whole listing is checked as one sequence, so the order must hold across page borders
        // too.
        if (endpoint == u"getTrendingMedia")
            for (int i = 1; i < all.size(); ++i)
                QVERIFY(all[i].value(QStringLiteral("views_count")).toDouble() <=
                        all[i - 1].value(QStringLiteral("views_count")).toDouble());
        // A page number as a JSON number is read the same; far past the end is empty.
        params.insert(QStringLiteral("page"), 0);
        // The complete object is compared, not just its id, so both forms of the page number must
        // give the same first item.
        QCOMPARE(server.post(endpoint, params, false).json.value(QStringLiteral("media")).toArray().first().toObject(), all.first());
        params.insert(QStringLiteral("page"), QStringLiteral("999"));
        const auto past = server.post(endpoint, params, false);
        QCOMPARE(past.status, 200);
        // A missing key would also turn into an empty array, so the presence of a real array is
        // checked first.
        QVERIFY(past.json.value(QStringLiteral("media")).isArray());
        QVERIFY(past.json.value(QStringLiteral("media")).toArray().isEmpty());
    }

    // Proves that the sub-categories split each category exactly: no item in two of them, none
    // left out, and the announced count equal to what the pages hold.
    void categoriesAndSubcategories()
    {
        const auto list = server.get(QStringLiteral("/tonvela/fetch_categories"));
        QCOMPARE(list.status, 200);
        const QJsonArray cats = list.json.value(QStringLiteral("categories")).toArray();
        QVERIFY(cats.size() >= 6);
        // The list of categories is read with GET only; a POST to it is refused as a wrong method.
        QCOMPARE(server.post(QStringLiteral("fetch_categories"), {}).status, 405);

        for (const QJsonValue &cv : cats) {
            const QJsonObject c = cv.toObject();
            const QString id = QString::number(c.value(QStringLiteral("id")).toInt());
            // Captures the id of the current category, so the calls below vary only in
            // sub-category and page. Sub "0" selects the whole category.
            auto page = [&](const QString &sub, int n) {
                return server.post(QStringLiteral("fetch_categories_media"),
                                   data({{QStringLiteral("email"), QStringLiteral("null")},
                                         {QStringLiteral("sub"), sub},
                                         {QStringLiteral("category"), id},
                                         {QStringLiteral("version"), QStringLiteral("v2")},
                                         {QStringLiteral("page"), QString::number(n)}}));
            };
            const auto first = page(QStringLiteral("0"), 0);
            QCOMPARE(first.status, 200);
            QVERIFY(first.header("Content-Type").startsWith(u"application/json; charset=utf-8"));
            const QJsonArray subs = first.json.value(QStringLiteral("subcategories")).toArray();
            // The list of sub-categories comes with the media reply, and the split below needs at
            // least one.
            QVERIFY2(!subs.isEmpty(), qPrintable(c.value(QStringLiteral("name")).toString()));
            // All pages of "Todos", then each sub-category: the sub-categories split the category.
            QStringList malformed;
            // The lambda returns a set, and QVERIFY would leave it with a bare return, which does
            // not compile. Problems are therefore gathered in malformed and verified once per
            // category.
            auto collect = [&](const QString &sub) {
                QSet<int> ids;
                // The limit ends the loop even if no page comes back empty.
                for (int n = 0; n < 20; ++n) {
                    const QJsonArray media = page(sub, n).json.value(QStringLiteral("media")).toArray();
                    if (media.isEmpty())
                        break;
                    for (const QJsonValue &m : media) {
                        const QString w = ServerChecks::media(m.toObject());
                        if (!w.isEmpty())
                            malformed << w;
                        ids.insert(m.toObject().value(QStringLiteral("id")).toInt());
                    }
                }
                return ids;
            };
            const QSet<int> everything = collect(QStringLiteral("0"));
            // Compared with a count of distinct ids, so an item served on two pages could not make
            // up for a missing one.
            QCOMPARE(everything.size(), c.value(QStringLiteral("media_count")).toInt());
            QSet<int> union_;
            for (const QJsonValue &s : subs) {
                QVERIFY(ServerChecks::isInteger(s.toObject().value(QStringLiteral("id"))));
                QVERIFY(s.toObject().value(QStringLiteral("name")).isString());
                const QSet<int> part = collect(QString::number(s.toObject().value(QStringLiteral("id")).toInt()));
                // Checked before the part is added: {1, 2} followed by {2, 3} fails here, although
                // their union would look complete.
                QVERIFY(!part.intersects(union_));
                union_ += part;
            }
            // With no overlaps found above, equality here means that every item has exactly one
            // sub-category.
            QCOMPARE(union_, everything);
            QVERIFY2(malformed.isEmpty(), qPrintable(malformed.join(u"; ")));
        }
        // An unknown category is refused; a sub-category of another category has nothing.
        const auto unknown = server.post(QStringLiteral("fetch_categories_media"),
                                         data({{QStringLiteral("sub"), QStringLiteral("0")},
                                               {QStringLiteral("category"), QStringLiteral("987654")},
                                               {QStringLiteral("page"), QStringLiteral("0")}}));
        QCOMPARE(unknown.status, 404);
        QVERIFY(unknown.isJson);
        // First and last are different entries, since at least six categories were required above.
        const int firstCat = cats.first().toObject().value(QStringLiteral("id")).toInt();
        const int otherCat = cats.last().toObject().value(QStringLiteral("id")).toInt();
        const QJsonArray otherSubs = server.post(QStringLiteral("fetch_categories_media"),
                                                 data({{QStringLiteral("sub"), QStringLiteral("0")},
                                                       {QStringLiteral("category"), QString::number(otherCat)},
                                                       {QStringLiteral("page"), QStringLiteral("0")}}))
                                         .json.value(QStringLiteral("subcategories"))
                                         .toArray();
        // Both ids exist but do not belong together. The answer is a normal 200 with no media,
        // unlike the 404 for an unknown category.
        const auto mismatched = server.post(QStringLiteral("fetch_categories_media"),
                                            data({{QStringLiteral("sub"), QString::number(otherSubs.first().toObject().value(QStringLiteral("id")).toInt())},
                                                  {QStringLiteral("category"), QString::number(firstCat)},
                                                  {QStringLiteral("page"), QStringLiteral("0")}}));
        QCOMPARE(mismatched.status, 200);
        QVERIFY(mismatched.json.value(QStringLiteral("media")).toArray().isEmpty());
    }

    // An empty mustFind means that no result may come back, except in the sub-category row, where
    // any title will do.
    void searchIsCaseAndAccentInsensitive_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("mustFind");
        QTest::newRow("accents and capitals") << QStringLiteral("CORAÇÃO") << QStringLiteral("Coração de Estradeiro");
        QTest::newRow("no accents") << QStringLiteral("coracao de") << QStringLiteral("Coração de Estradeiro");
        // Words are matched one by one and not as a phrase: "Sanfona na Varanda" has another word
        // between the two.
        QTest::newRow("extra spaces") << QStringLiteral("  sanfona   varanda ") << QStringLiteral("Sanfona na Varanda");
        // The title has no "forro" in it, so this row can only succeed through the other fields.
        QTest::newRow("by category") << QStringLiteral("forro") << QStringLiteral("Xote do Luar");
        QTest::newRow("by sub-category") << QStringLiteral("bossa nova") << QString();
        QTest::newRow("nothing") << QStringLiteral("zzqx inexistente") << QString();
        // Percent and underscore are wildcards in an SQL LIKE pattern; left unescaped, "_" would
        // match nearly everything.
        QTest::newRow("like wildcard taken literally") << QStringLiteral("100%") << QString();
        QTest::newRow("underscore literal") << QStringLiteral("_") << QString();
        // A quote would end an SQL string if the query were pasted into the statement.
        QTest::newRow("quote") << QStringLiteral("o'; drop table media; --") << QString();
        // An empty query must find nothing instead of listing the whole catalogue.
        QTest::newRow("empty") << QString() << QString();
    }
    void searchIsCaseAndAccentInsensitive()
    {
        QFETCH(QString, query);
        QFETCH(QString, mustFind);
        const auto r = server.post(QStringLiteral("search"), data({{QStringLiteral("offset"), 0},
                                                                   {QStringLiteral("query"), query},
                                                                   {QStringLiteral("version"), QStringLiteral("v2")}}));
        QCOMPARE(r.status, 200);
        QVERIFY(ServerChecks::mediaList(r.json.value(QStringLiteral("media"))).isEmpty());
        QStringList titles;
        // The query is folded like the texts it is compared with. An empty query gives no words,
        // and the check for no titles decides.
        const QStringList words = fold(query).split(u' ', Qt::SkipEmptyParts);
        for (const QJsonValue &m : r.json.value(QStringLiteral("media")).toArray()) {
            const QJsonObject o = m.toObject();
            titles << o.value(QStringLiteral("title")).toString();
            // The spaces between the fields keep a word from matching across the end of one and
            // the start of the next.
            const QString hay = fold(o.value(QStringLiteral("title")).toString() + u' ' +
                                     o.value(QStringLiteral("category")).toString() + u' ' +
                                     o.value(QStringLiteral("sub_category")).toString());
            // Every word must occur somewhere in the three fields, though not all in the same one.
            for (const QString &w : words)
                QVERIFY2(hay.contains(w), qPrintable(hay + QStringLiteral(" lacks ") + w));
        }
        if (!mustFind.isEmpty())
            QVERIFY2(titles.contains(mustFind), qPrintable(titles.join(u" | ")));
        // The tag is a plain C string; the QByteArray makes this a comparison of text and not of
        // pointers.
        if (QTest::currentDataTag() == QByteArray("by sub-category"))
            QVERIFY(!titles.isEmpty());
        if (mustFind.isEmpty() && QTest::currentDataTag() != QByteArray("by sub-category"))
            QVERIFY2(titles.isEmpty(), qPrintable(titles.join(u" | ")));
        // The store is intact after the odd queries.
        QCOMPARE(server.post(QStringLiteral("fetch_media"), data({{QStringLiteral("page"), QStringLiteral("0")}})).status, 200);
    }

    void searchOffsetsContinueWithoutGapsOrRepeats()
    {
        // "a" is in nearly every title: more than one page.
        auto page = [&](int offset, bool first) {
            // Only the first request carries the version; the ones that continue send just the
            // query and the offset.
            QJsonObject d{{QStringLiteral("query"), QStringLiteral("a")}, {QStringLiteral("offset"), offset}};
            if (first)
                d.insert(QStringLiteral("version"), QStringLiteral("v2"));
            return server.post(QStringLiteral("search"), d).json.value(QStringLiteral("media")).toArray();
        };
        QList<int> held;
        // The first offset is 0 and later ones are one more than the number held: after 20 results
        // the client asks for 21 and must get the 21st, not the 22nd. Offsets above 0 thus count
        // from one.
        for (QJsonArray got = page(0, true); !got.isEmpty(); got = page(int(held.size()) + 1, false)) {
            for (const QJsonValue &m : got)
                held << m.toObject().value(QStringLiteral("id")).toInt();
            // Stops the loop if the server keeps returning results without end.
            QVERIFY(held.size() < 500);
        }
        QVERIFY2(held.size() > 21, "the first page must exceed 20 results for the client to page on");
        // Repeats would shrink the set; gaps are found by the comparison with the listings below.
        QCOMPARE(QSet<int>(held.begin(), held.end()).size(), held.size());
        // Everything whose text holds an "a" was found.
        int expected = 0;
        // Search covers audio and video together, while the listing is asked for one type at a
        // time, so both are added up.
        for (const QString &type : {QStringLiteral("audio"), QStringLiteral("video")}) {
            int size = 0, pages = 0;
            for (const QJsonObject &m : allPages(QStringLiteral("fetch_media"), QJsonObject{{QStringLiteral("media_type"), type}}, &size, &pages))
                if (fold(m.value(QStringLiteral("title")).toString() + u' ' + m.value(QStringLiteral("category")).toString() + u' ' +
                         m.value(QStringLiteral("sub_category")).toString())
                        .contains(u'a'))
                    ++expected;
        }
        // With repeats ruled out, equal totals show that paging skipped nothing.
        QCOMPARE(held.size(), expected);
    }

    // Looks at every audio track and sorts it by how many keys it offers: all eight, or at most
    // four.
    void keyVariantsFollowTheServerNumbering()
    {
        int size = 0, pages = 0;
        const auto all = allPages(QStringLiteral("fetch_media"), QJsonObject{{QStringLiteral("media_type"), QStringLiteral("audio")}}, &size, &pages);
        int full = 0, partial = 0;
        for (const QJsonObject &m : all) {
            // Starts at 1 for the original key, which is the stream itself and has no number.
            int keys = 1;
            QSet<QString> sources{m.value(QStringLiteral("stream")).toString()};
            for (int n = 1; n <= 7; ++n) {
                const QString s = m.value(QStringLiteral("source%1").arg(n)).toString();
                const QString c = m.value(QStringLiteral("chord%1").arg(n)).toString();
                // Compares whether each is empty, not the texts.
                QCOMPARE(s.isEmpty(), c.isEmpty()); // a key has both its audio and its chord sheet
                if (!s.isEmpty()) {
                    ++keys;
                    sources.insert(s);
                }
            }
            // Each key needs an address of its own: three keys with two of them sharing a file
            // would leave a set of 2.
            QCOMPARE(sources.size(), keys);
            QVERIFY(!m.value(QStringLiteral("lyricsnochords")).toString().isEmpty());
            // The original plus seven transpositions.
            if (keys == 8) {
                ++full;
            } else {
                // Anything from five to seven keys is an error, since a track has either the full
                // range or up to three extra keys.
                QVERIFY(keys >= 1 && keys <= 4);
                ++partial;
            }
        }
        // Both groups must be present, or the rules above would go untested for one of them.
        QVERIFY(full >= 3);
        QVERIFY(partial >= 20);
    }

    // Works from counts read at the start and not from fixed numbers, so it holds whatever the
    // catalogue begins with.
    void likesAndViewsAreCounted()
    {
        const int media = 3;
        auto totals = [&](const QString &email) {
            return server.post(QStringLiteral("getmediatotallikesandcomments"),
                               data({{QStringLiteral("media"), media}, {QStringLiteral("email"), email}}))
                .json;
        };
        const QJsonObject before = totals(kReader);
        QVERIFY(ServerChecks::isInteger(before.value(QStringLiteral("total_comments"))));
        QVERIFY(ServerChecks::isInteger(before.value(QStringLiteral("total_likes"))));
        QVERIFY(before.value(QStringLiteral("isLiked")).isBool());
        const int likes = before.value(QStringLiteral("total_likes")).toInt();
        const bool liked = before.value(QStringLiteral("isLiked")).toBool();
        // Brings the reader to a known state first. With 12 likes including the reader's own, base
        // is 11, and the like below must lead back to 12.
        if (liked)
            QCOMPARE(server.post(QStringLiteral("likeunlikemedia"), data({{QStringLiteral("media"), media}, {QStringLiteral("email"), kReader}, {QStringLiteral("action"), QStringLiteral("unlike")}})).json.value(QStringLiteral("status")).toString(), QStringLiteral("ok"));
        const int base = liked ? likes - 1 : likes;

        const auto like = server.post(QStringLiteral("likeunlikemedia"), data({{QStringLiteral("media"), media}, {QStringLiteral("email"), kReader}, {QStringLiteral("action"), QStringLiteral("like")}}));
        QCOMPARE(like.json.value(QStringLiteral("status")).toString(), QStringLiteral("ok"));
        // Liking twice counts once.
        server.post(QStringLiteral("likeunlikemedia"), data({{QStringLiteral("media"), media}, {QStringLiteral("email"), kReader}, {QStringLiteral("action"), QStringLiteral("like")}}));
        // Two like requests were sent, yet the total may rise by one only.
        QCOMPARE(totals(kReader).value(QStringLiteral("total_likes")).toInt(), base + 1);
        QCOMPARE(totals(kReader).value(QStringLiteral("isLiked")).toBool(), true);
        // The total is the same for everyone, but isLiked depends on who asks; signed out it is
        // false.
        QCOMPARE(totals(QStringLiteral("null")).value(QStringLiteral("isLiked")).toBool(), false);

        // "user_liked" in the lists follows the e-mail of the request.
        auto likedInList = [&](const QString &email) {
            // Returns false also when the item is not found within ten pages. The first check
            // below, which expects true, shows that it can be found, so the false answers mean
            // something.
            for (int page = 0; page < 10; ++page) {
                const QJsonArray list = server.post(QStringLiteral("fetch_media"), data({{QStringLiteral("email"), email}, {QStringLiteral("page"), QString::number(page)}}), false)
                                            .json.value(QStringLiteral("media")).toArray();
                for (const QJsonValue &m : list)
                    if (m.toObject().value(QStringLiteral("id")).toInt() == media)
                        return m.toObject().value(QStringLiteral("user_liked")).toBool();
            }
            return false;
        };
        QVERIFY(likedInList(kReader));
        QVERIFY(!likedInList(QStringLiteral("null")));
        QVERIFY(!likedInList(QStringLiteral("marcos.lima@example.com")));

        // Takes the like back, which tests the way down and leaves the reader without a like on
        // the item.
        server.post(QStringLiteral("likeunlikemedia"), data({{QStringLiteral("media"), media}, {QStringLiteral("email"), kReader}, {QStringLiteral("action"), QStringLiteral("unlike")}}));
        QCOMPARE(totals(kReader).value(QStringLiteral("total_likes")).toInt(), base);
        QVERIFY(!likedInList(kReader));

        // Signed out or unknown accounts cannot like; a wrong action is a bad request.
        const auto signedOut = server.post(QStringLiteral("likeunlikemedia"), data({{QStringLiteral("media"), media}, {QStringLiteral("email"), QStringLiteral("null")}, {QStringLiteral("action"), QStringLiteral("like")}}));
        // A refused account is told so in the body with code 200, while an action the server does
        // not know gets 400.
        QCOMPARE(signedOut.status, 200);
        QCOMPARE(signedOut.json.value(QStringLiteral("status")).toString(), QStringLiteral("error"));
        QVERIFY(!signedOut.json.value(QStringLiteral("message")).toString().isEmpty());
        QCOMPARE(server.post(QStringLiteral("likeunlikemedia"), data({{QStringLiteral("media"), media}, {QStringLiteral("email"), kReader}, {QStringLiteral("action"), QStringLiteral("love")}})).status, 400);

        const auto v1 = server.post(QStringLiteral("update_media_total_views"), data({{QStringLiteral("media"), media}}));
        const auto v2 = server.post(QStringLiteral("update_media_total_views"), data({{QStringLiteral("media"), media}}));
        // Only the difference between two calls is tested: the second must report exactly one view
        // more than the first.
        QCOMPARE(v2.json.value(QStringLiteral("views_count")).toInt(), v1.json.value(QStringLiteral("views_count")).toInt() + 1);
        // A media id outside the catalogue is 404 both for counting a view and for reading the
        // totals.
        QCOMPARE(server.post(QStringLiteral("update_media_total_views"), data({{QStringLiteral("media"), 987654}})).status, 404);
        QCOMPARE(server.post(QStringLiteral("getmediatotallikesandcomments"), data({{QStringLiteral("media"), 987654}, {QStringLiteral("email"), QStringLiteral("null")}})).status, 404);
    }
};

// Provides main() with a core application, enough for requests that need an event loop but no
// window.
QTEST_GUILESS_MAIN(TestServerCatalogue)
#include "tst_server_catalogue.moc"
