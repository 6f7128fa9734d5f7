#pragma once

#include <QString>

// Why a server call failed. Every failure of a call ends in one of these; the
// calling model turns it into its error state.
struct ApiError
{
    enum class Kind {
        Request,    // the call could not be built (unknown endpoint, bad address)
        Connection, // no answer: refused, dropped, cut short, no network
        Status,     // an answer with a status the call does not accept
        Charset,    // the body is not valid in the charset it names
        Json,       // the body is not a JSON object
        Mapping,    // the JSON lacks a key or has a value of the wrong kind
    };

    Kind kind = Kind::Connection;
    // The answer's HTTP status; 0 when none arrived.
    int httpStatus = 0;
    QString message;

    // "request", "connection", "status", "charset", "json" or "mapping".
    QString kindName() const;
    // "<kind>: <message>", the form written to the log and printed by tonvela-cli.
    QString toString() const;
};
