// The one key-variant table (api/KeyVariants.h) against what reads it: the
// record mapping, the quick list reader and the player's key chips must agree
// on every variant, and the table on the protocol's numbering of the keys.
#include "api/KeyVariants.h"
#include "api/Media.h"
#include "api/MediaListReader.h"
#include "player/PitchKeys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QTest>

namespace {

// A whole record with a distinct text under every variant's keys.
QJsonObject recordWithEveryKey()
{
    // The fixed fields complete the record around the variant texts. There is one lyrics text
    // without chords, so the lyrics of each variant are expected to be the same "words".
    QJsonObject o{{QStringLiteral("id"), 7},          {QStringLiteral("category"), QStringLiteral("c")},
                  {QStringLiteral("title"), QStringLiteral("t")},
                  {QStringLiteral("cover_photo"), QStringLiteral("p")},
                  {QStringLiteral("type"), QStringLiteral("audio")},
                  {QStringLiteral("video_type"), QJsonValue()},
                  {QStringLiteral("description"), QStringLiteral("d")},
                  {QStringLiteral("download_url"), QStringLiteral("u")},
                  {QStringLiteral("can_preview"), 0},  {QStringLiteral("can_download"), 1},
                  {QStringLiteral("is_free"), 0},      {QStringLiteral("user_liked"), false},
                  {QStringLiteral("duration"), 100},   {QStringLiteral("comments_count"), 1},
                  {QStringLiteral("likes_count"), 2},  {QStringLiteral("preview_duration"), 30},
                  {QStringLiteral("views_count"), 3},  {QStringLiteral("lyricsnochords"), QStringLiteral("words")}};
    // Each text names the key it is stored under, such as "audio source7" or "sheet chord7", so a
    // text that lands in the wrong field shows where it came from.
    for (const KeyVariants::Variant &v : KeyVariants::table) {
        o.insert(QLatin1String(v.sourceKey), QString(QStringLiteral("audio ") + QLatin1String(v.sourceKey)));
        o.insert(QLatin1String(v.chordKey), QString(QStringLiteral("sheet ") + QLatin1String(v.chordKey)));
    }
    return o;
}

// Reads a field by its property name, so that the rows can give the expected field as text. An
// unknown name yields a message in place of a value, and the failed comparison then prints which
// property is absent.
QString field(const Media &m, const char *name)
{
    const int i = Media::staticMetaObject.indexOfProperty(name);
    return i < 0 ? QStringLiteral("<no property %1>").arg(QLatin1String(name))
                 : Media::staticMetaObject.property(i).readOnGadget(&m).toString();
}

} // namespace

// The rows of variants_data drive variants(), one run for each key; the other two tests check the
// table as a whole.
class TestKeyVariants : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void variants_data();
    void variants();
    void tableIsOrdered();
    void serverNumbers();
};

// Written out by hand from the protocol, not derived from the table.
void TestKeyVariants::variants_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("semitones");
    QTest::addColumn<QString>("sourceKey");
    QTest::addColumn<QString>("chordKey");
    QTest::addColumn<QString>("streamField");
    QTest::addColumn<QString>("lyricsField");
    QTest::addColumn<QString>("chordField");
    // The columns are declared as QString, and the values streamed into a row must have exactly
    // the column types, hence the conversions. The label serves both as the row's name and as a
    // value to compare.
    auto row = [](int index, const char *label, int semitones, const char *source, const char *chord,
                  const char *stream, const char *lyrics, const char *chordField) {
        QTest::newRow(label) << index << QString::fromLatin1(label) << semitones << QString::fromLatin1(source)
                             << QString::fromLatin1(chord) << QString::fromLatin1(stream)
                             << QString::fromLatin1(lyrics) << QString::fromLatin1(chordField);
    };
    // The index follows the pitch while the number in the keys follows the protocol, so the lowest
    // key comes first but uses source7 and chord7.
    row(0, "-4", -4, "source7", "chord7", "stream_url_minus_four", "lyrics_minus_four", "chord_minus_four");
    row(1, "-3", -3, "source1", "chord1", "stream_url_minus_three", "lyrics_minus_three", "chord_minus_three");
    row(2, "-2", -2, "source2", "chord2", "stream_url_minus_two", "lyrics_minus_two", "chord_minus_two");
    row(3, "-1", -1, "source3", "chord3", "stream_url_minus_one", "lyrics_minus_one", "chord_minus_one");
    // The unchanged key breaks the pattern: its JSON keys carry no number, and its fields are
    // streamUrl, lyrics and chord without a suffix.
    row(4, "0", 0, "stream", "chord", "streamUrl", "lyrics", "chord");
    row(5, "+1", 1, "source4", "chord4", "stream_url_plus_one", "lyrics_plus_one", "chord_plus_one");
    row(6, "+2", 2, "source5", "chord5", "stream_url_plus_two", "lyrics_plus_two", "chord_plus_two");
    row(7, "+3", 3, "source6", "chord6", "stream_url_plus_three", "lyrics_plus_three", "chord_plus_three");
}

