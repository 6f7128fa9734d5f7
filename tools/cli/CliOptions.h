#pragma once

#include "shell/DeploymentSettings.h"
#include "shell/Result.h"

#include <QString>
#include <QStringList>

#include <optional>

// What every subcommand starts from: the deployment settings (named as the
// program names them: --server, --config, TONVELA_SERVER, ...) and the
// arguments left over.
struct CliOptions
{
    DeploymentSettings settings;
    QStringList positional;

    static Result<CliOptions> parse(const QStringList &args);
    // Removes "--name VALUE" or "--name=VALUE" from `positional`; no value
    // when absent, a failure when the value is missing.
    Result<std::optional<QString>> take(const QString &name);
    // Removes a flag without value; true when it was there.
    bool takeFlag(const QString &name);
};

namespace Cli {
// Prints to stdout / stderr as UTF-8 lines.
void out(const QString &line);
void err(const QString &line);
// Unless `verbose`, the library's own warnings stay out of the tool's output.
void quietLibraryLog(bool verbose);
} // namespace Cli
