// Input: one byte n, then n % 64 bytes of Content-Type, then the body. The
// first byte's top bit picks the style. Checks the decoder against Qt's own
// UTF-8 decoder and the fast JSON path against decode-then-parse.
#include "api/ApiWire.h"

#include <QJsonObject>
#include <QStringDecoder>

#include <cstdint>
#include <cstdlib>

static void check(bool condition)
{
    if (!condition)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const ApiStyle style = (data[0] & 0x80) ? ApiStyle::B : ApiStyle::A;
    const size_t ctLen = std::min<size_t>(data[0] % 64, size - 1);
    const QByteArray contentType(reinterpret_cast<const char *>(data + 1), qsizetype(ctLen));
    const QByteArray body(reinterpret_cast<const char *>(data + 1 + ctLen), qsizetype(size - 1 - ctLen));

    // Strict UTF-8 agrees with Qt's decoder, and a valid body survives a round trip.
    QStringDecoder qt(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString viaQt = qt(body);
    const bool valid = ApiWire::isValidUtf8(body);
    check(valid == !qt.hasError());
    if (valid)
        check(viaQt.toUtf8() == body);

    const QByteArray charset = ApiWire::charsetOf(contentType);
    check(charset == charset.toLower());

    const auto text = ApiWire::decode(style, body, contentType);
    if (style == ApiStyle::B) {
        check(text.ok());
    } else if (charset == "utf-8") {
        check(text.ok() == valid);
    } else if (charset == "us-ascii") {
        bool ascii = true;
        for (const char c : body)
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        check(text.ok() == ascii);
        if (ascii)
            check(text->size() == body.size());
    } else {
        check(text.ok() && text->size() == body.size()); // ISO-8859-1 takes every byte
    }
    if (!text.ok())
        check(text.error().kind == ApiError::Kind::Charset);

    // Parsing straight from the bytes gives what parsing the decoded text gives.
    const auto fast = ApiWire::parseAnswer(style, body, contentType);
    if (!text.ok()) {
        check(!fast.ok() && fast.error().kind == ApiError::Kind::Charset);
        return 0;
    }
    const auto slow = ApiWire::parseObject(text->toUtf8());
    check(fast.ok() == slow.ok());
    if (fast.ok())
        check(*fast == *slow);
    else
        check(fast.error().kind == ApiError::Kind::Json && slow.error().kind == ApiError::Kind::Json);
    return 0;
}
