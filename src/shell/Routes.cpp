#include "shell/Routes.h"

namespace Routes {

const QList<Route> &table()
{
    static const QList<Route> routes = {
        {QStringLiteral("/home"), QStringLiteral("HomePage")},
        {QStringLiteral("/addplaylists"), {}},
        {QStringLiteral("/playlistsmedia"), {}},
        {QStringLiteral("/categoriesmedia"), QStringLiteral("CategoriesMediaScreen")},
        {QStringLiteral("/videoplayer"), QStringLiteral("VideoPlayer")},
        {QStringLiteral("/livetvplayer"), QStringLiteral("LiveTVPlayer")},
        {QStringLiteral("/search"), QStringLiteral("SearchScreen")},
        {QStringLiteral("/OnboarderLoginScreen"), {}},
        {QStringLiteral("/comments"), {}},
        {QStringLiteral("/replies"), {}},
        {QStringLiteral("/login"), {}},
        {QStringLiteral("/register"), {}},
        {QStringLiteral("/forgotpassword"), {}},
        {QStringLiteral("/playerpage"), QStringLiteral("PlayPage")},
        {QStringLiteral("/downloader"), {}},
        {QStringLiteral("aboutapp"), {}},
    };
    return routes;
}

QString screenFor(const QString &name)
{
    for (const Route &r : table()) {
        if (r.name == name && !r.screen.isEmpty())
            return r.screen;
    }
    return QStringLiteral("HomePage");
}

QUrl pageFor(const QString &name)
{
    return QUrl(QStringLiteral("qrc:/Tonvela/") + screenFor(name) + QStringLiteral(".qml"));
}

} // namespace Routes
