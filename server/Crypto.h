/*
 * Declares helpers for random tokens, URL-safe Base64, SHA-256 digests and password hashes.
 */
#pragma once

#include <QByteArray>
#include <QString>

namespace tvs {

QByteArray randomBytes(int count);
QString randomToken(int bytes = 32);
QByteArray base64Url(const QByteArray &bytes);
// `ok` is written on each call and must not be null; test it before using the result.
QByteArray fromBase64Url(const QByteArray &text, bool *ok);
QByteArray hmacSha256(const QByteArray &key, const QByteArray &message);
QString sha256Hex(const QString &text);
bool constantTimeEquals(const QByteArray &a, const QByteArray &b);

// "pbkdf2-sha256$<iterations>$<salt>$<hash>", salt and hash in Base64.
QString hashPassword(const QString &password);
bool verifyPassword(const QString &password, const QString &stored);

} // namespace tvs
