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
    // When set, account calls must carry the session token that loginUser gave.
    bool requireToken = false;
    size_t maxBody = 4 * 1024 * 1024;
};

Config &config();

} // namespace tvs
