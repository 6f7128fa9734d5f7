/*
 * Checks how catalogue JSON becomes Media, Categories and LiveStreams records, and that the quick
 * list reader agrees with the general path. The Media edge cases start from one complete object
 * and change a single key, so a failing row points at one rule. The quick reader test sends the
 * same bytes through MediaListReader and through ApiWire followed by ApiAnswers, then compares the
 * records or the failures. Small helpers build the JSON, alter it and compare two Media through
 * the meta-object, which also makes the order and names of its properties part of what is tested.
 */
#include "api/Categories.h"
#include "api/JsonFields.h"
#include "api/LiveStreams.h"
#include "api/Media.h"
#include "api/ApiAnswers.h"
#include "api/ApiWire.h"
#include "api/MediaListReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QTest>

namespace {

// JSON written with single quotes, which keeps the fixtures readable here.
QByteArray j(const char *singleQuoted)
{
    // Every single quote is replaced, so a fixture cannot hold an apostrophe inside a text.
    return QByteArray(singleQuoted).replace('\'', '"');
}

QJsonObject parse(const QByteArray &json)
{
    // Broken JSON gives an empty object here, so a typing error in a fixture shows up as missing
    // keys and not as a parse error.
    return QJsonDocument::fromJson(json).object();
}

// A complete media object as the server sends it, every key distinct.
QJsonObject fullMedia()
{
    // Numbers come both plain and as text, such as likes_count '4' beside comments_count 3, so
    // both forms pass through the mapping. The last key is unknown to the record and must not
    // disturb it.
    return parse(j("{'id': 7, 'category': 'Gospel', 'title': 'Ária', 'cover_photo': 'http://h/c.jpg',"
         "        'type': 'audio', 'video_type': null, 'description': 'd', 'download_url': 'http://h/d.mp3',"
         "        'can_preview': 0, 'can_download': 1, 'is_free': '0', 'user_liked': 'True', 'duration': '215000',"
         "        'comments_count': 3, 'likes_count': '4', 'preview_duration': 30, 'views_count': 99,"
         "        'stream': 'http://h/0.mp3',"
         "        'source1': 's-3', 'source2': 's-2', 'source3': 's-1', 'source4': 's+1', 'source5': 's+2',"
         "        'source6': 's+3', 'source7': 's-4', 'lyricsnochords': '[00:01.00]la',"
         "        'chord': 'c0', 'chord1': 'c-3', 'chord2': 'c-2', 'chord3': 'c-1', 'chord4': 'c+1',"
         "        'chord5': 'c+2', 'chord6': 'c+3', 'chord7': 'c-4', 'unrelated': {'x': 1}}"));
}

// Works on its own copy of the object. An Undefined value takes the key away while a null value
// stays in as null, which lets rows test missing and null separately.
QJsonObject with(QJsonObject o, const QString &key, const QJsonValue &v)
{
    if (v.isUndefined())
        o.remove(key);
    else
        o.insert(key, v);
    return o;
}

// The failure text of a result, for QVERIFY2 (which evaluates it either way).
template <typename R>
const char *why(const R &r)
{
    // Static, so that the returned pointer stays valid after the return. The next call for the
    // same result type overwrites the text, so use it at once.
    static QByteArray text;
    text = r.ok() ? QByteArray() : r.error().message.toUtf8();
    return text.constData();
}

QJsonValue jv(const char *text)
{
    // Makes a JSON text: jv("7") is the string "7", whereas QJsonValue(7) is a number.
    return QJsonValue(QString::fromUtf8(text));
}

QStringList sl(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *i : items)
        out << QString::fromUtf8(i);
    return out;
}

// Field by field, telling an absent text from an empty one.
bool sameMedia(const Media &a, const Media &b)
{
    const QMetaObject &mo = Media::staticMetaObject;
    // Walks the properties Media itself declares, so a newly added property is compared without a
    // change here.
    for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i) {
        const QVariant x = mo.property(i).readOnGadget(&a);
        const QVariant y = mo.property(i).readOnGadget(&b);
        // Qt holds a null and an empty QString to be equal, so the inequality alone would miss
        // that difference; isNull tells them apart.
        if (x != y || (x.typeId() == QMetaType::QString && x.toString().isNull() != y.toString().isNull()))
            return false;
    }
    return true;
}

