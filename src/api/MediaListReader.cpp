/*
 * Reads a list of media records straight from UTF-8 bytes, leaving anything unusual to the general
 * JSON parser. The quick Reader walks the top object, maps the array under the wanted key and
 * skips the other values; each element is first gathered as raw values and then converted by the
 * rules of Media::fromJson. A false from any parsing step abandons the whole attempt, so no
 * partial list gets out, and decode() then lets the general path produce the records or the error.
 * This mapping and Media::fromJson must therefore change together.
 */
#include "api/MediaListReader.h"

#include "api/ApiAnswers.h"
#include "api/ApiWire.h"
#include "api/JsonFields.h"
#include "api/KeyVariants.h"

#include <QJsonObject>

#include <array>
#include <cstring>
#include <string>

namespace {

// The keys Media::fromJson reads, and how.
enum class Conv { Integer, OptionalInteger, Text, Flag, TrueText };

// The fixed keys, then one audio and one chord slot per key variant (KeyVariants::table order).
enum Field : int {
    // A value is both the field's slot in the Raw array and its bit in the "seen" mask. The fixed
    // keys must come before fVariantSource, because makeKeys puts the variant rows behind them.
    // With 8 variants, fVariantSource is 19, fVariantChord 27 and fieldCount 35.
    fId, fPlaylistId, fCategory, fTitle, fCoverPhoto, fType, fVideoType, fDescription, fDownloadUrl,
    fCanPreview, fCanDownload, fIsFree, fUserLiked, fDuration, fCommentsCount, fLikesCount, fPreviewDuration,
    fViewsCount, fLyrics, fVariantSource, fVariantChord = fVariantSource + int(KeyVariants::count),
    fieldCount = fVariantChord + int(KeyVariants::count)
};
static_assert(fieldCount <= 64); // one bit each in the "seen" mask

// One row of the lookup: the JSON key, the slot its value goes to, and the conversion applied once
// the object is complete.
struct KeyInfo
{
    const char *name;
    int field;
    Conv conv;
    qsizetype length = 0; // of name, so a lookup compares lengths before bytes
};

constexpr std::array<KeyInfo, fieldCount> makeKeys()
{
    std::array<KeyInfo, fieldCount> k{{
        {"id", fId, Conv::Integer},
        {"playlistid", fPlaylistId, Conv::OptionalInteger},
        {"category", fCategory, Conv::Text},
        {"title", fTitle, Conv::Text},
        {"cover_photo", fCoverPhoto, Conv::Text},
        {"type", fType, Conv::Text},
        {"video_type", fVideoType, Conv::Text},
        {"description", fDescription, Conv::Text},
        {"download_url", fDownloadUrl, Conv::Text},
        {"can_preview", fCanPreview, Conv::Flag},
        {"can_download", fCanDownload, Conv::Flag},
        {"is_free", fIsFree, Conv::Flag},
        {"user_liked", fUserLiked, Conv::TrueText},
        {"duration", fDuration, Conv::Integer},
        {"comments_count", fCommentsCount, Conv::Integer},
        {"likes_count", fLikesCount, Conv::Integer},
        {"preview_duration", fPreviewDuration, Conv::Integer},
        {"views_count", fViewsCount, Conv::Integer},
        {"lyricsnochords", fLyrics, Conv::Text},
    }};
    // The list above fills only the 19 fixed rows; this adds the other 16. For i = 0, "source7"
    // lands in slot 19 and "chord7" in slot 27.
    for (std::size_t i = 0; i < KeyVariants::count; ++i) {
        k[std::size_t(fVariantSource) + i] = {KeyVariants::table[i].sourceKey, fVariantSource + int(i), Conv::Text};
        k[std::size_t(fVariantChord) + i] = {KeyVariants::table[i].chordKey, fVariantChord + int(i), Conv::Text};
    }
    // Comes last because every row needs its name by now; a row left without one would have a null
    // pointer here.
    for (KeyInfo &info : k)
        info.length = qsizetype(std::char_traits<char>::length(info.name));
    return k;
}

constexpr std::array<KeyInfo, fieldCount> kKeys = makeKeys();

// The key points into the input and has no terminator, so n bounds the comparison. Null means the
// key is not mapped, and mediaObject then skips its value.
const KeyInfo *findKey(const char *s, qsizetype n)
{
    for (const KeyInfo &k : kKeys) {
        if (k.length == n && std::memcmp(k.name, s, size_t(n)) == 0)
            return &k;
    }
    return nullptr;
}

// One value as read: only the kinds the mapping can accept are kept.
struct Raw
{
    // Absent is the default, which keeps a key that never came apart from an explicit null. Other
    // stands for an array or object, whose content is not kept.
    enum Kind : unsigned char { Absent, Null, True, False, Integer, String, Other };
    Kind kind = Absent;
    qint64 integer = 0;
    QString text;
};

// A recursive-descent parser over bytes it does not own, so they must outlive it. Steps consume
// input by moving p and nothing winds it back after a failure, so a Reader is good for one
// attempt.
class Reader
{
public:
    Reader(const char *begin, const char *end) : p(begin), e(end) {}

