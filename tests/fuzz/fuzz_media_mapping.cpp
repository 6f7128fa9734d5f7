// Input: JSON text. Maps it as a media object, a list answer, a category and
// a live channel; a mapping may fail, but never crash, and a record it gives
// keeps the mapping's promises. The quick list reader must agree with the
// general path whenever it takes an answer.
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

#include <cstdint>
#include <cstdlib>

// Runs one input through pairs of routes that must agree and aborts at the first difference, which
// is how the fuzzer learns of a failure. The raw bytes go first to the quick list reader and its
// decoding wrapper, each held against parsing followed by mapping. If the bytes also parse as a
// JSON object, that object goes to the record mappers, and a mapped record is compared with its
// source. Last, the start of the same bytes is tried as a decimal number.
static void check(bool condition)
{
    if (!condition)
        std::abort();
}

static void checkMedia(const QJsonObject &o, const Media &m)
{
    check(m.http);
    const QString lyrics[] = {m.lyrics_minus_four, m.lyrics_minus_three, m.lyrics_minus_two, m.lyrics_minus_one,
                              m.lyrics_plus_three, m.lyrics_plus_two,    m.lyrics_plus_one};
    // QString's == treats a null text and an empty one as equal, so isNull is compared as well.
    for (const QString &l : lyrics)
        check(l == m.lyrics && l.isNull() == m.lyrics.isNull());
    qint64 id = 0;
    QString why;
    // Rereads the id from the source object, so a mapping that succeeds on an id integerOf rejects
    // also aborts.
    check(JsonFields::integerOf(o.value(QLatin1String("id")), &id, &why) && id == m.id);
    // Key numbers don't follow the member names: source7 feeds minus four, chord4 feeds plus one.
    check(m.stream_url_minus_four == o.value(QLatin1String("source7")).toString());
    check(m.chord_plus_one == o.value(QLatin1String("chord4")).toString());
}

// Field by field, telling an absent text from an empty one.
static bool same(const Media &a, const Media &b)
{
    const QMetaObject &mo = Media::staticMetaObject;
    // Walks the declared properties, so a new one is compared without a change here; a member that
    // isn't a property is not.
    for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i) {
        const QVariant x = mo.property(i).readOnGadget(&a);
        const QVariant y = mo.property(i).readOnGadget(&b);
        if (x != y)
            return false;
        if (x.typeId() == QMetaType::QString && x.toString().isNull() != y.toString().isNull())
            return false;
    }
    return true;
}

static void checkQuickReader(const QByteArray &bytes)
{
    // The slow route, used as the reference. A mapping error is rewrapped as an ApiError so its
    // kind and message can be compared with those from decode below.
    const auto general = [&]() -> Result<QList<Media>, ApiError> {
        auto json = ApiWire::parseAnswer(ApiStyle::B, bytes, "application/json");
        if (!json)
            return json.error();
        auto list = ApiAnswers::mediaList(*json, QLatin1String("media"));
        if (!list)
            return ApiError{ApiError::Kind::Mapping, 0, list.error().message};
        return *list;
    }();
    // The quick reader may decline, and then nothing is compared. Once it takes an answer, the
    // general route must have succeeded too.
    if (const auto quick = MediaListReader::read(bytes, QLatin1String("media"))) {
        check(general.ok() && general->size() == quick->size());
        for (qsizetype i = 0; i < quick->size(); ++i)
            check(same(quick->at(i), general->at(i)));
    }
    const auto decoded = MediaListReader::decode(ApiStyle::B, bytes, "application/json", QLatin1String("media"));
    // Unlike read, decode has to match on failures as well, down to the message.
    check(decoded.ok() == general.ok());
    if (!decoded.ok())
        check(decoded.error().kind == general.error().kind && decoded.error().message == general.error().message);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkQuickReader(bytes);
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (doc.isObject()) {
        const QJsonObject o = doc.object();
        if (const auto m = Media::fromJson(o); m.ok())
            checkMedia(o, *m);
        else
            check(!m.error().message.isEmpty());
        (void)Categories::fromJson(o);
        (void)Categories::fromJson2(o);
        (void)LiveStreams::fromJson(o);
        // A missing key gives an undefined value, whose toArray is empty, so a list accepted from
        // it must have size 0.
        const QJsonValue list = o.value(QLatin1String("media"));
        if (const auto all = Media::listFromJson(list); all.ok()) {
            // A list maps only when every element maps on its own.
            const QJsonArray array = list.toArray();
            check(all->size() == array.size());
            for (qsizetype i = 0; i < array.size(); ++i)
                check(Media::fromJson(array.at(i).toObject()).ok());
        }
    }
    // Decimal texts round-trip.
    qint64 n = 0;
    // The longest qint64 text has 20 characters, so 40 bytes leave room for numbers that overflow.
    // The cut may split a UTF-8 sequence.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(std::min<size_t>(size, 40)));
    if (JsonFields::parseDecimal(text, &n)) {
        qint64 again = 0;
        // Compares numbers, not texts: an accepted text need not be spelled as QString::number
        // would write it.
        check(JsonFields::parseDecimal(QString::number(n), &again) && again == n);
    }
    return 0;
}
