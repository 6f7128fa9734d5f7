/*
 * Formats durations and ages as short texts using integer arithmetic, with fractions cut off
 * rather than rounded. The one-argument age function supplies the current time and leaves the work
 * to the two-argument one, which depends on its inputs alone. The QML class at the end adds only
 * the conversion from a loosely typed value.
 */
#include "shell/TimUtil.h"

#include <QDateTime>
#include <QUrl>
#include <QVariant>

#include <cmath>
#include <limits>

namespace TimUtil {

QString stringForSeconds(std::optional<double> seconds)
{
    // Infinity and NaN are turned away here because they can't be converted to an integer below.
    if (!seconds || *seconds == 0.0 || !std::isfinite(*seconds))
        return QStringLiteral("00:00");
    const qint64 whole = qint64(std::trunc(*seconds));
    const qint64 minutes = whole / 60;
    const qint64 secs = whole % 60;
    // 125.9 becomes 125, then 2 and 5, giving "2:05". The remainder takes the sign of the input,
    // so abs() keeps -65 from showing a second minus: "-1:05".
    return QString::number(minutes) + u':' + QStringLiteral("%1").arg(std::abs(secs), 2, 10, QLatin1Char('0'));
}

QString timeFormatter(qint64 milliseconds)
{
    const qint64 us = milliseconds * 1000;
    const qint64 hours = us / 3'600'000'000LL;
    const qint64 minutes = us / 60'000'000LL;
    const qint64 seconds = us / 1'000'000LL;
    // 3725000 ms gives 1 hour, 62 minutes and 3725 seconds in total; the modulo turns these into
    // "01:02:05". Hours wrap as well, so 61 hours start with "01".
    auto two = [](qint64 v) { return QStringLiteral("%1").arg(v % 60, 2, 10, QLatin1Char('0')); };
    return two(hours) + u':' + two(minutes) + u':' + two(seconds);
}

QString timeAgoSinceDate(qint64 seconds)
{
    return timeAgoSinceDate(seconds, QDateTime::currentMSecsSinceEpoch() * 1000);
}

QString timeAgoSinceDate(qint64 seconds, qint64 nowMicros)
{
    // A date beyond what microseconds can hold is treated as in the future.
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 1'000'000;
    // Checked before the multiplication below, which would overflow for such values.
    if (seconds > limit || seconds < -limit)
        return QStringLiteral("Just now");
    const qint64 age = nowMicros - seconds * 1'000'000;
    if (age < 0)
        return QStringLiteral("Just now");
    auto unit = [](qint64 n, const char *one, const char *many) -> QString {
        if (n == 1)
            return QStringLiteral("1 ") + QLatin1String(one);
        return QString::number(n) + u' ' + QLatin1String(many);
    };
    // Units are tried from the largest down and the first that reaches 1 is used alone. Months are
    // 30 days and years 365, so 29 days is "4 wks", 364 days "12 months" and 365 days "1 yr".
    const qint64 days = age / 86'400'000'000LL;
    if (const qint64 years = days / 365; years >= 1)
        return unit(years, "yr", "yrs");
    if (const qint64 months = days / 30; months >= 1)
        return unit(months, "month", "months");
    if (const qint64 weeks = days / 7; weeks >= 1)
        return unit(weeks, "wk", "wks");
    if (days >= 1)
        return unit(days, "day", "days");
    if (const qint64 hours = age / 3'600'000'000LL; hours >= 1)
        return unit(hours, "hr", "hrs");
    if (const qint64 minutes = age / 60'000'000LL; minutes >= 1)
        return unit(minutes, "min", "mins");
    const qint64 secs = age / 1'000'000LL;
    if (secs < 3)
        return QStringLiteral("Just now");
    return QString::number(secs) + QStringLiteral(" scnds");
}

} // namespace TimUtil

QString TimUtilQml::stringForSeconds(const QVariant &seconds)
{
    bool ok = false;
    const double s = seconds.toDouble(&ok);
    // An undefined or null value, or text that isn't a number, becomes "no duration" and so
    // "00:00".
    return TimUtil::stringForSeconds(ok && seconds.isValid() && !seconds.isNull() ? std::optional<double>(s)
                                                                                   : std::nullopt);
}