    // Every function returns false to give up (and leave the answer to the general path).
    bool readList(QLatin1String key, QList<Media> *out)
    {
        skipSpace();
        if (!take('{'))
            return false;
        bool found = false;
        skipSpace();
        if (take('}'))
            return false; // no list at all: the general path words the failure
        for (;;) {
            const char *k = nullptr;
            qsizetype klen = 0;
            skipSpace();
            if (!plainKey(&k, &klen))
                return false;
            skipSpace();
            if (!take(':'))
                return false;
            skipSpace();
            if (klen == key.size() && std::memcmp(k, key.data(), size_t(klen)) == 0) {
                // The wanted key must occur exactly once at the top level: a second one gives up
                // here, and a missing one fails the test of found at the end.
                if (found || !mediaArray(out))
                    return false;
                found = true;
            } else if (!skipValue(0)) {
                return false;
            }
            skipSpace();
            // After a comma the loop insists on another key, so a trailing comma as in {"a":1,} is
            // refused by plainKey.
            if (take(','))
                continue;
            if (!take('}'))
                return false;
            break;
        }
        skipSpace();
        // Only whitespace may follow the closing brace; any other byte leaves p short of e and
        // fails the attempt.
        return found && p == e;
    }

private:
    // The next unread byte, with e one past the last. The input need not end in a NUL, so each
    // read of *p must first be checked against e.
    const char *p;
    const char *e;

