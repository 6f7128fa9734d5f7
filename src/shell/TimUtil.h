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
};
