/*
 * Picks the subcommand named by the first argument, runs it with the rest and returns its status.
 * Commands add themselves during static initialisation, before main() runs, so the list lives
 * inside commands(), where the first call creates it whichever source file is initialised first.
 * Asking for help returns 0; a missing or unknown command returns 2.
 */
#include "Command.h"

#include <QCoreApplication>

#include <cstdio>

QList<CliCommand> &Cli::commands()
{
    static QList<CliCommand> all;
    return all;
}

bool Cli::add(const CliCommand &command)
{
    commands().append(command);
    return true;
}

static void usage()
{
    std::fprintf(stderr, "usage: tonvela-cli COMMAND [ARGS...]\n\ncommands:\n");
    for (const CliCommand &c : Cli::commands())
        std::fprintf(stderr, "  %s\n", c.usage);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tonvela-cli"));
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first() == u"--help" || args.first() == u"-h") {
        usage();
        return args.isEmpty() ? 2 : 0;
    }
    const QString name = args.takeFirst();
    for (const CliCommand &c : Cli::commands()) {
        if (name == QLatin1String(c.name))
            return c.run(args);
    }
    std::fprintf(stderr, "tonvela-cli: unknown command %s\n", qPrintable(name));
    usage();
    return 2;
}
