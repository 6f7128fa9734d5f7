/*
 * Splits a subcommand's arguments into deployment settings and leftovers, and writes the tool's
 * output. parse() comes first; take() and takeFlag() then remove named options from the leftovers,
 * so a command calls them before it counts its positional arguments.
 */
#include "CliOptions.h"

#include <QLoggingCategory>

#include <cstdio>

Result<CliOptions> CliOptions::parse(const QStringList &args)
{
    CliOptions o;
    auto settings = DeploymentSettings::load(args, &o.positional);
    if (!settings)
        return settings.error();
    o.settings = *settings;
    return o;
}

// With "key", both "--key a" and "--key=a" give "a", while "--key=" gives an empty value. One call
// handles the first match and leaves later ones in the list.
Result<std::optional<QString>> CliOptions::take(const QString &name)
{
    const QString flag = QStringLiteral("--") + name;
    for (qsizetype i = 0; i < positional.size(); ++i) {
        const QString &a = positional.at(i);
        if (a == flag) {
            if (i + 1 >= positional.size())
                return Error{flag + QStringLiteral(" needs a value")};
            // Copied before the removal, which shifts the list and invalidates references into it.
            const QString value = positional.at(i + 1);
            positional.remove(i, 2);
            return std::optional<QString>(value);
        }
        if (a.startsWith(flag + QLatin1Char('='))) {
            const QString value = a.mid(flag.size() + 1);
            positional.removeAt(i);
            return std::optional<QString>(value);
        }
    }
    return std::optional<QString>();
}

bool CliOptions::takeFlag(const QString &name)
{
    // Repeated flags are all removed together.
    return positional.removeAll(QStringLiteral("--") + name) > 0;
}

namespace Cli {

void out(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

void err(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

void quietLibraryLog(bool verbose)
{
    if (!verbose)
        QLoggingCategory::setFilterRules(QStringLiteral("tonvela.*=false"));
}

} // namespace Cli
