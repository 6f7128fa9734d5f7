#pragma once

#include <QList>
#include <QStringList>

// A subcommand of tonvela-cli. `run` gets the arguments after the command
// name and returns the exit status (0 only on success).
struct CliCommand
{
    const char *name;
    const char *usage;
    int (*run)(const QStringList &args);
};

namespace Cli {
QList<CliCommand> &commands();
bool add(const CliCommand &command);
} // namespace Cli

// Registers a subcommand from its own file.
#define TONVELA_CLI_COMMAND(ident, name, usage, fn) \
    static const bool ident##_registered = Cli::add(CliCommand{name, usage, fn})
