#pragma once

#include "shell/Result.h"

#include <QJsonObject>
#include <QLatin1String>
#include <QString>

class QJsonValue;

// The value conversions every catalogue record uses when it reads a server
// object. The first failure is kept (naming its key); later reads still return
// harmless defaults so a mapping can read all fields and check once at the end.
class FieldReader
{
public:
    explicit FieldReader(const QJsonObject &object) : m_object(object) {}

    // The value's text parsed as a decimal integer: 12 and "12" give 12;
    // absent, null, fractional, boolean or non-numeric values fail.
    qint64 integer(QLatin1String key);
    // A string, or an absent field (null QString) for absent/null; any other kind fails.
    QString text(QLatin1String key);
    // An integer as above; 0 means true, any other number false.
    bool flag(QLatin1String key);
    // True only for JSON true or a string equal to "true" ignoring case.
    bool trueText(QLatin1String key) const;
    // Absent or null gives `fallback`; otherwise an integer as above.
    qint64 optionalInteger(QLatin1String key, qint64 fallback);

    bool failed() const { return !m_error.isEmpty(); }
    Error error() const { return Error{m_error}; }

private:
    void fail(QLatin1String key, const QString &why);

    const QJsonObject &m_object;
    QString m_error;
};

namespace JsonFields {
// Strict decimal: an optional sign followed by digits, within 64 bits.
bool parseDecimal(QStringView text, qint64 *out);
// The integer conversion of one JSON value; `why` receives the reason on failure.
bool integerOf(const QJsonValue &value, qint64 *out, QString *why);
// A short name of the value's JSON kind, for messages.
QString kindName(const QJsonValue &value);
} // namespace JsonFields
