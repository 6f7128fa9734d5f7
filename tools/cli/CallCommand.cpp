/*
 * Sends one API call from the command line and prints the answer. Shared options are parsed first,
 * then the command's own flags are taken out, and what remains must be an endpoint name and
 * optionally a JSON object. The call runs to its end through QCoro::waitFor, either as plain text
 * or as JSON that is checked against the endpoint before printing. Usage mistakes return 2 and
 * failed calls return 1.
 */
#include "CliOptions.h"
#include "Command.h"

#include "api/HttpApiClient.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

QString endpointNames()
{
    QStringList names;
    for (const ApiEndpoint *e : ApiEndpoints::all())
        names << QString(e->name);
    return names.join(QStringLiteral(", "));
}

// tonvela-cli call ENDPOINT [PARAMS] [--text] [--verbose] [--server URL] ...
int runCall(const QStringList &args)
{
    auto parsed = CliOptions::parse(args);
    if (!parsed) {
        Cli::err(QStringLiteral("tonvela-cli: ") + parsed.error().message);
        return 2;
    }
    CliOptions o = *parsed;
    // Both flags are removed before the positional arguments are counted; left in place, "--text"
    // would count as an argument.
    const bool asText = o.takeFlag(QStringLiteral("text"));
    Cli::quietLibraryLog(o.takeFlag(QStringLiteral("verbose")));
    if (o.positional.isEmpty() || o.positional.size() > 2) {
        Cli::err(QStringLiteral("usage: tonvela-cli call ENDPOINT ['{\"email\":\"null\",...}'] [--text] [--verbose]\n") +
                 DeploymentSettings::optionsHelp());
        return 2;
    }
    const QString endpoint = o.positional.at(0);
    const ApiEndpoint *e = ApiEndpoints::find(endpoint);
    if (!e) {
        Cli::err(QStringLiteral("tonvela-cli: unknown endpoint \"%1\"; endpoints: %2").arg(endpoint, endpointNames()));
        return 2;
    }
    // Stays an empty object when PARAMS is not given.
    QJsonObject params;
    if (o.positional.size() == 2) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(o.positional.at(1).toUtf8(), &error);
        // Valid JSON is not enough: "[1]" parses without error but is an array, so it is refused
        // as "not an object".
        if (error.error != QJsonParseError::NoError || !doc.isObject()) {
            Cli::err(QStringLiteral("tonvela-cli: the parameters must be a JSON object (the inside of "
                                    "\"data\"): ") +
                     (error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("not an object")));
            return 2;
        }
        params = doc.object();
    }

    HttpApiClient api(o.settings.server);
    const auto fail = [&](const ApiError &error) {
        // A status of 0 means there is no HTTP status to report, and the suffix is left out.
        Cli::err(QStringLiteral("tonvela-cli: %1 failed: %2").arg(endpoint, error.toString()) +
                 (error.httpStatus ? QStringLiteral(" (HTTP %1)").arg(error.httpStatus) : QString()));
        return 1;
    };
    if (asText) {
        const auto text = QCoro::waitFor(api.callText(endpoint, params));
        if (!text)
            return fail(text.error());
        Cli::out(*text);
        return 0;
    }
    const auto answer = QCoro::waitFor(api.call(endpoint, params));
    if (!answer)
        return fail(answer.error());
    // The answer is printed only when it maps as the program would map it.
    if (const auto checked = ApiClient::checkAnswer(*e, *answer); !checked)
        return fail(checked.error());
    // Indented output ends with a line break and Cli::out adds its own, so trimming avoids a blank
    // line.
    Cli::out(QString::fromUtf8(QJsonDocument(*answer).toJson(QJsonDocument::Indented)).trimmed());
    return 0;
}

} // namespace

TONVELA_CLI_COMMAND(call, "call", "call ENDPOINT ['{json}'] [--text] [--server URL]   send one call in the endpoint's style, print the answer", runCall);
