// The lyrics view with a 2,000-line chord sheet and its lyrics: building and
// laying out, following the position, and one repaint.
#include "lyrics/LyricsClock.h"
#include "lyrics/LyricsModelBuilder.h"
#include "lyrics/LyricsReader.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {
constexpr int lineCount = 2000;
constexpr int lineMs = 3000;
const QSize viewSize(480, 800);

QString track(bool chords)
{
    static const char *const chordRows[] = {"C        G        Am       F", "Dm7    G7/B    C     C7",
                                            "F   Fm   C/E   A7", "//"};
    static const char *const lyricRows[] = {"Quando a noite cai e a cidade dorme em paz",
                                            "eu canto baixinho a canção que você me ensinou",
                                            "e cada acorde lembra o caminho de volta", "//"};
    QString out;
    for (int i = 0; i < lineCount; ++i) {
        const qint64 ms = qint64(i) * lineMs;
        const int idx = i % 7 == 6 ? 3 : i % 3; // an empty line now and then
        out += QStringLiteral("[%1:%2.%3]")
                   .arg(ms / 60000 % 100, 2, 10, QLatin1Char('0'))
                   .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
                   .arg(ms % 1000 / 10, 2, 10, QLatin1Char('0'));
        out += QLatin1String(chords ? chordRows[idx] : lyricRows[idx]);
        out += u'\n';
    }
    return out;
}

const QString &chordSheet()
{
    static const QString t = track(true);
    return t;
}
const QString &lyricSheet()
{
    static const QString t = track(false);
    return t;
}

struct View
{
    ManualLyricsClock clock;
    LyricsReader reader;
    View()
    {
        reader.setClock(&clock);
        reader.setSize(viewSize);
        reader.setLyricUi(UINetease::fromSettings(18, QColor(0xF4, 0x43, 0x36), QColor(0xFF, 0xEB, 0x3B), 1));
        reader.setModel(LyricsModels::build(chordSheet(), lyricSheet()));
        reader.setPosition(qint64(lineCount / 2) * lineMs + 100);
        reader.ensureLayout();
    }
};

// Parse both texts and pair them (part of the next figure).
void BM_BuildModel(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LyricsModels::build(chordSheet(), lyricSheet()).count());
}
BENCHMARK(BM_BuildModel)->Unit(benchmark::kMillisecond);

// Parse both texts, pair them, lay out every line at the view's width.
void BM_BuildAndLayout(benchmark::State &state)
{
    View view;
    for (auto _ : state) {
        view.reader.setModel(LyricsModelBuilder::create().bindLyricToMain(chordSheet()).bindLyricToExt(lyricSheet()).getModel());
        view.reader.ensureLayout();
        benchmark::DoNotOptimize(view.reader.geometry().count());
    }
}
BENCHMARK(BM_BuildAndLayout)->Unit(benchmark::kMillisecond);

// The many position updates inside one line.
void BM_PositionWithinLine(benchmark::State &state)
{
    View view;
    const qint64 base = qint64(lineCount / 2) * lineMs + 100;
    qint64 p = base;
    for (auto _ : state) {
        p = p == base ? base + 1 : base;
        view.reader.setPosition(p);
    }
    if (view.reader.scrolling())
        state.SkipWithError("a position inside the line started a scroll");
}
BENCHMARK(BM_PositionWithinLine)->Unit(benchmark::kNanosecond);

// A position in the next line: new current line, scroll animation started.
void BM_PositionChangesLine(benchmark::State &state)
{
    View view;
    const qint64 a = qint64(lineCount / 2) * lineMs + 100, b = a + lineMs;
    qint64 p = a;
    for (auto _ : state) {
        p = p == a ? b : a;
        view.reader.setPosition(p);
    }
    if (!view.reader.scrolling())
        state.SkipWithError("a new line did not scroll");
}
BENCHMARK(BM_PositionChangesLine)->Unit(benchmark::kMicrosecond);

// One animation frame of that scroll: the new offset, without painting.
void BM_ScrollFrame(benchmark::State &state)
{
    View view;
    const qint64 a = qint64(lineCount / 2) * lineMs + 100;
    qint64 p = a;
    for (auto _ : state) {
        state.PauseTiming();
        p = p == a ? a + lineMs : a;
        view.reader.setPosition(p);
        state.ResumeTiming();
        view.clock.advance(ManualLyricsClock::frameMs);
    }
}
BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMicrosecond);

// One repaint of a 480x800 view mid-song, into the item's image as Qt Quick does.
void BM_Repaint(benchmark::State &state)
{
    View view;
    QImage image(viewSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        view.reader.paint(&painter);
    }
}
BENCHMARK(BM_Repaint)->Unit(benchmark::kMillisecond);

// The first repaint after a new layout: the visible lines take their glyph runs.
void BM_FirstRepaint(benchmark::State &state)
{
    View view;
    QImage image(viewSize, QImage::Format_ARGB32_Premultiplied);
    int size = 18;
    for (auto _ : state) {
        state.PauseTiming();
        size = size == 18 ? 19 : 18;
        view.reader.setLyricUi(UINetease::fromSettings(size, QColor(0xF4, 0x43, 0x36), QColor(0xFF, 0xEB, 0x3B), 1));
        view.reader.ensureLayout();
        state.ResumeTiming();
        image.fill(Qt::transparent);
        QPainter painter(&image);
        view.reader.paint(&painter);
    }
}
BENCHMARK(BM_FirstRepaint)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
