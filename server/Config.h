#pragma once

#include <QString>

#include <string>

namespace tvs {

struct Config
{
    std::string address = "127.0.0.1";
    int port = 8470;
    std::string dataDir;
    std::string dbPath;   // defaults to <data>/tonvela-server.db
    std::string mediaDir; // <data>/media
    std::string publicUrl; // overrides the address media links start with
    QString googleClientId = QStringLiteral("tonvela-desktop");
    // Account calls must carry the session token that loginUser gave; off only
    // for clients that know nothing but the e-mail rule (--allow-email-only).
    bool requireToken = true;
    size_t maxBody = 4 * 1024 * 1024;
};

Config &config();

} // namespace tvs
