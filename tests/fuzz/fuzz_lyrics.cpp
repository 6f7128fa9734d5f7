// Parsers and model builder on arbitrary text: no crash, no sanitizer report, and
// the fast current-line lookup always agrees with a plain scan.
#include "lyrics/LyricParsers.h"
#include "lyrics/LyricsModelBuilder.h"

#include <cstdint>
#include <cstdlib>

namespace {
int scan(const LyricsReaderModel &m, qint64 p)
{
    for (int i = 0; i < m.count(); ++i) {
        if (m.line(i).contains(p))
            return i;
    }
    return m.count() > 0 && p >= m.line(m.count() - 1).endTime ? m.count() - 1 : 0;
}

void check(const LyricsReaderModel &m, qint64 p)
{
    const int expected = scan(m, p);
    if (m.getCurrentLine(p) != expected)
        std::abort();
    for (int hint = -1; hint <= m.count(); hint += qMax(1, m.count() / 4)) {
        if (m.getCurrentLine(p, hint) != expected)
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Main and secondary texts are separated by the first NUL byte.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype cut = bytes.indexOf('\0');
    const QString main = QString::fromUtf8(cut < 0 ? bytes : bytes.left(cut));
    const QString ext = cut < 0 ? QString() : QString::fromUtf8(bytes.mid(cut + 1));

    ParserLrc::timeTagToTS(main);
    const LyricsReaderModel model = LyricsModelBuilder::create().bindLyricToMain(main).bindLyricToExt(ext).getModel();
    for (const LyricsLineModel &l : model.lines()) {
        if (l.spanList) {
            for (const LyricSpanInfo &s : *l.spanList) {
                if (s.index < 0 || s.length < 0 || s.index + s.length > l.mainText->size())
                    std::abort();
            }
        }
    }
    check(model, -1);
    for (int i = 0; i < model.count() && i < 64; ++i) {
        check(model, model.line(i).startTime);
        check(model, model.line(i).endTime);
        check(model, model.line(i).endTime - 1);
    }
    return 0;
}
