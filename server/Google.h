#pragma once

#include <QString>

#include <optional>

namespace tvs {

struct IdClaims
{
    QString subject;
    QString email;
    QString name;
    // The claim "email_verified"; absent in tokens that do not say.
    std::optional<bool> emailVerified;
};

// Checks an ID token this service issued: signature, audience (the configured
// client id), issuer, issue time, expiry and lifetime, and refuses an e-mail
// the token says is not verified. `why` receives the reason for a refusal.
std::optional<IdClaims> verifyIdToken(const QString &token, QString *why);

// The signing secret of this data folder, made on first use.
void loadSigningSecret();

} // namespace tvs
