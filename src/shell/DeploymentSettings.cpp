/*
 * Works out which addresses and sign-in settings an installation uses. load() gives each row of
 * kKeys one slot and fills it from the command line, then the environment, then the config file,
 * with a later source touching only slots still empty. The winning values are then checked and
 * converted, and what is left is derived from them or built in. The first problem ends the load
 * with an Error, which for a bad value names where it came from. The same table also drives the
 * help text.
 */
#include "shell/DeploymentSettings.h"

#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>

#include <optional>

namespace {

// Selects both the check and the destination of a value. Addresses are stored through a table
// indexed by row, while Email and Text each write to one fixed field, so a second row of either
// kind would need a destination of its own.
enum class Kind { Address, Email, Text };

struct Key
{
    const char *option;  // command line, after "--"
    const char *env;     // environment variable
    const char *ini;     // key in the config file
    Kind kind;
    const char *help;
};

// The order of the fields of DeploymentSettings.
constexpr Key kKeys[] = {
    {"server", "TONVELA_SERVER", "server", Kind::Address, "base address of the service (default http://127.0.0.1:8470)"},
    {"website", "TONVELA_WEBSITE", "website", Kind::Address, "the service's web site (default: the server)"},
    {"contact-email", "TONVELA_CONTACT_EMAIL", "contact_email", Kind::Email, "contact e-mail address"},
    {"store", "TONVELA_STORE", "store", Kind::Address, "store page of the mobile app (default: <website>/app)"},
    {"google-client-id", "TONVELA_GOOGLE_CLIENT_ID", "google_client_id", Kind::Text, "OAuth client id for Google sign-in"},
    {"redirect", "TONVELA_REDIRECT", "redirect", Kind::Address, "sign-in redirect address"},
    {"google-auth-url", "TONVELA_GOOGLE_AUTH_URL", "google_auth_url", Kind::Address, "Google authorization endpoint"},
    {"google-token-url", "TONVELA_GOOGLE_TOKEN_URL", "google_token_url", Kind::Address, "Google token endpoint"},
    {"google-userinfo-url", "TONVELA_GOOGLE_USERINFO_URL", "google_userinfo_url", Kind::Address,
     "Google user-information endpoint"},
    {"youtube-embed", "TONVELA_YOUTUBE_EMBED", "youtube_embed", Kind::Address,
     "embed page of YouTube videos; the id is appended (default https://www.youtube.com/embed/)"},
};
// Also the size of the address table in load(). A new row needs an entry at the same position
// there; an entry left out at the end is a null pointer, which an Address row would write through.
constexpr int kKeyCount = int(sizeof(kKeys) / sizeof(kKeys[0]));

// The value is kept as it was given, untrimmed, so that a message can quote what the user wrote.
struct Source
{
    QString value;
    QString origin; // for messages: "--server", "TONVELA_SERVER", "deployment.ini: server"
};

// Lets a caller append a path that starts with a slash without doubling it: "/app//" becomes
// "/app", and "/" becomes empty.
QString stripTrailingSlashes(QString s)
{
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

// Takes absolute http and https addresses with a host. Input such as "localhost:8470" fails, since
// "localhost" is then read as the scheme. Surrounding spaces and trailing slashes are removed
// first, and strict mode rejects malformed characters instead of repairing them.
Result<QUrl> parseAddress(const Source &s)
{
    const QUrl url(stripTrailingSlashes(s.value.trimmed()), QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return Error{s.origin + QStringLiteral(": \"") + s.value +
                     QStringLiteral("\" is not an http:// or https:// address")};
    return url;
}

// "--name value" or "--name=value".
Result<bool> takeOption(const QStringList &args, qsizetype &i, const QString &name, QString *value)
{
    // There are three outcomes: an Error when the value is missing, true with the value set, or
    // false with both i and the value untouched.
    const QString &arg = args.at(i);
    const QString flag = QStringLiteral("--") + name;
    if (arg == flag) {
        // The separate form consumes two arguments, so i is moved onto the value and the caller's
        // loop continues after it. The value is taken whatever it looks like, even if it begins
        // with dashes.
        if (i + 1 >= args.size())
            return Error{flag + QStringLiteral(" needs a value")};
        *value = args.at(++i);
        return true;
    }
    // The equals sign is part of the match, so "--servers=x" is not mistaken for "--server". With
    // "--server=" the value is empty.
    if (arg.startsWith(flag + QLatin1Char('='))) {
        *value = arg.mid(flag.size() + 1);
        return true;
    }
    return false;
}

} // namespace

QUrl DeploymentSettings::termsUrl() const
{
    QUrl url = website;
    // Extends the web site's own path instead of replacing it: a site at "/tv" has its terms at
    // "/tv/terms".
    url.setPath(stripTrailingSlashes(url.path()) + QStringLiteral("/terms"));
    return url;
}

QString DeploymentSettings::defaultConfigPath()
{
    // The generic location does not include the application's name, hence the folder added here.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Tonvela/deployment.ini");
}

QString DeploymentSettings::optionsHelp()
{
    QString out;
    for (const Key &k : kKeys) {
        // Padding does not cut longer text. The longest entry, "--google-userinfo-url VALUE" with
        // its indent, takes 29 characters, so a column of 30 still leaves one space before the
        // help.
        out += QStringLiteral("  --%1 VALUE").arg(QLatin1String(k.option)).leftJustified(30) +
               QLatin1String(k.help) + QStringLiteral(" [%1]\n").arg(QLatin1String(k.env));
    }
    out += QStringLiteral("  --config FILE").leftJustified(30) + QStringLiteral("settings file (default ") +
           defaultConfigPath() + QStringLiteral(") [TONVELA_CONFIG]\n");
    return out;
}

Result<DeploymentSettings> DeploymentSettings::load(const QStringList &arguments, QStringList *remaining)
{
    return load(arguments, QProcessEnvironment::systemEnvironment(), remaining);
}

Result<DeploymentSettings> DeploymentSettings::load(const QStringList &arguments,
                                                    const QProcessEnvironment &environment, QStringList *remaining)
{
    // One slot per row of kKeys; an empty one means that no source has supplied the value so far.
    std::optional<Source> chosen[kKeyCount];
    std::optional<Source> configPath;
    QStringList rest;

    // 1. Command line.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString value;
        bool matched = false;
        // The search must stop at the first match, because takeOption() may have moved i onto the
        // option's value, which would then be tested as an option itself.
        for (int k = 0; k < kKeyCount && !matched; ++k) {
            const QString name = QLatin1String(kKeys[k].option);
            const auto r = takeOption(arguments, i, name, &value);
            if (!r)
                return r.error();
            // The test above asks whether parsing succeeded; this one asks whether the argument
            // was this option.
            if (*r) {
                // A repeated option overwrites the earlier one, so the last on the command line
                // wins.
                chosen[k] = Source{value, QStringLiteral("--") + name};
                matched = true;
            }
        }
        if (!matched) {
            const auto r = takeOption(arguments, i, QStringLiteral("config"), &value);
            if (!r)
                return r.error();
            if (*r) {
                configPath = Source{value, QStringLiteral("--config")};
                matched = true;
            }
        }
        if (!matched)
            rest.append(arguments.at(i));
    }

    // 2. Environment (an empty variable counts as unset).
    for (int k = 0; k < kKeyCount; ++k) {
        const QString var = QLatin1String(kKeys[k].env);
        // A slot filled from the command line is left alone, which is what gives that source
        // priority.
        if (!chosen[k] && !environment.value(var).isEmpty())
            chosen[k] = Source{environment.value(var), var};
    }
    if (!configPath && !environment.value(QStringLiteral("TONVELA_CONFIG")).isEmpty())
        configPath = Source{environment.value(QStringLiteral("TONVELA_CONFIG")), QStringLiteral("TONVELA_CONFIG")};

    // 3. Config file: a named one must exist; the default one is optional.
    const QString path = configPath ? configPath->value : defaultConfigPath();
    const QFileInfo info(path);
    // A directory is refused as well as a missing path.
    if (configPath && !info.isFile())
        return Error{configPath->origin + QStringLiteral(": no settings file at ") + path};
    if (info.exists()) {
        if (!info.isReadable())
            return Error{QStringLiteral("cannot read the settings file ") + path};
        QSettings ini(path, QSettings::IniFormat);
        if (ini.status() != QSettings::NoError)
            return Error{QStringLiteral("the settings file ") + path + QStringLiteral(" is not a valid INI file")};
        for (int k = 0; k < kKeyCount; ++k) {
            // The keys carry no group, so QSettings finds them at the top of the file or under
            // [General].
            const QString key = QLatin1String(kKeys[k].ini);
            if (chosen[k] || !ini.contains(key))
                continue;
            const QString value = ini.value(key).toString();
            // An empty entry counts as absent, like an empty environment variable, and leaves the
            // default in force.
            if (!value.isEmpty())
                chosen[k] = Source{value, info.fileName() + QStringLiteral(": ") + key};
        }
    }

    // 4. Defaults, some derived from values chosen above.
    DeploymentSettings s;
    // Indexed like kKeys; null for the values that are not addresses.
    QUrl *const addresses[kKeyCount] = {&s.server,   &s.website,      nullptr,         &s.store,
                                        nullptr,     &s.redirect,     &s.googleAuthUrl, &s.googleTokenUrl,
                                        &s.googleUserInfoUrl, &s.youtubeEmbed};
    // Only winning values are checked: a malformed TONVELA_SERVER goes unnoticed when --server is
    // given.
    for (int k = 0; k < kKeyCount; ++k) {
        if (!chosen[k])
            continue;
        switch (kKeys[k].kind) {
        case Kind::Address: {
            auto url = parseAddress(*chosen[k]);
            if (!url)
                return url.error();
            *addresses[k] = *url;
            break;
        }
        case Kind::Email: {
            const QString v = chosen[k]->value.trimmed();
            // A light check that wants an @ and no space inside; spaces around the address have
            // been trimmed already.
            if (!v.contains(QLatin1Char('@')) || v.contains(QLatin1Char(' ')))
                return Error{chosen[k]->origin + QStringLiteral(": \"") + chosen[k]->value +
                             QStringLiteral("\" is not an e-mail address")};
            s.contactEmail = v;
            break;
        }
        case Kind::Text:
            // Text that trims to nothing, as from "--google-client-id=", is replaced by the
            // default further down.
            s.googleClientId = chosen[k]->value.trimmed();
            break;
        }
    }
    auto below = [](const QUrl &base, const QString &path) {
        QUrl url = base;
        url.setPath(stripTrailingSlashes(url.path()) + path);
        return url;
    };
    if (s.server.isEmpty())
        s.server = QUrl(QLatin1String(defaultServer));
    if (s.website.isEmpty())
        s.website = s.server;
    if (s.contactEmail.isEmpty())
        s.contactEmail = QStringLiteral("contato@tonvela.example");
    if (s.store.isEmpty())
        s.store = below(s.website, QStringLiteral("/app"));
    // Sign-in defaults to the reference service's stand-in for Google, and
    // its public client id; a real deployment names Google's own addresses.
    if (s.googleClientId.isEmpty())
        s.googleClientId = QStringLiteral("tonvela-desktop");
    // The sign-in addresses derive from the server, so changing only the web site does not move
    // them.
    if (s.redirect.isEmpty())
        s.redirect = below(s.server, QStringLiteral("/__/auth/handler"));
    if (s.googleAuthUrl.isEmpty())
        s.googleAuthUrl = below(s.server, QStringLiteral("/o/oauth2/v2/auth"));
    if (s.googleTokenUrl.isEmpty())
        s.googleTokenUrl = below(s.server, QStringLiteral("/token"));
    if (s.googleUserInfoUrl.isEmpty())
        s.googleUserInfoUrl = below(s.server, QStringLiteral("/oauth2/v3/userinfo"));

    // YouTube's own player unless the deployment names a stand-in (tests, the offline demo).
    if (s.youtubeEmbed.isEmpty())
        s.youtubeEmbed = QUrl(QLatin1String(defaultYoutubeEmbed));

    // Written on success only; after an error the caller's list is unchanged.
    if (remaining)
        *remaining = rest;
    return s;
}
