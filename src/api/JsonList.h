#pragma once

#include "api/JsonFields.h"
#include "shell/Result.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

// Maps every element of a JSON array with `map`; the array must be present and
// every element an object. The first failure names its index and fails all.
template <typename T>
Result<QList<T>> mapJsonArray(const QJsonValue &value, Result<T> (*map)(const QJsonObject &))
{
    if (!value.isArray())
        return Error{QStringLiteral("expected an array, got ") + JsonFields::kindName(value)};
    const QJsonArray array = value.toArray();
    QList<T> out;
    out.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonValue element = array.at(i);
        if (!element.isObject())
            return Error{QStringLiteral("[%1]: expected an object, got ").arg(i) + JsonFields::kindName(element)};
        Result<T> mapped = map(element.toObject());
        if (!mapped)
            return Error{QStringLiteral("[%1]: ").arg(i) + mapped.error().message};
        out.append(std::move(mapped).value());
    }
    return out;
}
