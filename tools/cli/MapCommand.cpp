/*
 * Maps a saved server answer with the record types' own list functions and prints the result as
 * JSON lines. The kind argument picks the mapping function and the default array key, which --key
 * can replace. The file is parsed by ApiWire, the array is taken out, and printAll() maps it and
 * writes each record through jsonLine(). Usage mistakes return 2; read, parse and mapping failures
 * return 1.
 */
#include "CliOptions.h"
#include "Command.h"

#include "api/ApiWire.h"
#include "api/Categories.h"
#include "api/LiveStreams.h"
#include "api/Media.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>

#include <cstdio>

namespace {

// One JSON object on one line, the record's fields in the record's order.
template <typename T>
QByteArray jsonLine(const T &record)
{
    const QMetaObject &mo = T::staticMetaObject;
    QByteArray out = "{";
    // Starting at propertyOffset() leaves out properties inherited from a base, so the output has
    // just those that T itself declares.
    for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i) {
        const QMetaProperty p = mo.property(i);
        const QVariant v = p.readOnGadget(&record);
        QJsonValue value;
        // A null string becomes JSON null and an empty one becomes "", which keeps the two apart
        // in the output. Types other than string and bool are written as whole numbers.
        if (v.typeId() == QMetaType::QString)
            value = v.toString().isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(v.toString());
        else if (v.typeId() == QMetaType::Bool)
            value = v.toBool();
        else
            value = v.toLongLong();
        // An array of one value gives the value's own escaping.
        const QByteArray encoded = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        // The slice drops the array's brackets: [5] becomes 5 and ["a"] becomes "a". The comma
        // goes before each field but the first.
        out += (i > mo.propertyOffset() ? ",\"" : "\"") + QByteArray(p.name()) + "\":" + encoded.mid(1, encoded.size() - 2);
    }
    return out + "}";
}

template <typename T>
int printAll(const QJsonValue &array, Result<QList<T>> (*map)(const QJsonValue &), const QString &key)
{
    // The whole array is mapped before anything is printed, so a mapping failure leaves standard
    // output empty.
    const Result<QList<T>> records = map(array);
    if (!records) {
        const QString message = records.error().message;
        // A message that starts with an index is joined straight to the key, as in "media[2]";
        // other messages get ": " in between.
        Cli::err(QStringLiteral("tonvela-cli: map failed: mapping: ") + key +
                 (message.startsWith(QLatin1Char('[')) ? QString() : QStringLiteral(": ")) + message);
        return 1;
    }
    for (const T &r : *records) {
        const QByteArray line = jsonLine(r) + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    }
    return 0;
}

// tonvela-cli map media|categories|subcategories|live FILE [--key KEY]
int runMap(const QStringList &args)
{
    auto parsed = CliOptions::parse(args);
    if (!parsed) {
        Cli::err(QStringLiteral("tonvela-cli: ") + parsed.error().message);
        return 2;
    }
    CliOptions o = *parsed;
    // Taken before the size check below, since the option and its value would otherwise count as
    // positional arguments. A --key without a value makes this a failure and leads to the usage
    // text.
    const auto key = o.take(QStringLiteral("key"));
    static const QStringList kinds{QStringLiteral("media"), QStringLiteral("categories"),
                                   QStringLiteral("subcategories"), QStringLiteral("live")};
    if (!key || o.positional.size() != 2 || !kinds.contains(o.positional.at(0))) {
        Cli::err(QStringLiteral("usage: tonvela-cli map media|categories|subcategories|live FILE [--key KEY]\n"
                                "  FILE: a saved answer ('-' reads standard input); KEY: the array to map "
                                "(default media, categories, subcategories, livestreams)"));
        return 2;
    }
    const QString kind = o.positional.at(0);
    const QString path = o.positional.at(1);
    const QString defaultKey = kind == u"live" ? QStringLiteral("livestreams") : kind;
    const QString arrayKey = key->value_or(defaultKey);

    QFile file;
    // The comma expression sets the name first and yields the result of open(). For "-" the file
    // is opened on stdin and has no name.
    const bool opened = path == u"-" ? file.open(stdin, QIODevice::ReadOnly) : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened) {
        Cli::err(QStringLiteral("tonvela-cli: cannot read %1: %2").arg(path, file.errorString()));
        return 1;
    }
    // A saved answer is UTF-8; bytes that are not fail, as they would for the program.
    const auto answer = ApiWire::parseAnswer(ApiStyle::A, file.readAll(), "application/json; charset=utf-8");
    if (!answer) {
        Cli::err(QStringLiteral("tonvela-cli: map failed: ") + answer.error().toString());
        return 1;
    }
    // A key that is not in the answer gives an undefined value, which is left to the mapping
    // function to judge.
    const QJsonValue array = answer->value(arrayKey);
    if (kind == u"media")
        return printAll<Media>(array, &Media::listFromJson, arrayKey);
    if (kind == u"categories")
        return printAll<Categories>(array, &Categories::listFromJson, arrayKey);
    if (kind == u"subcategories")
        return printAll<Categories>(array, &Categories::subListFromJson, arrayKey);
    // The kind was checked against the list above, so "live" is the one left here.
    return printAll<LiveStreams>(array, &LiveStreams::listFromJson, arrayKey);
}

} // namespace

TONVELA_CLI_COMMAND(map, "map", "map media|categories|subcategories|live FILE [--key KEY]   map a saved answer, one JSON line per record", runMap);
