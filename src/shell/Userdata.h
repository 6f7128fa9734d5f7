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
    // The service's session token from sign-in; sent on the account calls,
    // never shown or logged. Empty for a sign-in from before tokens.
    QString token{};

    static QStringList columns() { return {QStringLiteral("email"), QStringLiteral("name"), QStringLiteral("token")}; }
    static Userdata fromMap(const QVariantMap &row)
    {
        return {row.value(QStringLiteral("email")).toString(), row.value(QStringLiteral("name")).toString(),
                row.value(QStringLiteral("token")).toString()};
    }
    QVariantMap toMap() const
    {
        return {{QStringLiteral("email"), email}, {QStringLiteral("name"), name}, {QStringLiteral("token"), token}};
    }
    bool operator==(const Userdata &) const = default;
};
