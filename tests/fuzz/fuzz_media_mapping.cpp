// Input: JSON text. Maps it as a media object, a list answer, a category and
// a live channel; a mapping may fail, but never crash, and a record it gives
// keeps the mapping's promises.
#include "catalogue/Categories.h"
#include "catalogue/JsonFields.h"
#include "catalogue/LiveStreams.h"
#include "catalogue/Media.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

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
    for (const QString &l : lyrics)
        check(l == m.lyrics && l.isNull() == m.lyrics.isNull());
    qint64 id = 0;
    QString why;
    check(JsonFields::integerOf(o.value(QLatin1String("id")), &id, &why) && id == m.id);
    check(m.stream_url_minus_four == o.value(QLatin1String("source7")).toString());
    check(m.chord_plus_one == o.value(QLatin1String("chord4")).toString());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (doc.isObject()) {
        const QJsonObject o = doc.object();
        if (const auto m = Media::fromJson(o); m.ok())
            checkMedia(o, *m);
        else
            check(!m.error().message.isEmpty());
        (void)Categories::fromJson(o);
        (void)Categories::fromJson2(o);
        (void)LiveStreams::fromJson(o);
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
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(std::min<size_t>(size, 40)));
    if (JsonFields::parseDecimal(text, &n)) {
        qint64 again = 0;
        check(JsonFields::parseDecimal(QString::number(n), &again) && again == n);
    }
    return 0;
}
