#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Duration texts.
namespace TimUtil {
// "M:SS", minutes unpadded and unbounded; "00:00" for none or exactly 0.
QString stringForSeconds(std::optional<double> seconds);
// "HH:MM:SS", each part modulo 60.
QString timeFormatter(qint64 milliseconds);
// How long ago `seconds` (since 1970, UTC) was, as the comment rows write it:
// "Just now", "12 scnds", "1 hr", "2 wks", "3 months", "1 yr", ...
QString timeAgoSinceDate(qint64 seconds);
// The same against a given present, in microseconds since 1970.
QString timeAgoSinceDate(qint64 seconds, qint64 nowMicros);
} // namespace TimUtil

class TimUtilQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(TimUtil)
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE static QString stringForSeconds(const QVariant &seconds);
    Q_INVOKABLE static QString timeFormatter(qint64 milliseconds) { return TimUtil::timeFormatter(milliseconds); }
    Q_INVOKABLE static QString timeAgoSinceDate(qint64 seconds) { return TimUtil::timeAgoSinceDate(seconds); }
};