// Takes one variant through the table, the record mapping, the quick reader and the key chips. The
// expected values come from the row, so an error in the table cannot confirm itself.
void TestKeyVariants::variants()
{
    QFETCH(int, index);
    QFETCH(QString, label);
    QFETCH(int, semitones);
    QFETCH(QString, sourceKey);
    QFETCH(QString, chordKey);
    QFETCH(QString, streamField);
    QFETCH(QString, lyricsField);
    QFETCH(QString, chordField);

    // The table.
    const KeyVariants::Variant &v = KeyVariants::table[size_t(index)];
    QCOMPARE(QString::fromLatin1(v.label), label);
    QCOMPARE(v.semitones, semitones);
    QCOMPARE(QString::fromLatin1(v.sourceKey), sourceKey);
    QCOMPARE(QString::fromLatin1(v.chordKey), chordKey);
    // These compare addresses, not contents: both lookups must return the table's own entry. That
    // works because v is a reference; a copy would have another address.
    QCOMPARE(KeyVariants::bySemitones(semitones), &v);
    QCOMPARE(KeyVariants::byLabel(label.toStdString()), &v);

    // The mapping and the quick reader put the variant's texts in the same fields.
    const QJsonObject json = recordWithEveryKey();
    const Result<Media> mapped = Media::fromJson(json);
    QVERIFY(mapped);
    // The quick reader works on bytes, so the same record is wrapped as {"media":[...]} and
    // written out as compact JSON.
    const QByteArray list =
        QJsonDocument(QJsonObject{{QStringLiteral("media"), QJsonArray{json}}}).toJson(QJsonDocument::Compact);
    const std::optional<QList<Media>> quick = MediaListReader::read(list, QLatin1String("media"));
    QVERIFY(quick);
    QCOMPARE(quick->size(), 1);
    // Both results go through the same checks, so a failure here may come from either reader.
    for (const Media &m : {*mapped, quick->first()}) {
        QCOMPARE(field(m, streamField.toLatin1().constData()), QStringLiteral("audio ") + sourceKey);
        QCOMPARE(field(m, chordField.toLatin1().constData()), QStringLiteral("sheet ") + chordKey);
        QCOMPARE(field(m, lyricsField.toLatin1().constData()), QStringLiteral("words"));
    }
    // The checks above cover three fields of one variant; comparing the two records whole catches
    // other differences between the readers.
    QCOMPARE(quick->first(), *mapped);

    // The key chip of that index reads the same fields under the same label.
    const PitchKey &chip = PitchKeys::table()[size_t(index)];
    QCOMPARE(QString(chip.label), label);
    // The chip holds pointers to members of Media, so .* reads the field it points to from the
    // mapped record.
    QCOMPARE(mapped.value().*chip.source, QStringLiteral("audio ") + sourceKey);
    QCOMPARE(mapped.value().*chip.chord, QStringLiteral("sheet ") + chordKey);
    QCOMPARE(mapped.value().*chip.lyrics, QStringLiteral("words"));
    QVERIFY(chip.availableIn(*mapped));
}

void TestKeyVariants::tableIsOrdered()
{
    QCOMPARE(KeyVariants::count, size_t(8));
    // Starts at 1 because each entry is compared with the one before it. The strict comparison
    // rules out duplicates as well as a wrong order.
    for (size_t i = 1; i < KeyVariants::count; ++i)
        QVERIFY(KeyVariants::table[i - 1].semitones < KeyVariants::table[i].semitones);
    QCOMPARE(KeyVariants::table[KeyVariants::baseIndex].semitones, 0);
    // 4 and -5 lie just outside the range of -4 to +3, and a lookup there must give null rather
    // than the nearest key.
    QCOMPARE(KeyVariants::bySemitones(4), nullptr);
    QCOMPARE(KeyVariants::bySemitones(-5), nullptr);
}

// The server numbers the other keys 1..7 as -3, -2, -1, +1, +2, +3, -4.
void TestKeyVariants::serverNumbers()
{
    // The position is the protocol number less one: n = 4 reads expected[3], which is +1, and must
    // lead to source4 and chord4.
    const int expected[] = {-3, -2, -1, 1, 2, 3, -4};
    for (int n = 1; n <= 7; ++n) {
        const KeyVariants::Variant *v = KeyVariants::bySemitones(expected[n - 1]);
        // A failed lookup gives null, so this must come before the entry is read.
        QVERIFY(v);
        QCOMPARE(v->number, n);
        QCOMPARE(QString::fromLatin1(v->sourceKey), QStringLiteral("source%1").arg(n));
        QCOMPARE(QString::fromLatin1(v->chordKey), QStringLiteral("chord%1").arg(n));
        QCOMPARE(KeyVariants::numberOf(expected[n - 1]), n);
    }
    // The unchanged key has no number of its own and reports 0, which lies outside 1 to 7.
    QCOMPARE(KeyVariants::numberOf(0), 0);
}

// Nothing here needs a window, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestKeyVariants)
#include "tst_key_variants.moc"