    void skipSpace()
    {
        while (p < e && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
            ++p;
    }
    bool take(char c)
    {
        if (p < e && *p == c) {
            ++p;
            return true;
        }
        return false;
    }
    // Leaves p in place on a mismatch. What follows the word is not looked at here: for "nullx"
    // the caller fails when it finds neither a comma nor a closing bracket.
    bool literal(const char *word)
    {
        const size_t n = std::strlen(word);
        if (size_t(e - p) < n || std::memcmp(p, word, n) != 0)
            return false;
        p += n;
        return true;
    }

    // A key of plain printable ASCII without escapes, as the server writes them.
    bool plainKey(const char **key, qsizetype *len)
    {
        if (!take('"'))
            return false;
        const char *start = p;
        while (p < e && *p != '"') {
            const auto c = static_cast<unsigned char>(*p);
            if (c == '\\' || c < 0x20 || c >= 0x80)
                return false;
            ++p;
        }
        if (p == e)
            return false;
        *key = start;
        *len = p - start;
        ++p;
        return true;
    }

    // A string value; `out` null to skip it.
    bool string(QString *out)
    {
        if (!take('"'))
            return false;
        // The first scan runs to the closing quote or the first backslash. Without a backslash the
        // whole text is converted in one go; otherwise this stretch becomes the start of the
        // piecewise result.
        const char *start = p;
        bool ascii = true;
        while (p < e && *p != '"' && *p != '\\') {
            const auto c = static_cast<unsigned char>(*p);
            if (c < 0x20)
                return false;
            ascii = ascii && c < 0x80;
            ++p;
        }
        if (p == e)
            return false;
        if (*p == '"') {
            // For bytes below 0x80 both conversions give the same text, so the Latin-1 one needs
            // no decoding of sequences.
            if (out)
                *out = ascii ? QString::fromLatin1(start, p - start) : QString::fromUtf8(start, p - start);
            ++p;
            return true;
        }
        // Escapes: decode piece by piece.
        QString s = QString::fromUtf8(start, p - start);
        while (p < e && *p != '"') {
            if (*p != '\\') {
                // A run ends only at a quote, a backslash or the end of input, so it never cuts a
                // multi-byte UTF-8 character in two.
                const char *run = p;
                while (p < e && *p != '"' && *p != '\\') {
                    if (static_cast<unsigned char>(*p) < 0x20)
                        return false;
                    ++p;
                }
                s += QString::fromUtf8(run, p - run);
                continue;
            }
            ++p;
            if (p == e)
                return false;
            // Moves past the escape letter at once, so the 'u' case starts at its first hex digit.
            switch (*p++) {
            case '"': s += QLatin1Char('"'); break;
            case '\\': s += QLatin1Char('\\'); break;
            case '/': s += QLatin1Char('/'); break;
            case 'b': s += QLatin1Char('\b'); break;
            case 'f': s += QLatin1Char('\f'); break;
            case 'n': s += QLatin1Char('\n'); break;
            case 'r': s += QLatin1Char('\r'); break;
            case 't': s += QLatin1Char('\t'); break;
            case 'u': {
                if (e - p < 4)
                    return false;
                char16_t unit = 0;
                for (int i = 0; i < 4; ++i) {
                    const char h = *p++;
                    // Each digit shifts in four more bits: "00e9" goes through 0, 0 and 0xE to
                    // 0xE9.
                    unit <<= 4;
                    if (h >= '0' && h <= '9')
                        unit |= char16_t(h - '0');
                    else if (h >= 'a' && h <= 'f')
                        unit |= char16_t(h - 'a' + 10);
                    else if (h >= 'A' && h <= 'F')
                        unit |= char16_t(h - 'A' + 10);
                    else
                        return false;
                }
                // Surrogates and NUL are left to the general parser.
                if (unit == 0 || (unit >= 0xD800 && unit <= 0xDFFF))
                    return false;
                s += QChar(unit);
                break;
            }
            default:
                return false;
            }
        }
        // The loop also stops when the input runs out, and a string without its closing quote is
        // refused.
        if (p == e)
            return false;
        ++p;
        if (out)
            *out = s;
        return true;
    }

    // Only plain integers that surely fit 64 bits; fractions, exponents and
    // very long numbers go to the general parser.
    bool integer(qint64 *out)
    {
        const char *start = p;
        take('-');
        if (p == e || *p < '0' || *p > '9')
            return false;
        // JSON allows no leading zeros: 0 passes, 012 gives up.
        if (*p == '0' && p + 1 < e && p[1] >= '0' && p[1] <= '9')
            return false;
        while (p < e && *p >= '0' && *p <= '9')
            ++p;
        if (p < e && (*p == '.' || *p == 'e' || *p == 'E'))
            return false;
        // The minus sign counts too, so this admits 18 digits, or 17 after a minus. The largest,
        // 999999999999999999, is below 2^63 (about 9.2e18), so the sum below cannot overflow.
        if (p - start > 18)
            return false;
        qint64 v = 0;
        for (const char *q = (*start == '-' ? start + 1 : start); q < p; ++q)
            v = v * 10 + (*q - '0');
        *out = *start == '-' ? -v : v;
        return true;
    }

    // The first byte decides the kind, which is set before the rest is checked. That is enough
    // because a false drops the whole object, so a kind set too early is never converted.
    bool value(Raw *raw)
    {
        if (p == e)
            return false;
        switch (*p) {
        case '"':
            raw->kind = Raw::String;
            return string(&raw->text);
        case 'n':
            raw->kind = Raw::Null;
            return literal("null");
        case 't':
            raw->kind = Raw::True;
            return literal("true");
        case 'f':
            raw->kind = Raw::False;
            return literal("false");
        case '{':
        case '[':
            // Parsed only to find its end. In convert such a value is refused for numbers and
            // texts, but reads as false for "user_liked".
            raw->kind = Raw::Other;
            return skipValue(0);
        default:
            raw->kind = Raw::Integer;
            return integer(&raw->integer);
        }
    }

    // Checks a value's syntax while stepping over it. Numbers go through integer() here too, so
    // even an unmapped "rating": 4.5 sends the answer to the general path.
    bool skipValue(int depth)
    {
        // Bounds the recursion and with it the stack: a value at depth 32 is still read, one at
        // depth 33 gives up.
        if (depth > 32 || p == e)
            return false;
        switch (*p) {
        case '"':
            return string(nullptr);
        case 'n':
            return literal("null");
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case '[': {
            ++p;
            skipSpace();
            if (take(']'))
                return true;
            for (;;) {
                skipSpace();
                if (!skipValue(depth + 1))
                    return false;
                skipSpace();
                if (take(','))
                    continue;
                return take(']');
            }
        }
        case '{': {
            ++p;
            skipSpace();
            if (take('}'))
                return true;
            for (;;) {
                skipSpace();
                // Nested keys are only stepped over, never compared, so escapes and non-ASCII
                // letters are accepted here, unlike in plainKey.
                if (!string(nullptr))
                    return false;
                skipSpace();
                if (!take(':'))
                    return false;
                skipSpace();
                if (!skipValue(depth + 1))
                    return false;
                skipSpace();
                if (take(','))
                    continue;
                return take('}');
            }
        }
        default: {
            qint64 ignored = 0;
            return integer(&ignored);
        }
        }
    }

    // An empty array succeeds with no records. Records are appended as they are read, so a false
    // can leave some in the list; readCheckedUtf8 then drops it.
    bool mediaArray(QList<Media> *out)
    {
        if (!take('['))
            return false;
        skipSpace();
        if (take(']'))
            return true;
        for (;;) {
            skipSpace();
            Media m;
            if (!mediaObject(&m))
                return false;
            out->append(std::move(m));
            skipSpace();
            if (take(','))
                continue;
            return take(']');
        }
    }

    // Works in two phases: values are gathered by slot in whatever order the keys come, then
    // converted once the object is closed, when a missing required number can be told.
    bool mediaObject(Media *m)
    {
        if (!take('{'))
            return false;
        Raw raw[fieldCount];
        quint64 seen = 0;
        skipSpace();
        // An empty object is still converted; with every slot Absent it gives up at "id", the
        // first required number.
        if (!take('}')) {
            for (;;) {
                const char *k = nullptr;
                qsizetype klen = 0;
                skipSpace();
                if (!plainKey(&k, &klen))
                    return false;
                skipSpace();
                if (!take(':'))
                    return false;
                skipSpace();
                if (const KeyInfo *info = findKey(k, klen)) {
                    const quint64 bit = quint64(1) << info->field;
                    // A repeated key gives up, so the general parser decides what it means.
                    // "title", for example, is field 3 and owns the bit with value 8.
                    if (seen & bit)
                        return false;
                    seen |= bit;
                    if (!value(&raw[info->field]))
                        return false;
                } else if (!skipValue(0)) {
                    return false;
                }
                skipSpace();
                if (take(','))
                    continue;
                if (!take('}'))
                    return false;
                break;
            }
        }
        return convert(raw, m);
    }

    // The conversions of Media::fromJson, for values it accepts; anything it
    // would refuse gives up here so that the general path reports it.
    static bool integerOf(const Raw &r, qint64 *out)
    {
        // A number may also come as text, which parseDecimal must accept. Absent, null and boolean
        // values are refused, which makes each Integer and Flag key mandatory.
        if (r.kind == Raw::Integer) {
            *out = r.integer;
            return true;
        }
        return r.kind == Raw::String && JsonFields::parseDecimal(r.text, out);
    }
    static bool convert(const Raw *raw, Media *m)
    {
        // Walks all the keys, not just those seen, so that missing ones get their rule applied as
        // well.
        for (const KeyInfo &k : kKeys) {
            const Raw &r = raw[k.field];
            switch (k.conv) {
            case Conv::Integer:
            case Conv::Flag: {
                qint64 n = 0;
                if (!integerOf(r, &n))
                    return false;
                setInteger(m, Field(k.field), n);
                break;
            }
            case Conv::OptionalInteger: {
                qint64 n = 0;
                // Absent and null leave n at 0, but a value that is present must still be a
                // number: "playlistid": true gives up.
                if (r.kind != Raw::Absent && r.kind != Raw::Null && !integerOf(r, &n))
                    return false;
                // Set directly because "playlistid" is the one OptionalInteger row; setInteger has
                // no case for it.
                m->playlistId = n;
                break;
            }
            case Conv::Text:
                // Absent or null leaves the member a null text, which is how Media marks an absent
                // field.
                if (r.kind == Raw::String)
                    setText(m, k.field, r.text);
                else if (r.kind != Raw::Absent && r.kind != Raw::Null)
                    return false;
                break;
            case Conv::TrueText:
                // Never gives up: true and the text "TRUE" set it, while a number, null, an array
                // or a missing key reads as false.
                m->userLiked = r.kind == Raw::True ||
                               (r.kind == Raw::String &&
                                r.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
                break;
            }
        }
        // Runs after the loop, because the shared lyrics text is not set until its own row has
        // been converted.
        for (const MediaKeyFields &f : MediaKeys::fields())
            m->*f.lyrics = m->lyrics;
        m->http = true;
        return true;
    }
    static void setInteger(Media *m, Field f, qint64 n)
    {
        switch (f) {
        case fId: m->id = n; break;
        case fDuration: m->duration = n; break;
        case fCommentsCount: m->commentsCount = n; break;
        case fLikesCount: m->likesCount = n; break;
        case fPreviewDuration: m->previewDuration = n; break;
        case fViewsCount: m->viewsCount = n; break;
        // Flags read the opposite way from a usual boolean: 0 sets the member to true, and any
        // other number, 1 included, to false.
        case fCanPreview: m->canPreview = n == 0; break;
        case fCanDownload: m->canDownload = n == 0; break;
        case fIsFree: m->isFree = n == 0; break;
        default: break;
        }
    }
    static void setText(Media *m, int f, const QString &s)
    {
        // Subtracting the block's start gives the variant index: slot 21, "source2", becomes 2 and
        // so stream_url_minus_two.
        if (f >= fVariantSource && f < fVariantChord) {
            m->*MediaKeys::fields()[std::size_t(f - fVariantSource)].stream = s;
            return;
        }
        // The same for chords: slot 31, "chord", becomes 4, the base key's plain chord member.
        if (f >= fVariantChord && f < fieldCount) {
            m->*MediaKeys::fields()[std::size_t(f - fVariantChord)].chord = s;
            return;
        }
        switch (f) {
        case fCategory: m->category = s; break;
        case fTitle: m->title = s; break;
        case fCoverPhoto: m->coverPhoto = s; break;
        case fType: m->mediaType = s; break;
        case fVideoType: m->videoType = s; break;
        case fDescription: m->description = s; break;
        case fDownloadUrl: m->downloadUrl = s; break;
        case fLyrics: m->lyrics = s; break;
        default: break;
        }
    }
};

// The reader itself; the caller has already checked that the bytes are UTF-8.
std::optional<QList<Media>> readCheckedUtf8(QByteArrayView utf8, QLatin1String key)
{
    QList<Media> out;
    Reader reader(utf8.data(), utf8.data() + utf8.size());
    // The list is local and returned only on success, so records gathered before a failure never
    // reach the caller.
    if (!reader.readList(key, &out))
        return std::nullopt;
    return out;
}

} // namespace

namespace MediaListReader {

// An empty optional means the quick reader gave up, not that the answer is wrong; it carries no
// reason.
std::optional<QList<Media>> read(QByteArrayView utf8, QLatin1String key)
{
    // Has to come before the reading, since QString::fromUtf8 replaces broken sequences instead of
    // reporting them.
    if (!ApiWire::isValidUtf8(utf8))
        return std::nullopt;
    return readCheckedUtf8(utf8, key);
}

// Tries the quick reader and, if that gives up, parses the body again from the start, so every
// error the caller sees comes from the general path.
Result<QList<Media>, ApiError> decode(ApiStyle style, const QByteArray &body, QByteArrayView contentType,
                                      QLatin1String key)
{
    const bool utf8Ready = ApiWire::isUtf8Ready(style, body, contentType);
    // Other bodies must not reach the quick reader, which takes its bytes for UTF-8 without
    // checking.
    if (utf8Ready) {
        if (std::optional<QList<Media>> quick = readCheckedUtf8(body, key))
            return std::move(*quick);
    }
    // Bytes found ready are what parseAnswer would hand the parser as they
    // stand, so they skip its charset check.
    Result<QJsonObject, ApiError> json =
        utf8Ready ? ApiWire::parseObject(body) : ApiWire::parseAnswer(style, body, contentType);
    if (!json)
        return json.error();
    Result<QList<Media>> records = ApiAnswers::mediaList(*json, key);
    // A parse failure passes through unchanged above; a record that does not map is reported as
    // Kind::Mapping with the mapper's own message.
    if (!records)
        return ApiError{ApiError::Kind::Mapping, 0, records.error().message};
    return std::move(records).value();
}

} // namespace MediaListReader