// Both arguments are raw JSON, so the caller supplies the quotes: "1" gives a number, "'2'" a text
// and "null" a null title.
QByteArray listItem(const char *id, const char *title)
{
    return j("{'id': ") + j(id) + j(", 'title': ") + j(title) +
           j(", 'duration': '215000', 'comments_count': 3, 'likes_count': '4', 'preview_duration': 0,"
             " 'views_count': 9, 'can_preview': 0, 'can_download': 1, 'is_free': '0', 'user_liked': 'True',"
             " 'video_type': null, 'source7': 's-4', 'chord4': 'c+1', 'lyricsnochords': 'la'}");
}

} // namespace

class TestCatalogueRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mediaMapsEveryField()
    {
        const auto r = Media::fromJson(fullMedia());
        QVERIFY2(r.ok(), why(r));
        const Media &m = *r;
        QCOMPARE(m.id, 7);
        QCOMPARE(m.category, QStringLiteral("Gospel"));
        QCOMPARE(m.title, QStringLiteral("Ária"));
        QCOMPARE(m.coverPhoto, QStringLiteral("http://h/c.jpg"));
        QCOMPARE(m.mediaType, QStringLiteral("audio"));
        QVERIFY(m.videoType.isNull()); // null gives an absent field
        QCOMPARE(m.description, QStringLiteral("d"));
        QCOMPARE(m.downloadUrl, QStringLiteral("http://h/d.mp3"));
        // These three flags are reversed on the wire: zero, as a number or a text, gives true. So
        // can_preview 0 becomes true and can_download 1 becomes false, while user_liked 'True'
        // below keeps its sense.
        QCOMPARE(m.canPreview, true);
        QCOMPARE(m.canDownload, false);
        QCOMPARE(m.isFree, true);
        QCOMPARE(m.userLiked, true);
        QCOMPARE(m.duration, 215000);
        QCOMPARE(m.commentsCount, 3);
        QCOMPARE(m.likesCount, 4);
        QCOMPARE(m.previewDuration, 30);
        QCOMPARE(m.viewsCount, 99);
        QCOMPARE(m.streamUrl, QStringLiteral("http://h/0.mp3"));
        // The fixture has neither an http nor a playlistid key, so this value and the 0 below
        // arise without one.
        QCOMPARE(m.http, true);
        QCOMPARE(m.playlistId, 0);
        // The server's key numbering 1..7 is -3, -2, -1, +1, +2, +3, -4.
        const QStringList streams{m.stream_url_minus_four, m.stream_url_minus_three, m.stream_url_minus_two,
                                  m.stream_url_minus_one,  m.stream_url_plus_three,  m.stream_url_plus_two,
                                  m.stream_url_plus_one};
        // Each fixture value carries its own shift, so a swapped pair of keys shows up here. For
        // example, source7 holds "s-4" and must land in stream_url_minus_four, source4 holds "s+1"
        // and must land in stream_url_plus_one.
        QCOMPARE(streams, (sl({"s-4", "s-3", "s-2", "s-1", "s+3", "s+2", "s+1"})));
        const QStringList chords{m.chord,           m.chord_minus_four, m.chord_minus_three, m.chord_minus_two,
                                 m.chord_minus_one, m.chord_plus_three, m.chord_plus_two,    m.chord_plus_one};
        QCOMPARE(chords, (sl({"c0", "c-4", "c-3", "c-2", "c-1", "c+3", "c+2", "c+1"})));
        const QStringList lyrics{m.lyrics,           m.lyrics_minus_four, m.lyrics_minus_three, m.lyrics_minus_two,
                                 m.lyrics_minus_one, m.lyrics_plus_three, m.lyrics_plus_two,    m.lyrics_plus_one};
        // The object carries one lyrics text, lyricsnochords, and all eight lyrics fields receive
        // it.
        QCOMPARE(lyrics, QStringList(8, QStringLiteral("[00:01.00]la")));
    }

    void mediaFieldOrder()
    {
        // Screens and the cli read fields through the meta-object, in record order.
        const QMetaObject &mo = Media::staticMetaObject;
        QStringList names;
        for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i)
            names << QString::fromLatin1(mo.property(i).name());
        // The 43 properties are 20 general ones, 7 streams, 8 lyrics and 8 chords. The groups
        // therefore start at 0, 20, 27 and 35, and the last index is 42. A new property shifts
        // these positions.
        QCOMPARE(names.size(), 43);
        QCOMPARE(names.mid(0, 20),
                 (sl({"id", "commentsCount", "likesCount", "previewDuration", "duration", "viewsCount",
                              "category", "title", "coverPhoto", "mediaType", "videoType", "description",
                              "downloadUrl", "streamUrl", "canPreview", "canDownload", "isFree", "http",
                              "userLiked", "playlistId"})));
        QCOMPARE(names.at(20), QStringLiteral("stream_url_minus_four"));
        QCOMPARE(names.at(27), QStringLiteral("lyrics"));
        QCOMPARE(names.at(35), QStringLiteral("chord"));
        QCOMPARE(names.at(42), QStringLiteral("chord_plus_one"));
    }

    void mediaEdgeCases_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value"); // Undefined removes the key
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");

        const QJsonValue absent(QJsonValue::Undefined);
        QTest::newRow("id number") << "id" << QJsonValue(7) << true << "id" << QVariant(qint64(7));
        QTest::newRow("id text") << "id" << jv("7") << true << "id" << QVariant(qint64(7));
        QTest::newRow("id signed text") << "id" << jv("-12") << true << "id" << QVariant(qint64(-12));
        // This is 2^53 + 1, which a double cannot hold: it would come out as 9007199254740992. The
        // text must therefore be read as an integer directly.
        QTest::newRow("id 64-bit") << "id" << jv("9007199254740993") << true << "id"
                                   << QVariant(qint64(9007199254740993LL));
        QTest::newRow("id missing") << "id" << absent << false << "" << QVariant();
        QTest::newRow("id null") << "id" << QJsonValue(QJsonValue::Null) << false << "" << QVariant();
        QTest::newRow("id fraction") << "id" << QJsonValue(7.5) << false << "" << QVariant();
        // A text must be a plain integer, so "7.0" is refused although its value is whole.
        QTest::newRow("id text fraction") << "id" << jv("7.0") << false << "" << QVariant();
        QTest::newRow("id text spaces") << "id" << jv(" 7") << false << "" << QVariant();
        QTest::newRow("id boolean") << "id" << QJsonValue(true) << false << "" << QVariant();
        QTest::newRow("id overflow") << "id" << jv("99999999999999999999") << false << "" << QVariant();
        QTest::newRow("duration missing") << "duration" << absent << false << "" << QVariant();
        QTest::newRow("can_download 0") << "can_download" << QJsonValue(0) << true << "canDownload" << QVariant(true);
        QTest::newRow("can_download 1") << "can_download" << QJsonValue(1) << true << "canDownload" << QVariant(false);
        QTest::newRow("can_download \"0\"") << "can_download" << jv("0") << true << "canDownload"
                                            << QVariant(true);
        // Not just 1 means no: a 2 gives false as well. A missing flag or a text that is no number
        // fails the record.
        QTest::newRow("can_download 2") << "can_download" << QJsonValue(2) << true << "canDownload" << QVariant(false);
        QTest::newRow("can_download missing") << "can_download" << absent << false << "" << QVariant();
        QTest::newRow("can_download text") << "can_download" << jv("yes") << false << "" << QVariant();
        QTest::newRow("user_liked True") << "user_liked" << jv("True") << true << "userLiked" << QVariant(true);
        QTest::newRow("user_liked true") << "user_liked" << QJsonValue(true) << true << "userLiked" << QVariant(true);
        QTest::newRow("user_liked TRUE") << "user_liked" << jv("TRUE") << true << "userLiked" << QVariant(true);
        // This key goes by the word true in either case, not by number, so the text "1" gives
        // false. A missing key is no failure either, unlike the can_ flags.
        QTest::newRow("user_liked \"1\"") << "user_liked" << jv("1") << true << "userLiked" << QVariant(false);
        QTest::newRow("user_liked 0") << "user_liked" << QJsonValue(0) << true << "userLiked" << QVariant(false);
        QTest::newRow("user_liked false") << "user_liked" << QJsonValue(false) << true << "userLiked"
                                          << QVariant(false);
        QTest::newRow("user_liked missing") << "user_liked" << absent << true << "userLiked" << QVariant(false);
        // The key may be missing or null, and both give 0, but a text that is no number still
        // fails the record.
        QTest::newRow("playlistid missing") << "playlistid" << absent << true << "playlistId" << QVariant(qint64(0));
        QTest::newRow("playlistid null") << "playlistid" << QJsonValue(QJsonValue::Null) << true << "playlistId"
                                         << QVariant(qint64(0));
        QTest::newRow("playlistid text") << "playlistid" << jv("12") << true << "playlistId"
                                         << QVariant(qint64(12));
        QTest::newRow("playlistid bad") << "playlistid" << jv("x") << false << "" << QVariant();
        QTest::newRow("title numeric") << "title" << QJsonValue(12) << false << "" << QVariant();
        QTest::newRow("title object") << "title" << QJsonValue(QJsonObject{}) << false << "" << QVariant();
        // Texts may be missing, numbers such as duration may not. An object or a number in place
        // of a text is a failure.
        QTest::newRow("title missing") << "title" << absent << true << "title" << QVariant(QString());
        QTest::newRow("title empty") << "title" << jv("") << true << "title" << QVariant(QStringLiteral(""));
        QTest::newRow("source7 numeric") << "source7" << QJsonValue(1) << false << "" << QVariant();
        QTest::newRow("lyricsnochords numeric") << "lyricsnochords" << QJsonValue(1) << false << "" << QVariant();
    }
    void mediaEdgeCases()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(bool, ok);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        // One key of an otherwise good object is changed, so the outcome is due to that key alone.
        const auto r = Media::fromJson(with(fullMedia(), key, value));
        QCOMPARE(r.ok(), ok);
        if (!ok) {
            // The failure names the key so the log says what was wrong.
            QVERIFY2(r.error().message.contains(QLatin1Char('"') + key + QLatin1Char('"')), why(r));
            // Rows that fail leave the field and expected columns empty, so there is nothing
            // further to compare.
            return;
        }
        // The field column holds the C++ property name, which can differ from the JSON key:
        // can_download is read back as canDownload.
        const QMetaProperty p =
            Media::staticMetaObject.property(Media::staticMetaObject.indexOfProperty(field.toLatin1()));
        const QVariant actual = p.readOnGadget(&*r);
        QCOMPARE(actual, expected);
        // The comparison above accepts an empty text for a null one, so a missing title needs this
        // extra check to prove that it stays absent.
        if (field == u"title" && !value.isString())
            QVERIFY(actual.toString().isNull());
    }

    void mediaListFailsAsAWhole_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("count"); // -1: the list fails
        QTest::addColumn<QString>("where");
        QTest::newRow("empty") << QByteArray("[]") << 0 << "";
        // The nine number and flag keys are enough for an element, and all texts may be left out.
        // The second id is a text, so both forms occur in one list.
        QTest::newRow("two good") << QByteArray("[{\"id\":1,\"duration\":1,\"comments_count\":1,\"likes_count\":1,"
                                                "\"preview_duration\":1,\"views_count\":1,\"can_preview\":0,"
                                                "\"can_download\":0,\"is_free\":0},"
                                                "{\"id\":\"2\",\"duration\":1,\"comments_count\":1,\"likes_count\":1,"
                                                "\"preview_duration\":1,\"views_count\":1,\"can_preview\":0,"
                                                "\"can_download\":0,\"is_free\":0}]")
                                  << 2 << "";
        // The first element is good, yet the whole list fails. The message must hold the
        // zero-based index of the bad element, here [1].
        QTest::newRow("second lacks id") << QByteArray("[{\"id\":1,\"duration\":1,\"comments_count\":1,"
                                                       "\"likes_count\":1,\"preview_duration\":1,\"views_count\":1,"
                                                       "\"can_preview\":0,\"can_download\":0,\"is_free\":0},"
                                                       "{\"duration\":1}]")
                                         << -1 << "[1]";
        QTest::newRow("element not an object") << QByteArray("[3]") << -1 << "[0]";
        // A null is not taken as an empty list; the message has to say that an array was expected.
        QTest::newRow("null list") << QByteArray("null") << -1 << "array";
    }
    void mediaListFailsAsAWhole()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, count);
        QFETCH(QString, where);
        // A JSON document holds just an object or an array at its top, so the value is wrapped
        // under a key. That way a bare null can be tested too.
        const QJsonDocument doc = QJsonDocument::fromJson("{\"v\":" + json + "}");
        const auto r = Media::listFromJson(doc.object().value(QStringLiteral("v")));
        if (count < 0) {
            QVERIFY(!r.ok());
            QVERIFY2(r.error().message.contains(where), why(r));
        } else {
            QVERIFY2(r.ok(), why(r));
            QCOMPARE(r->size(), count);
        }
    }

    // The quick list reader must give exactly what the general path gives, and
    // leave to it everything out of the plain shape.
    void quickListReader_data()
    {
        // Tells whether the quick reader handles the text itself. A false does not mean bad JSON,
        // only that the general path has to decide.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("quickTakes");
        const QByteArray a = listItem("1", "'Ária'");
        // The second item has its id as text and a null title, and both still count as plain
        // shape.
        QTest::newRow("plain") << "{\"media\": [" + a + ", " + listItem("'2'", "null") + "]}" << true;
        QTest::newRow("empty list, other keys") << j("{'x': {'y': [1, true, null, 'z']}, 'media': []}") << true;
        QTest::newRow("escapes") << "{\"media\": [" + listItem("1", "'a\\n\\u00e9\\/\\\"'") + "]}" << true;
        QTest::newRow("empty title") << "{\"media\": [" + listItem("1", "''") + "]}" << true;
        // The item contains one opening brace, so the replacement inserts the extra key exactly
        // once, at its start.
        QTest::newRow("unknown nested key") << "{\"media\": [" + listItem("1", "'t'").replace("{", "{\"n\": [[{}]], ") + "]}"
                                            << true;
        QTest::newRow("fractional id") << "{\"media\": [" + listItem("1.0", "'t'") + "]}" << false;
        // The number lies outside the list and beyond the range of a double, yet it makes the
        // quick reader give up on the whole text.
        QTest::newRow("exponent elsewhere") << "{\"n\": 1e400, \"media\": [" + a + "]}" << false;
        QTest::newRow("surrogate pair") << "{\"media\": [" + listItem("1", "'\\ud83d\\ude00'") + "]}" << false;
        // The title occurs twice, and which one counts is left to the general path, so the two
        // readers cannot disagree.
        QTest::newRow("duplicate key") << "{\"media\": [" + listItem("1", "'t'").replace("{", "{\"title\": \"first\", ") + "]}"
                                       << false;
        // Unknown values are skipped up to a limited depth: 40 nested arrays are too many, the
        // three levels in "unknown nested key" are not.
        QTest::newRow("deep nesting") << "{\"x\": " + QByteArray(40, '[') + QByteArray(40, ']') + ", \"media\": []}"
                                      << false;
        QTest::newRow("missing media") << j("{'medias': []}") << false;
        // The quick reader returns no partial list for a bad element; the general path then words
        // the failure.
        QTest::newRow("bad element") << "{\"media\": [" + a + ", {\"id\": 2, \"title\": 5}]}" << false;
        QTest::newRow("trailing garbage") << QByteArray("{\"media\": []} x") << false;
        QTest::newRow("not an object") << QByteArray("[1]") << false;
    }
    void quickListReader()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, quickTakes);
        // An empty optional means that the quick reader declined the text; it carries no reason.
        const auto quick = MediaListReader::read(json, QLatin1String("media"));
        QCOMPARE(quick.has_value(), quickTakes);

        const auto parsed = ApiWire::parseObject(json);
        // The reference result. A parse failure is wrapped in the list's result type, so both
        // stages can be compared with decode in the same way.
        Result<QList<Media>> general = parsed.ok() ? ApiAnswers::mediaList(*parsed, QLatin1String("media"))
                                                   : Result<QList<Media>>(Error{parsed.error().message});
        // decode must equal the reference on every row, whether or not the quick reader took the
        // text.
        const auto decoded = MediaListReader::decode(ApiStyle::B, json, "application/json", QLatin1String("media"));
        QCOMPARE(decoded.ok(), general.ok());
        if (!decoded.ok()) {
            // The kind names the stage that failed: Json when the text does not parse to an
            // object, Mapping when it does but the list in it is missing or bad, as in the
            // "missing media" row.
            QCOMPARE(decoded.error().kind, parsed.ok() ? ApiError::Kind::Mapping : ApiError::Kind::Json);
            QCOMPARE(decoded.error().message, general.error().message);
            return;
        }
        // Comparing the sizes first ends the test on a mismatch, so the loop cannot index past the
        // end of the general list.
        QCOMPARE(decoded->size(), general->size());
        for (qsizetype i = 0; i < decoded->size(); ++i)
            QVERIFY2(sameMedia(decoded->at(i), general->at(i)), qPrintable(QString::number(i)));
        if (quick)
            QCOMPARE(quick->size(), general->size());
    }

    void categories()
    {
        const auto c = Categories::fromJson(parse(j("{'id': '3', 'name': 'Rock', 'thumbnail': 't.png',"
         "                                                    'media_count': '12', 'extra': 1}")));
        QVERIFY2(c.ok(), why(c));
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(*c, (Categories{3, QStringLiteral("Rock"), QStringLiteral("t.png"), 12}));
        // The missing media_count is what fails here; the id and the texts are fine.
        QVERIFY(!Categories::fromJson(parse(j("{'id': 3, 'name': 'Rock', 'thumbnail': 't'}"))).ok());
        QVERIFY(!Categories::fromJson(parse(j("{'id': 3, 'name': 5, 'media_count': 1}"))).ok());

        // Sub-categories carry only id and name.
        const auto s = Categories::fromJson2(parse(j("{'id': 9, 'name': 'Louvor', 'thumbnail': 5}")));
        QVERIFY2(s.ok(), why(s));
        QCOMPARE(s->id, 9);
        QCOMPARE(s->name, QStringLiteral("Louvor"));
        // The fixture's numeric thumbnail neither fails the record nor reaches it: the field is
        // left empty but not null, and mediaCount stays 0. The id is still required, as the last
        // check shows.
        QVERIFY(!s->thumbnail.isNull());
        QVERIFY(s->thumbnail.isEmpty());
        QCOMPARE(s->mediaCount, 0);
        QVERIFY(!Categories::fromJson2(parse(j("{'name': 'x'}"))).ok());
    }

    void liveStreams_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        // Has no outer braces, so that each row can append its own keys and close the object.
        const QByteArray base = j("'id': 1, 'title': 'Ao vivo', 'cover_photo': 'c', 'type': 'm3u8', 'source': 's'");
        QTest::newRow("full") << "{" + base + j(", 'description': 'd', 'is_free': '0'}") << true;
        QTest::newRow("description absent") << "{" + base + j(", 'is_free': 1}") << true;
        QTest::newRow("description null") << "{" + base + j(", 'description': null, 'is_free': 1}") << true;
        // The description may be missing or null, but when present it must be a text. The flag
        // is_free has no such freedom: it must be there and be a number or numeric text.
        QTest::newRow("description numeric") << "{" + base + j(", 'description': 3, 'is_free': 1}") << false;
        QTest::newRow("is_free absent") << "{" + base + j(", 'description': 'd'}") << false;
        QTest::newRow("is_free text") << "{" + base + j(", 'is_free': 'free'}") << false;
        QTest::newRow("type numeric") << j("{'id': 1, 'type': 2, 'is_free': 0}") << false;
    }
    void liveStreams()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        const auto r = LiveStreams::fromJson(QJsonDocument::fromJson(json).object());
        QCOMPARE(r.ok(), ok);
        // One expected record fits all passing rows although their description and is_free differ,
        // so those two are checked on reading but do not show in the record. The source comes
        // before the type here.
        if (ok)
            QCOMPARE(*r, (LiveStreams{1, QStringLiteral("Ao vivo"), QStringLiteral("c"), QStringLiteral("s"),
                                      QStringLiteral("m3u8")}));
    }

    void decimalParsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("value");
        QTest::newRow("zero") << "0" << true << qint64(0);
        QTest::newRow("plus") << "+5" << true << qint64(5);
        // These four rows sit on both sides of the qint64 limits. The digits ending in 808 are
        // valid only with a minus sign, so parsing the magnitude first and negating it afterwards
        // would overflow.
        QTest::newRow("max") << "9223372036854775807" << true << std::numeric_limits<qint64>::max();
        QTest::newRow("min") << "-9223372036854775808" << true << std::numeric_limits<qint64>::min();
        QTest::newRow("max+1") << "9223372036854775808" << false << qint64(0);
        QTest::newRow("min-1") << "-9223372036854775809" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("sign only") << "-" << false << qint64(0);
        QTest::newRow("hex") << "0x10" << false << qint64(0);
        QTest::newRow("null") << "null" << false << qint64(0);
        // These are digits in Unicode but not in ASCII, and they must be refused.
        QTest::newRow("arabic-indic digits") << QString::fromUtf8("\u0661\u0662") << false << qint64(0);
    }
    void decimalParsing()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, value);
        qint64 out = 0;
        QCOMPARE(JsonFields::parseDecimal(text, &out), ok);
        // On failure the content of out is not checked, so a caller should go by the returned
        // flag.
        if (ok)
            QCOMPARE(out, value);
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestCatalogueRecords)
#include "tst_catalogue_records.moc"
