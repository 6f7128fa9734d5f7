#pragma once

#include <QString>

#include <optional>

namespace tvs {

struct IdClaims
{
    QString subject;
    QString email;
    QString name;
};

// Checks an ID token this service issued: signature, audience (the configured
// client id), issuer and expiry. `why` receives the reason for a refusal.
std::optional<IdClaims> verifyIdToken(const QString &token, QString *why);

// The signing secret of this data folder, made on first use.
void loadSigningSecret();

} // namespace tvs
