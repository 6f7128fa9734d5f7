#include "shell/TimUtil.h"

#include <QUrl>
#include <QVariant>

#include <cmath>

namespace TimUtil {

QString stringForSeconds(std::optional<double> seconds)
{
    if (!seconds || *seconds == 0.0 || !std::isfinite(*seconds))
        return QStringLiteral("00:00");
    const qint64 whole = qint64(std::trunc(*seconds));
    const qint64 minutes = whole / 60;
    const qint64 secs = whole % 60;
    return QString::number(minutes) + u':' + QStringLiteral("%1").arg(std::abs(secs), 2, 10, QLatin1Char('0'));
}

QString timeFormatter(qint64 milliseconds)
{
    const qint64 us = milliseconds * 1000;
    const qint64 hours = us / 3'600'000'000LL;
    const qint64 minutes = us / 60'000'000LL;
    const qint64 seconds = us / 1'000'000LL;
    auto two = [](qint64 v) { return QStringLiteral("%1").arg(v % 60, 2, 10, QLatin1Char('0')); };
    return two(hours) + u':' + two(minutes) + u':' + two(seconds);
}

} // namespace TimUtil

QString TimUtilQml::stringForSeconds(const QVariant &seconds)
{
    bool ok = false;
    const double s = seconds.toDouble(&ok);
    return TimUtil::stringForSeconds(ok && seconds.isValid() && !seconds.isNull() ? std::optional<double>(s)
                                                                                   : std::nullopt);
}

