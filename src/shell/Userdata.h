#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// The signed-in user, as stored in the one row of the user table.
struct Userdata
{
    QString email;
    QString name;

    static QStringList columns() { return {QStringLiteral("email"), QStringLiteral("name")}; }
    static Userdata fromMap(const QVariantMap &row)
    {
        return {row.value(QStringLiteral("email")).toString(), row.value(QStringLiteral("name")).toString()};
    }
    QVariantMap toMap() const { return {{QStringLiteral("email"), email}, {QStringLiteral("name"), name}}; }
    bool operator==(const Userdata &) const = default;
};
