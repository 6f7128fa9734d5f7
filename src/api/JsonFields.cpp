/*
 * Converts JSON values to integers, text and flags under strict rules, with a readable reason for
 * each refusal. The free functions judge one value; FieldReader looks values up by key, passes
 * integers through integerOf() and records the first failure under its key. The reader only refers
 * to the JSON object, which must therefore outlive it.
 */
#include "api/JsonFields.h"

#include <QJsonValue>

#include <limits>

namespace JsonFields {

// Writes `out` only on success. "+12" runs through 0, -1, -12 and is negated to 12.
bool parseDecimal(QStringView text, qint64 *out)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Refuses empty text and a lone sign.
    if (i == text.size())
        return false;
    // Accumulate as a negative number so that the minimum value fits.
    qint64 value = 0;
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        const int digit = c - u'0';
        // Tests for overflow before it can happen. Division rounds toward zero, so at
        // -922337203685477580 a further digit 8 passes and lands exactly on the minimum, while 9
        // is refused.
        if (value < (min + digit) / 10)
            return false;
        value = value * 10 - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart in 64 bits, so 9223372036854775808 fails without
        // a minus sign.
        if (value == min)
            return false;
        value = -value;
    }
    *out = value;
    return true;
}

QString kindName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("boolean");
    case QJsonValue::Double:
        return QStringLiteral("number");
    case QJsonValue::String:
        return QStringLiteral("text");
    case QJsonValue::Array:
        return QStringLiteral("array");
    case QJsonValue::Object:
        return QStringLiteral("object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("missing");
}

bool integerOf(const QJsonValue &value, qint64 *out, QString *why)
{
    switch (value.type()) {
    case QJsonValue::Double: {
        // The parser keeps integral literals as 64-bit integers; anything else
        // (a fraction, or a number beyond 64 bits) has no decimal integer text.
        const qint64 sentinel = std::numeric_limits<qint64>::min();
        const qint64 n = value.toInteger(sentinel);
        // toInteger() returns the sentinel for a non-integer, but the sentinel is also a legal
        // value; comparing the double tells them apart. 1.5 fails here, while the true minimum
        // passes.
        if (n == sentinel && value.toDouble() != double(sentinel)) {
            *why = QStringLiteral("number %1 is not an integer").arg(value.toDouble());
            return false;
        }
        *out = n;
        return true;
    }
    case QJsonValue::String:
        if (parseDecimal(value.toString(), out))
            return true;
        *why = QStringLiteral("text \"%1\" is not a decimal integer").arg(value.toString().left(40));
        return false;
    default:
        *why = QStringLiteral("expected an integer, got ") + kindName(value);
        return false;
    }
}

} // namespace JsonFields

void FieldReader::fail(QLatin1String key, const QString &why)
{
    // Later failures are dropped, so the message names the first bad field read.
    if (m_error.isEmpty())
        m_error = QLatin1Char('"') + key + QStringLiteral("\": ") + why;
}

qint64 FieldReader::integer(QLatin1String key)
{
    qint64 n = 0;
    QString why;
    if (!JsonFields::integerOf(m_object.value(key), &n, &why)) {
        fail(key, why);
        return 0;
    }
    return n;
}

qint64 FieldReader::optionalInteger(QLatin1String key, qint64 fallback)
{
    const QJsonValue v = m_object.value(key);
    // Only an absent or null value falls back; a present but malformed one still fails through
    // integer().
    if (v.isUndefined() || v.isNull())
        return fallback;
    return integer(key);
}

QString FieldReader::text(QLatin1String key)
{
    const QJsonValue v = m_object.value(key);
    if (v.isString())
        return v.toString();
    if (v.isUndefined() || v.isNull())
        return QString();
    fail(key, QStringLiteral("expected text or null, got ") + JsonFields::kindName(v));
    return QString();
}

bool FieldReader::flag(QLatin1String key)
{
    // integer() returns 0 on failure, which would read as true, so failed() is checked after it.
    // An earlier failure on this reader also makes the flag false.
    return integer(key) == 0 && !failed();
}

// Records no failure: numbers, null and absent fields simply give false.
bool FieldReader::trueText(QLatin1String key) const
{
    const QJsonValue v = m_object.value(key);
    if (v.isBool())
        return v.toBool();
    if (v.isString())
        return v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    return false;
}
