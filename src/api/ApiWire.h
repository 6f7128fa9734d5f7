#pragma once

#include "api/ApiEndpoints.h"
#include "api/ApiError.h"
#include "shell/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QJsonObject;

// The bytes on the wire: the request envelope and the decoding of answers.
// Pure functions, safe on any thread.
namespace ApiWire {

// `{"data": params}` as compact UTF-8 JSON.
QByteArray envelope(const QJsonObject &params);

// The charset parameter of a Content-Type value, lower-cased and unquoted;
// empty when there is none.
QByteArray charsetOf(QByteArrayView contentType);

// RFC 3629 UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(QByteArrayView bytes);

// Style A: decoded with the charset the Content-Type names ("utf-8",
// "iso-8859-1", "us-ascii"; none or another: ISO-8859-1). Bytes that are
// invalid in that charset fail.
Result<QString, ApiError> decodeStyleA(const QByteArray &body, QByteArrayView contentType);
// Style B: UTF-8, invalid sequences replaced.
QString decodeStyleB(const QByteArray &body);
// Decoded text of an answer in the endpoint's style.
Result<QString, ApiError> decode(ApiStyle style, const QByteArray &body, QByteArrayView contentType);

// Decodes in the style and parses a JSON object, without a detour through
// QString when the bytes are already the UTF-8 the parser wants.
Result<QJsonObject, ApiError> parseAnswer(ApiStyle style, const QByteArray &body, QByteArrayView contentType);
// Whether the body, as it stands, is the UTF-8 text its decoding would give
// (so that a reader may work on the bytes directly).
bool isUtf8Ready(ApiStyle style, QByteArrayView body, QByteArrayView contentType);
// Parses UTF-8 JSON text that must hold an object.
Result<QJsonObject, ApiError> parseObject(const QByteArray &utf8);

} // namespace ApiWire
