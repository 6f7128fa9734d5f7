/*
 * Spells an ApiError as text: toString puts the name from kindName before the message and leaves
 * the HTTP status out.
 */
#include "api/ApiError.h"

QString ApiError::kindName() const
{
    switch (kind) {
    case Kind::Request:
        return QStringLiteral("request");
    case Kind::Connection:
        return QStringLiteral("connection");
    case Kind::Status:
        return QStringLiteral("status");
    case Kind::Charset:
        return QStringLiteral("charset");
    case Kind::Json:
        return QStringLiteral("json");
    case Kind::Mapping:
        return QStringLiteral("mapping");
    }
    // Reached only by a value outside the enumerators.
    return QStringLiteral("unknown");
}

QString ApiError::toString() const
{
    return kindName() + QStringLiteral(": ") + message;
}
