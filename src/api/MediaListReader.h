#pragma once

#include "api/ApiEndpoints.h"
#include "api/ApiError.h"
#include "api/Media.h"
#include "shell/Result.h"

#include <QByteArrayView>
#include <QLatin1String>
#include <QList>

#include <optional>

// The quick way through a long list answer: reads the array of media objects
// under `key` straight from the UTF-8 text into records, without building a
// JSON document first. It takes only the plain shape the server writes; on
// anything else (a syntax error, a value the mapping refuses, a duplicate key,
// a fractional number, an unusual escape, deep nesting) it gives no value and
// the caller takes the general path (QJsonDocument, then Media::fromJson),
// which has the final word on the result and on the failure.
namespace MediaListReader {
std::optional<QList<Media>> read(QByteArrayView utf8, QLatin1String key);

// A whole list answer in the endpoint's style: the quick reader when the
// bytes allow it, the general path otherwise (and for every failure).
Result<QList<Media>, ApiError> decode(ApiStyle style, const QByteArray &body, QByteArrayView contentType,
                                      QLatin1String key);
} // namespace MediaListReader
