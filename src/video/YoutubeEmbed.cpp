/*
 * Builds the address the embedded YouTube player loads and finds out whether the web engine can
 * run in this process. pageUrl() lets a full web address through and otherwise hangs the id below
 * the base address with fixed player options. problem() looks once, at its first call, and repeats
 * that answer from then on.
 */
#include "video/YoutubeEmbed.h"

#include "shell/Logging.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QUrlQuery>

#include <unistd.h>

namespace YoutubeEmbed {

QUrl pageUrl(const QUrl &base, const QString &idOrAddress, bool live)
{
    const QString given = idOrAddress.trimmed();
    if (given.isEmpty())
        return {};
    const QUrl address(given, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return address;
    // Browsers read "." and ".." (even encoded) as steps up the path.
    if (base.isEmpty() || !base.isValid() || given.count(QLatin1Char('.')) == given.size())
        return {};

    QUrl url = base;
    QString path = url.path(QUrl::FullyEncoded);
    // Bases ending in "/embed" and "/embed/" both give "/embed/abc" for the id "abc".
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // Everything but letters, digits and "-._~" is encoded: an id stays one segment.
    path += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(given));
    // The path is already encoded; the default mode would encode the percent sign again and turn
    // "%2F" into "%252F".
    url.setPath(path, QUrl::StrictMode);

    QUrlQuery query;
    const auto add = [&query](const char *key, const char *value) {
        query.addQueryItem(QLatin1String(key), QLatin1String(value));
    };
    add("autoplay", "1");
    add("controls", "1");
    add("mute", "0");
    add("loop", "0");
    add("cc_load_policy", "1");
    add("cc_lang_pref", "en");
    add("start", "0");
    add("fs", "1");
    add("playsinline", "1");
    if (live)
        add("live", "1");
    // Replaces whatever query the base address had.
    url.setQuery(query);
    return url;
}

namespace {

bool sandboxDisabled()
{
    // Being set is enough here, whatever the value.
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        return true;
    if (qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox")))
        return true;
    return QCoreApplication::arguments().contains(QLatin1String("--no-sandbox"));
}

QString findProblem()
{
    // Without one shared context the engine crashes when its first view is made.
    if (!QOpenGLContext::globalShareContext())
        return QStringLiteral("no shared OpenGL context was made before the first window");
    // The engine's sandbox ends the whole process when started as root.
    if (::geteuid() == 0 && !sandboxDisabled())
        return QStringLiteral("running as root, where the web engine's sandbox does not start; the player "
                              "opens in the browser instead (QTWEBENGINE_DISABLE_SANDBOX=1 runs it unsandboxed)");
    return {};
}

} // namespace

QString problem()
{
    // Filled on the first call, which has to come after the application object and its shared
    // OpenGL context are made; later changes to the environment are not noticed.
    static const QString found = [] {
        QString p = findProblem();
        if (!p.isEmpty())
            qCWarning(lcVideo).noquote() << "youtube player unavailable =" << p;
        return p;
    }();
    return found;
}

} // namespace YoutubeEmbed
