/*
 * Maps route names to the URLs of QML pages through a fixed table. pageFor() takes the screen from
 * screenFor() and builds the address around it: "/login" gives LoginScreen and then
 * "qrc:/Tonvela/LoginScreen.qml". Names outside the table lead to HomePage, so callers get a page
 * for any name.
 */
#include "shell/Routes.h"

namespace Routes {

const QList<Route> &table()
{
    // Built on the first call and then shared, so the returned reference stays valid between
    // calls.
    static const QList<Route> routes = {
        {QStringLiteral("/home"), QStringLiteral("HomePage")},
        {QStringLiteral("/addplaylists"), QStringLiteral("AddPlaylistScreen")},
        {QStringLiteral("/playlistsmedia"), QStringLiteral("PlaylistMediaScreen")},
        {QStringLiteral("/categoriesmedia"), QStringLiteral("CategoriesMediaScreen")},
        {QStringLiteral("/videoplayer"), QStringLiteral("VideoPlayer")},
        {QStringLiteral("/livetvplayer"), QStringLiteral("LiveTVPlayer")},
        {QStringLiteral("/search"), QStringLiteral("SearchScreen")},
        {QStringLiteral("/OnboarderLoginScreen"), QStringLiteral("OnboarderLoginScreen")},
        {QStringLiteral("/comments"), QStringLiteral("CommentsScreen")},
        {QStringLiteral("/replies"), QStringLiteral("RepliesScreen")},
        {QStringLiteral("/login"), QStringLiteral("LoginScreen")},
        {QStringLiteral("/register"), QStringLiteral("RegisterScreen")},
        {QStringLiteral("/forgotpassword"), QStringLiteral("ForgotPasswordScreen")},
        {QStringLiteral("/playerpage"), QStringLiteral("PlayPage")},
        {QStringLiteral("/downloader"), QStringLiteral("Downloader")},
        {QStringLiteral("aboutapp"), QStringLiteral("MoreScreen")},
    };
    return routes;
}

QString screenFor(const QString &name)
{
    for (const Route &r : table()) {
        // Names must match whole and in letter case. "aboutapp" is listed without a slash, so
        // "/aboutapp" falls through to HomePage.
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
