#pragma once

#include <QString>

namespace httplib {
class Server;
}

namespace tvs {

class Params;

void registerCatalogue(httplib::Server &server);
void registerComments(httplib::Server &server);
void registerAccounts(httplib::Server &server);
void registerBackup(httplib::Server &server);
void registerGoogle(httplib::Server &server);
void registerMediaFiles(httplib::Server &server);
void registerYoutubeStandIn(httplib::Server &server);

struct User
{
    QString email;
    QString name;
};

// The account the request acts for; refused (status "error") when signed out,
// unknown, or when its session token does not match.
User requireUser(const Params &params);

} // namespace tvs
