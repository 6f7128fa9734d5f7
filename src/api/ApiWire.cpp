/*
 * Wraps request parameters for sending and turns answer bytes into text or a JSON object. Style A
 * takes its charset from the Content-Type and rejects bytes invalid in it; style B ignores the
 * header and replaces invalid UTF-8. parseAnswer hands the bytes to parseObject directly when they
 * are UTF-8 already and converts through QString only otherwise. Failures come back as ApiError
 * values with HTTP status 0.
 */
#include "api/ApiWire.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cstring>
#include <optional>

namespace ApiWire {

namespace {

enum class Charset { Utf8, Latin1, Ascii };

// A missing or unrecognised charset falls to Latin-1, so validate cannot fail for it. The names
// are compared in lower case because charsetOf lowers them.
Charset charsetFor(QByteArrayView contentType)
{
    const QByteArray name = charsetOf(contentType);
    if (name == "utf-8")
        return Charset::Utf8;
    if (name == "us-ascii")
        return Charset::Ascii;
    return Charset::Latin1;
}

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}


// Offset of the first byte that does not start a valid UTF-8 sequence, or -1.
qsizetype firstInvalidUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        // Long answers are mostly ASCII: skip it eight bytes at a time.
        while (i + 8 <= n) {
            quint64 word;
            std::memcpy(&word, p + i, 8);
            // A high bit set in any of the eight bytes means non-ASCII, whatever the byte order;
            // the code below then finds the exact byte.
            if (word & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        // Only the second byte's range depends on the lead byte. E0 80 80 fails because 80 is
        // below A0, and the offset returned is that of E0.
        unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0)
                lo = 0xA0; // overlong
            else if (c == 0xED)
                hi = 0x9F; // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0)
                lo = 0x90; // overlong
            else if (c == 0xF4)
                hi = 0x8F; // above U+10FFFF
        } else {
            // Continuation bytes 80 to BF, C0, C1 and F5 to FF cannot start a sequence.
            return i;
        }
        // Must come before p[i + 1] is read; a sequence cut off by the end of the body is reported
        // at its lead byte.
        if (i + len > n)
            return i;
        if (p[i + 1] < lo || p[i + 1] > hi)
            return i;
        for (int k = 2; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return i;
        }
        i += len;
    }
    return -1;
}


// The failure for bytes that are invalid in the charset; ISO-8859-1 accepts every byte.
std::optional<ApiError> validate(Charset charset, QByteArrayView body)
{
    if (charset == Charset::Utf8) {
        if (const qsizetype bad = firstInvalidUtf8(body); bad >= 0)
            return ApiError{ApiError::Kind::Charset, 0, QStringLiteral("invalid utf-8 at byte %1").arg(bad)};
    } else if (charset == Charset::Ascii) {
        for (qsizetype i = 0; i < body.size(); ++i) {
            const auto c = static_cast<unsigned char>(body.at(i));
            if (c >= 0x80)
                return ApiError{ApiError::Kind::Charset, 0,
                                QStringLiteral("byte 0x%1 at %2 is not us-ascii").arg(c, 2, 16, QLatin1Char('0')).arg(i)};
        }
    }
    return std::nullopt;
}

} // namespace

// Parameters {"page":"1"} become {"data":{"page":"1"}}.
QByteArray envelope(const QJsonObject &params)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("data"), params}}).toJson(QJsonDocument::Compact);
}

// The value of the first charset parameter, unquoted and in lower case, or empty when there is
// none: text/html; Charset="UTF-8" gives utf-8.
QByteArray charsetOf(QByteArrayView contentType)
{
    qsizetype start = contentType.indexOf(';');
    while (start >= 0) {
        const qsizetype end = contentType.indexOf(';', start + 1);
        const QByteArrayView param =
            contentType.sliced(start + 1, (end < 0 ? contentType.size() : end) - start - 1).trimmed();
        const qsizetype eq = param.indexOf('=');
        if (eq > 0 && param.first(eq).trimmed().compare("charset", Qt::CaseInsensitive) == 0) {
            QByteArrayView value = param.sliced(eq + 1).trimmed();
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.sliced(1, value.size() - 2);
            return value.toByteArray().toLower();
        }
        // After the last parameter end is -1, which stops the loop.
        start = end;
    }
    return {};
}

bool isValidUtf8(QByteArrayView bytes)
{
    return firstInvalidUtf8(bytes) < 0;
}

Result<QString, ApiError> decodeStyleA(const QByteArray &body, QByteArrayView contentType)
{
    const Charset charset = charsetFor(contentType);
    if (auto invalid = validate(charset, body))
        return *invalid;
    // Validated us-ascii is a subset of Latin-1, so one conversion serves both.
    return charset == Charset::Utf8 ? QString::fromUtf8(body) : QString::fromLatin1(body);
}

QString decodeStyleB(const QByteArray &body)
{
    return QString::fromUtf8(body);
}

Result<QString, ApiError> decode(ApiStyle style, const QByteArray &body, QByteArrayView contentType)
{
    if (style == ApiStyle::A)
        return decodeStyleA(body, contentType);
    return decodeStyleB(body);
}

// True exactly when parseAnswer would parse the bytes without converting them. Latin-1 qualifies
// only while it is pure ASCII: é is E9 there but C3 A9 in UTF-8.
bool isUtf8Ready(ApiStyle style, QByteArrayView body, QByteArrayView contentType)
{
    if (style == ApiStyle::B)
        return isValidUtf8(body);
    switch (charsetFor(contentType)) {
    case Charset::Utf8:
        return isValidUtf8(body);
    case Charset::Ascii:
    case Charset::Latin1:
        break;
    }
    return isAscii(body);
}

// An empty body fails as a parse error, a top-level array at the object check. The offset counts
// bytes of the UTF-8 passed in, which can differ from the received body after a conversion.
Result<QJsonObject, ApiError> parseObject(const QByteArray &utf8)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError)
        return ApiError{ApiError::Kind::Json, 0,
                        error.errorString() + QStringLiteral(" at offset %1").arg(error.offset)};
    if (!doc.isObject())
        return ApiError{ApiError::Kind::Json, 0, QStringLiteral("the answer is not a JSON object")};
    return doc.object();
}

Result<QJsonObject, ApiError> parseAnswer(ApiStyle style, const QByteArray &body, QByteArrayView contentType)
{
    if (style == ApiStyle::B) {
        if (isValidUtf8(body))
            return parseObject(body);
        // Invalid sequences become U+FFFD first, so a bad byte inside a string does not fail the
        // whole answer.
        return parseObject(decodeStyleB(body).toUtf8());
    }
    const Charset charset = charsetFor(contentType);
    // Validated before parsing, so bad bytes are reported as a Charset error and not as a Json
    // one.
    if (auto invalid = validate(charset, body))
        return *invalid;
    // Valid UTF-8 and ASCII bytes are already what the parser reads.
    if (charset != Charset::Latin1)
        return parseObject(body);
    if (isAscii(body))
        return parseObject(body);
    return parseObject(QString::fromLatin1(body).toUtf8());
}

} // namespace ApiWire
