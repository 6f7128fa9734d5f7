/*
 * Prints parsed lyrics as tab-separated records, so the result of the lyrics builder can be read
 * or compared as text. The arguments give one or two files and any number of positions; the texts
 * go through LyricsModelBuilder into one model. Each line is printed with its index, start, end,
 * main text and second text, followed by one "at" record per position. Usage mistakes return 2 and
 * unreadable files return 1.
 */
#include "Command.h"

#include "lyrics/LyricsModelBuilder.h"

#include <QFile>

#include <cstdio>

namespace {

// Tabs, carriage returns and backslashes are escaped so each line stays one record.
QString escaped(const std::optional<QString> &text)
{
    // An absent text and an empty one both print as an empty field, so the number of columns stays
    // the same.
    if (!text)
        return {};
    QString out;
    out.reserve(text->size());
    for (QChar c : *text) {
        // The backslash is escaped too, so a tab in the text and a literal "\t" stay distinct in
        // the output.
        if (c == u'\\')
            out += u"\\\\";
        else if (c == u'\t')
            out += u"\\t";
        else if (c == u'\r')
            out += u"\\r";
        else if (c == u'\n')
            out += u"\\n";
        else
            out += c;
    }
    return out;
}

bool readText(const QString &path, QString *text)
{
    QFile file(path);
    const bool ok = path == u"-" ? file.open(stdin, QIODevice::ReadOnly) : file.open(QIODevice::ReadOnly);
    if (!ok) {
        std::fprintf(stderr, "lyrics: cannot read %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    *text = QString::fromUtf8(file.readAll());
    return true;
}

int runLyrics(const QStringList &args)
{
    QStringList files;
    QList<qint64> at;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--at") {
            bool ok = false;
            // When "--at" is the last argument, toLongLong() is not called and ok stays false, so
            // a missing value is reported like a malformed one.
            const qint64 ms = i + 1 < args.size() ? args[i + 1].toLongLong(&ok) : 0;
            if (!ok) {
                std::fprintf(stderr, "lyrics: --at needs a position in milliseconds\n");
                return 2;
            }
            at.append(ms);
            ++i;
        } else {
            files.append(args[i]);
        }
    }
    if (files.isEmpty() || files.size() > 2) {
        std::fprintf(stderr, "usage: tonvela-cli lyrics MAIN [SECONDARY] [--at MS ...]\n");
        return 2;
    }
    // ext stays a null string when one file is given and is still passed to the builder.
    QString main, ext;
    if (!readText(files[0], &main) || (files.size() == 2 && !readText(files[1], &ext)))
        return 1;
    const LyricsReaderModel model = LyricsModelBuilder::create().bindLyricToMain(main).bindLyricToExt(ext).getModel();
    for (int i = 0; i < model.count(); ++i) {
        const LyricsLineModel &l = model.line(i);
        std::printf("%d\t%lld\t%lld\t%s\t%s\n", i, static_cast<long long>(l.startTime),
                    static_cast<long long>(l.endTime), escaped(l.mainText).toUtf8().constData(),
                    escaped(l.extText).toUtf8().constData());
    }
    // Positions are answered in the order given, repeats included.
    for (qint64 ms : at) {
        // "-" when there are no lines: the view then shows nothing.
        const QByteArray index = model.isEmpty() ? QByteArray("-") : QByteArray::number(model.getCurrentLine(ms));
        std::printf("at\t%lld\t%s\n", static_cast<long long>(ms), index.constData());
    }
    return 0;
}

} // namespace

TONVELA_CLI_COMMAND(lyrics, "lyrics", "lyrics MAIN [SECONDARY] [--at MS ...]", runLyrics);
