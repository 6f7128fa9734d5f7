// Resident memory over a long session: the program's window, its real services
// and the real audio output against a running tonvela-server, driven by clicks
// and keys through the tabs, categories, a search and the player, while this
// process samples its own VmRSS every 10 s. Writes soak-rss.csv (seconds,
// rss_mb), soak-phases.csv (when each step began) and soak-memory.png, and
// prints the growth: the last sample minus the median of the first minute.
// Exit status: 0 growth within the goal, 1 over it, 2 the script could not run.
// Usage: bench_soak --server URL [--duration SECONDS] [--out DIR]
#include "ProcessMemory.h"

#include "api/HttpApiClient.h"
#include "api/ImageCache.h"
#include "app/App.h"
#include "player/AudioPlayerModel.h"
#include "shell/HeapTrim.h"
#include "shell/Preferences.h"
#include "support/ServiceWindow.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Largest growth over the baseline, in MB, that still passes. main compares with <=, so exactly
// 10.0 meets the goal, and drawCurve uses the same value for its upper level line.
constexpr double kGoalMb = 10.0;
// Both a target and a cap. startDue stops asking for playback once this many starts are counted,
// and main rejects a run that ended with fewer.
constexpr int kTrackStarts = 20;

// One point of the curve; seconds count from the start of Soak::clock, not from process start.
struct Sample
{
    double seconds;
    double rssMb;
};

// Written by step just before its body runs, so rssMb is the level the step began with and not
// what it caused.
struct PhaseMark
{
    double seconds;
    QString phase;
    double rssMb;
};

double rssMb()
{
    return residentKiB() / 1024.0;
}

// Takes the list by value because sorting reorders it; the caller's samples stay in time order. An
// even count averages the two middle values, so 4, 1, 3, 2 gives 2.5.
double median(QList<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return n % 2 ? v.at(n / 2) : (v.at(n / 2 - 1) + v.at(n / 2)) / 2;
}

// Drives the window through a fixed cycle of steps and keeps the tallies main judges the run by.
// Everything happens on the GUI thread: the steps wait in nested event loops, and main's sampling
// timer fires inside those waits and appends to samples. A step that blocked without running
// events would therefore leave a gap in the curve.
class Soak
{
public:
    Soak(ServiceWindow &w, double durationS) : m_w(w), m_durationS(durationS) {}

    // Has to be started before run(), since elapsed(), timeUp() and startDue() all read it. main
    // starts it once the window is open, so loading time is not part of the session.
    QElapsedTimer clock;
    // Filled by main's timer callback, not by this class, in increasing time order.
    QList<Sample> samples;
    QList<PhaseMark> phases;
    // Counts tracks seen to play, not clicks: openItem adds one for the tile and one more when the
    // next button brings another track.
    int trackStarts = 0;
    int cycles = 0;
    int failures = 0;
    bool aborted = false;
    // Successful runs per step name; failed ones only add to failures.
    QHash<QString, int> done;

    double elapsed() const { return clock.elapsed() / 1000.0; }
    bool timeUp() const { return elapsed() >= m_durationS; }

    // Repeats the six steps until time is up. Steps reached after that return at once, yet the
    // cycle still counts, so the last cycle may be partial.
    void run()
    {
        while (!timeUp()) {
            const int failedBefore = failures;
            step(QStringLiteral("latest"), [this] { return latestTab(); });
            step(QStringLiteral("categories"), [this] { return categories(); });
            step(QStringLiteral("trending"), [this] { return listingTab(4, QStringLiteral("MediaScreen")); });
            step(QStringLiteral("playlists"), [this] { return playlistsTab(); });
            step(QStringLiteral("search"), [this] { return search(); });
            step(QStringLiteral("home"), [this] { return home(); });
            ++cycles;
            // A whole cycle that failed means the window is not where the script thinks.
            if (failures - failedBefore >= 6) {
                // The 6 in the test is the number of steps above, so this is reached only when
                // each of them ran and failed. Adding or removing a step means changing that
                // number too.
                aborted = true;
                break;
            }
        }
    }

private:
    ServiceWindow &m_w;
    double m_durationS;
    int m_turn = 0;
    QString m_query;

    // Runs one step and books the result. Time is checked only before the body, so a step begun
    // just before the end runs to completion and the session can last longer than m_durationS.
    void step(const QString &phase, const std::function<bool()> &body)
    {
        if (timeUp())
            return;
        phases.append({elapsed(), phase, rssMb()});
        if (body()) {
            ++done[phase];
        } else {
            ++failures;
            std::fprintf(stderr, "%.0f s: step %s failed on %s\n", elapsed(), qPrintable(phase),
                         qPrintable(m_w.pageName()));
            // Each step expects to begin on HomePage, so a failure part way through is unwound
            // here; otherwise the following steps would fail as well.
            recover();
        }
        QTest::qWait(1200); // a user's pause between steps
    }

    // Items of that name on the current page that are visible and inside the window.
    QList<QQuickItem *> onScreen(const QString &name) const
    {
        QList<QQuickItem *> out;
        const QRectF view(0, 0, m_w.window->width(), m_w.window->height());
        for (QQuickItem *i : QuickTree::descendants(m_w.page())) {
            if (i->objectName() != name || !i->isVisible() || i->width() <= 0)
                continue;
            // The centre decides, since that is the point click() presses. At a window height of
            // 780 the centre must lie no lower than y = 610, so a tile half hidden under the
            // bottom bars is not offered.
            const QPointF c = i->mapToScene(QPointF(i->width() / 2, i->height() / 2));
            if (view.adjusted(0, 0, 0, -170).contains(c)) // above the tab bar and mini player
                out.append(i);
        }
        return out;
    }

    // Gives nullptr when nothing of that name passes onScreen's test, even if such an item exists
    // further down the page.
    QQuickItem *first(const QString &name) const
    {
        const QList<QQuickItem *> all = onScreen(name);
        return all.isEmpty() ? nullptr : all.first();
    }

    // Layouts (rows, list delegates) settle when a frame is prepared; a user clicks
    // what the last frame drew, so positions are read after one.
    void waitForFrame()
    {
        // The spy is connected before the update is requested, so the swap cannot slip by unseen.
        // The result is dropped: after 2 s without a frame the caller goes on with the positions
        // it has.
        QSignalSpy swapped(m_w.window, &QQuickWindow::frameSwapped);
        m_w.window->update();
        (void)swapped.wait(2000);
    }

    // The position is worked out after the wait, because the item may move while events run. For
    // the same reason the item has to survive that wait.
    void click(QQuickItem *item)
    {
        waitForFrame();
        const QPointF p = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_w.window, Qt::LeftButton, Qt::NoModifier, p.toPoint());
    }

    // The name alone is not enough: the window must also report itself settled, so that the next
    // click or key does not land in the middle of a page change.
    bool waitPage(const QString &name, int ms = 15000)
    {
        return QTest::qWaitFor([&] { return m_w.pageName() == name && m_w.settled(); }, ms);
    }

    // Waits for an item that could be clicked, by onScreen's rule, and not merely for one that
    // exists.
    bool waitFor(const QString &name, int ms = 15000)
    {
        return QTest::qWaitFor([&] { return first(name) != nullptr; }, ms);
    }

    bool tab(int index, const QString &screen)
    {
        if (m_w.pageName() != u"HomePage")
            return false;
        // Looked up in the whole page tree and not through first(), because onScreen leaves out
        // the bottom 170 pixels where the tab bar is.
        QQuickItem *t = QuickTree::find(m_w.page(), QStringLiteral("tab_%1").arg(index));
        if (!t)
            return false;
        click(t);
        // Success means the tab's screen exists in the tree; its content may still be loading, so
        // callers that need tiles wait for them separately.
        return QTest::qWaitFor([&] { return QuickTree::find(m_w.page(), screen) != nullptr; }, 10000);
    }

    // Goes back towards the bottom page of the stack, in at most five rounds so that a stuck page
    // cannot hang the run. Escape is tried first; if the player page is still there, its back
    // button is clicked.
    void recover()
    {
        for (int i = 0; i < 5 && m_w.depth() > 1; ++i) {
            QTest::keyClick(m_w.window, Qt::Key_Escape);
            (void)QTest::qWaitFor([&] { return m_w.settled(); }, 3000);
            if (m_w.depth() > 1 && m_w.pageName() == u"PlayPage") {
                if (QQuickItem *back = first(QStringLiteral("backButton")))
                    click(back);
                (void)QTest::qWaitFor([&] { return m_w.settled(); }, 3000);
            }
        }
        QTest::qWait(500);
    }

    // Spread the starts over the run, so the player's state is exercised to the end.
    bool startDue() const
    {
        // Start number n (from 0) is due at n slots of 85% of the run divided by 20. For 1800 s a
        // slot is 76.5 s, so with 2 starts done the next is due at 153 s and the last at 1453.5 s.
        // The remaining 15% leaves room to catch up. A visit that counts two starts pushes the
        // next one two slots away.
        return trackStarts < kTrackStarts && elapsed() >= trackStarts * (m_durationS * 0.85 / kTrackStarts);
    }

    // Opens one of the tiles on screen. A track plays a few seconds, the next one
    // is started from the transport, then it is paused and the player closed.
    bool openItem(const QString &returnTo)
    {
        const QList<QQuickItem *> tiles = onScreen(QStringLiteral("ItemTile"));
        if (tiles.isEmpty())
            return false;
        // m_turn grows with each pick and is shared with categories(), so successive visits take
        // different tiles. The empty check above keeps the modulus from being zero.
        click(tiles.at(m_turn++ % tiles.size()));
        // returnTo must name the page the tile is on, since leaving that page is what shows that
        // the click worked.
        if (!QTest::qWaitFor([&] { return m_w.pageName() != returnTo && m_w.settled(); }, 10000))
            return false;
        if (m_w.pageName() != u"PlayPage") {
            // Another kind of item (a video): look at it, then leave.
            QTest::qWait(3000);
            // No track start is counted on this path, so startDue() stays true and a later step
            // tries again.
            QTest::keyClick(m_w.window, Qt::Key_Escape);
            return waitPage(returnTo);
        }
        AudioPlayerModel *player = m_w.registry->get<AudioPlayerModel>();
        // Position past half a second is required as well, so a player that says it is playing but
        // has not advanced does not count.
        const auto playing = [&] { return player->isPlaying() && !player->isLoading() && player->positionSeconds() > 0.5; };
        if (!QTest::qWaitFor(playing, 20000))
            return false;
        ++trackStarts;
        QTest::qWait(4000);
        // Skips the next button once the target is reached: when the tile's own track was the
        // 20th, no further one is started.
        if (trackStarts < kTrackStarts) {
            // -1 stands for no current track, so whichever track with another id comes up next
            // counts as a change.
            const qint64 was = player->currentMedia() ? player->currentMedia()->id : -1;
            if (QQuickItem *next = first(QStringLiteral("nextButton"))) {
                click(next);
                const bool changed = QTest::qWaitFor(
                    [&] { return player->currentMedia() && player->currentMedia()->id != was && playing(); }, 20000);
                // A next button that brings no new track in 20 s does not fail the step; the start
                // is just not counted.
                if (changed) {
                    ++trackStarts;
                    QTest::qWait(4000);
                }
            }
        }
        if (QQuickItem *pause = first(QStringLiteral("playPauseButton"))) {
            click(pause);
            (void)QTest::qWaitFor([&] { return !player->isPlaying(); }, 5000);
        }
        // Unlike the next and pause buttons, this one is required: without it the script cannot
        // return to the page its caller goes on with.
        QQuickItem *back = first(QStringLiteral("backButton"));
        if (!back)
            return false;
        click(back);
        return waitPage(returnTo);
    }

    // Opens a tab and succeeds only once an item tile is on screen. The scrolling is extra: a page
    // without a listingList still passes.
    bool listingTab(int index, const QString &screen)
    {
        if (!tab(index, screen) || !waitFor(QStringLiteral("ItemTile")))
            return false;
        // Scroll down and back as a reader would.
        if (QQuickItem *list = first(QStringLiteral("listingList"))) {
            const QPoint p = list->mapToScene(QPointF(list->width() / 2, list->height() / 2)).toPoint();
            // Three wheel notches down and three up add up to zero, so the list is sent back to
            // where it began before a caller picks a tile.
            for (int dy : {-120, -120, -120, 120, 120, 120}) {
                QWheelEvent e(p, m_w.window->mapToGlobal(p), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
                QGuiApplication::sendEvent(m_w.window, &e);
                QTest::qWait(120);
            }
            QTest::qWait(800);
        }
        return true;
    }

    // The first visit that finds tiles also fixes the search word for the whole run. A visit with
    // no start due is a success by itself; otherwise openItem decides.
    bool latestTab()
    {
        if (!listingTab(1, QStringLiteral("AudioScreen")))
            return false;
        if (m_query.isEmpty())
            m_query = queryFromTiles();
        return !startDue() || openItem(QStringLiteral("HomePage"));
    }

    bool categories()
    {
        if (!tab(3, QStringLiteral("CategoriesScreen")) || !waitFor(QStringLiteral("CategoryTile")))
            return false;
        // Not empty: waitFor has just seen a tile and no events ran since, so the modulus below is
        // not zero.
        const QList<QQuickItem *> tiles = onScreen(QStringLiteral("CategoryTile"));
        click(tiles.at(m_turn++ % tiles.size()));
        if (!waitPage(QStringLiteral("CategoriesMediaScreen")) || !waitFor(QStringLiteral("ItemTile")))
            return false;
        QTest::qWait(1000);
        // A sub-category, when the category has some.
        const QList<QQuickItem *> subs = onScreen(QStringLiteral("subCategoryName"));
        if (subs.size() > 1) {
            // Picks from index 1 upwards and never the first entry. With 4 entries and m_turn at 5
            // this is 1 + 5 % 3 = 3; the size check above keeps the divisor at 1 or more.
            click(subs.at(1 + m_turn % (subs.size() - 1)));
            QTest::qWait(1500);
        }
        // The sub-category may hold no items. Then the start is left for a later step and this one
        // still succeeds.
        if (startDue() && waitFor(QStringLiteral("ItemTile"), 5000) &&
            !openItem(QStringLiteral("CategoriesMediaScreen")))
            return false;
        QTest::keyClick(m_w.window, Qt::Key_Escape);
        return waitPage(QStringLiteral("HomePage"));
    }

    bool playlistsTab()
    {
        if (!tab(2, QStringLiteral("PlaylistsScreen")))
            return false;
        QTest::qWait(1000);
        return true;
    }

    // A word of a title the service listed, letters only, so it can be typed key by key.
    QString queryFromTiles() const
    {
        for (QQuickItem *tile : onScreen(QStringLiteral("ItemTile"))) {
            QQuickItem *title = QuickTree::find(tile, QStringLiteral("tileTitle"));
            const QStringList words = title ? title->property("text").toString().split(u' ') : QStringList();
            for (const QString &word : words) {
                // Lower-cased first, then accepted only with four or more letters from a to z.
                // From "The River 2024", "the" is too short and "river" is taken; a word with an
                // accented letter is passed over.
                const QString w = word.toLower();
                if (w.size() >= 4 && std::all_of(w.cbegin(), w.cend(), [](QChar c) { return c >= u'a' && c <= u'z'; }))
                    return w;
            }
        }
        return QStringLiteral("amor");
    }

    bool search()
    {
        if (m_w.pageName() != u"HomePage")
            return false;
        QTest::keyClick(m_w.window, Qt::Key_F, Qt::ControlModifier);
        if (!waitPage(QStringLiteral("SearchScreen")))
            return false;
        QQuickItem *field = first(QStringLiteral("searchField"));
        // Key events go to the window, which hands them to the focused item, so typing before the
        // field has focus would lose letters.
        if (!field || !QTest::qWaitFor([&] { return field->hasActiveFocus(); }, 5000))
            return false;
        // m_query is still empty if no latest step has reached its tiles yet.
        const QString query = m_query.isEmpty() ? QStringLiteral("amor") : m_query;
        for (QChar c : query) {
            QTest::keyClick(m_w.window, c.toLatin1());
            QTest::qWait(80);
        }
        QTest::keyClick(m_w.window, Qt::Key_Return);
        // An empty result is an answer too; only silence for 15 s fails the step.
        const bool answered = QTest::qWaitFor(
            [&] { return first(QStringLiteral("ItemTile")) || first(QStringLiteral("notFoundState")); }, 15000);
        if (!answered)
            return false;
        QTest::qWait(1000);
        if (startDue() && first(QStringLiteral("ItemTile")) && !openItem(QStringLiteral("SearchScreen")))
            return false;
        QTest::keyClick(m_w.window, Qt::Key_Escape);
        return waitPage(QStringLiteral("HomePage"));
    }

    bool home()
    {
        return tab(0, QStringLiteral("DashboardScreen")) &&
               QTest::qWaitFor([&] { return QuickTree::find(m_w.page(), QStringLiteral("categoriesStrip")); }, 10000);
    }
};

// The curve, the first-minute level and the goal line, drawn here rather than by a plotting library.
bool drawCurve(const QList<Sample> &samples, double baseline, const QString &path, double durationS)
{
    const int W = 1000, H = 560;
    const QRect plot(80, 50, W - 110, H - 120);
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // The range starts from the baseline and the goal, so both level lines fit even when the
    // samples lie close together. It also keeps hi above lo, which y() divides by.
    double lo = baseline, hi = baseline + kGoalMb;
    for (const Sample &s : samples) {
        lo = std::min(lo, s.rssMb);
        hi = std::max(hi, s.rssMb);
    }
    // Pads by 8% or at least 2 MB, then rounds outwards to multiples of 5. With a range of 98 to
    // 110 the pad is 2, and 96 to 112 becomes an axis from 95 to 115.
    const double pad = std::max(2.0, (hi - lo) * 0.08);
    lo = std::floor((lo - pad) / 5) * 5;
    hi = std::ceil((hi + pad) / 5) * 5;
    // The closing sample lands a moment after the last whole minute: no empty minute for it.
    const double lastS = std::max(durationS, samples.isEmpty() ? 0 : samples.last().seconds);
    // Forgives 0.05 minutes, which is 3 s. A last sample at 1801.5 s is 30.025 minutes and still
    // gives 30, while one at 1804 s gives 31. At least one minute is shown, so x() never divides
    // by zero.
    const double spanMin = std::max(1.0, std::ceil(lastS / 60 - 0.05));
    const auto x = [&](double seconds) { return plot.left() + plot.width() * (seconds / 60 / spanMin); };
    // Turned upside down because pixel rows grow downwards while memory grows upwards.
    const auto y = [&](double mb) { return plot.bottom() - plot.height() * ((mb - lo) / (hi - lo)); };

    QFont font = p.font();
    font.setPixelSize(13);
    p.setFont(font);
    const double mbStep = (hi - lo) > 60 ? 10 : 5;
    for (double mb = lo; mb <= hi + 0.01; mb += mbStep) {
        p.setPen(QColor(225, 225, 225));
        p.drawLine(QPointF(plot.left(), y(mb)), QPointF(plot.right(), y(mb)));
        p.setPen(Qt::black);
        p.drawText(QRectF(0, y(mb) - 9, plot.left() - 8, 18), Qt::AlignRight | Qt::AlignVCenter, QString::number(mb, 'f', 0));
    }
    // Keeps the minute labels apart: a 30-minute run is marked every 5 minutes, a 10-minute run
    // every 2 and a 5-minute run every minute.
    const int minStep = spanMin > 20 ? 5 : (spanMin > 6 ? 2 : 1);
    for (int m = 0; m <= spanMin; m += minStep) {
        p.setPen(QColor(225, 225, 225));
        p.drawLine(QPointF(x(m * 60), plot.top()), QPointF(x(m * 60), plot.bottom()));
        p.setPen(Qt::black);
        p.drawText(QRectF(x(m * 60) - 30, plot.bottom() + 6, 60, 18), Qt::AlignHCenter | Qt::AlignTop, QString::number(m));
    }
    p.setPen(QPen(Qt::black, 1.5));
    p.drawRect(plot);
    p.drawText(QRectF(plot.left(), plot.bottom() + 28, plot.width(), 20), Qt::AlignHCenter, QStringLiteral("time (minutes)"));
    // The turned axis title needs its own coordinate system; without the restore below, all later
    // drawing would be shifted and rotated as well.
    p.save();
    p.translate(22, plot.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-150, -10, 300, 20), Qt::AlignCenter, QStringLiteral("resident memory (MB)"));
    p.restore();

    const auto level = [&](double mb, const QColor &c, const QString &label) {
        p.setPen(QPen(c, 1.5, Qt::DashLine));
        p.drawLine(QPointF(plot.left(), y(mb)), QPointF(plot.right(), y(mb)));
        p.drawText(QRectF(plot.left() + 6, y(mb) - 20, plot.width() - 12, 18), Qt::AlignRight | Qt::AlignBottom, label);
    };
    level(baseline, QColor(30, 140, 60), QStringLiteral("first-minute median %1 MB").arg(baseline, 0, 'f', 1));
    level(baseline + kGoalMb, QColor(200, 40, 40), QStringLiteral("+10 MB (goal) %1 MB").arg(baseline + kGoalMb, 0, 'f', 1));

    QPainterPath curve;
    for (qsizetype i = 0; i < samples.size(); ++i) {
        const QPointF pt(x(samples.at(i).seconds), y(samples.at(i).rssMb));
        if (i == 0)
            curve.moveTo(pt);
        else
            curve.lineTo(pt);
    }
    p.setPen(QPen(QColor(20, 80, 200), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    p.setBrush(QColor(20, 80, 200));
    for (const Sample &s : samples)
        p.drawEllipse(QPointF(x(s.seconds), y(s.rssMb)), 2.2, 2.2);

    font.setPixelSize(16);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    const double growth = samples.isEmpty() ? 0 : samples.last().rssMb - baseline;
    p.drawText(QRectF(plot.left(), 12, plot.width(), 26), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Soak: resident memory every 10 s (Xvfb + xcb), growth %1 MB")
                   .arg(growth, 0, 'f', 1));
    // Painting is finished before the image is saved.
    p.end();
    return image.save(path);
}

} // namespace

int main(int argc, char **argv)
{
    App::prepareProcess(); // as the program does
    QGuiApplication app(argc, argv);
    App::settleHeapLater();
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption serverOpt(QStringLiteral("server"), QStringLiteral("tonvela-server URL"), QStringLiteral("url"));
    const QCommandLineOption durationOpt(QStringLiteral("duration"), QStringLiteral("seconds to run (1800)"),
                                         QStringLiteral("seconds"), QStringLiteral("1800"));
    const QCommandLineOption outOpt(QStringLiteral("out"), QStringLiteral("output folder (.)"), QStringLiteral("dir"),
                                    QStringLiteral("."));
    parser.addOptions({serverOpt, durationOpt, outOpt});
    parser.process(app);
    // Text that is not a number becomes 0 and is turned away by the check below, as is a duration
    // under 60 s, which would not fill the first minute the baseline is taken from.
    const double durationS = parser.value(durationOpt).toDouble();
    if (!parser.isSet(serverOpt) || durationS < 60) {
        std::fprintf(stderr, "usage: bench_soak --server URL [--duration SECONDS (>= 60)] [--out DIR]\n");
        return 2;
    }
    const QDir out(parser.value(outOpt));
    QDir().mkpath(out.path());

    // Outlives the window, as in the program.
    std::shared_ptr<QOpenGLContext> sharedGl;
    HeapTrim heapTrim;
    // Declared after sharedGl because locals are destroyed in reverse order: the window goes first
    // and the shared context after it.
    ServiceWindow w(QUrl(parser.value(serverOpt)));
    if (!w.load([&w](QQmlEngine &e) { ImageCacheFactory::install(e, w.imageCache); }))
        return 2;
    sharedGl = App::shareGlContexts(w.window);
    w.window->resize(1100, 780);
    if (!QTest::qWaitFor([&] { return w.pageName() == u"HomePage"; }, 20000)) {
        std::fprintf(stderr, "the main window did not open\n");
        return 2;
    }

    Soak soak(w, durationS);
    soak.clock.start();
    QTimer sampler;
    // Shared by the timer, the opening reading and the closing one, so all samples are taken and
    // printed the same way.
    const auto sample = [&] {
        soak.samples.append({soak.elapsed(), rssMb()});
        std::printf("%6.0f s  %7.1f MB\n", soak.samples.last().seconds, soak.samples.last().rssMb);
        std::fflush(stdout);
    };
    QObject::connect(&sampler, &QTimer::timeout, sample);
    // Taken at once, before the first tick, so the first minute holds at least one sample and the
    // baseline is never the median of an empty list.
    sample();
    sampler.start(10000);
    soak.run();
    // The last sample at the end of the run, wherever the 10 s tick fell.
    if (!soak.aborted)
        (void)QTest::qWaitFor([&] { return soak.elapsed() >= durationS; },
                              int(std::max(0.0, durationS - soak.elapsed()) * 1000) + 100);
    // Stopped before the closing sample, so that one stays last in the list; both the growth below
    // and the one in the picture's title are read from the last entry.
    sampler.stop();
    sample();

    QList<double> firstMinute;
    double maxMb = 0;
    for (const Sample &s : soak.samples) {
        if (s.seconds <= 60)
            firstMinute << s.rssMb;
        maxMb = std::max(maxMb, s.rssMb);
    }
    // A median, so a single spike or the low opening reading shifts the baseline little. At one
    // sample every 10 s it rests on about six or seven values.
    const double baseline = median(firstMinute);
    const double end = soak.samples.last().rssMb;
    // Negative when memory fell during the run, which also meets the goal.
    const double growth = end - baseline;

    QFile csv(out.filePath(QStringLiteral("soak-rss.csv")));
    if (csv.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QTextStream t(&csv);
        t << "seconds,rss_mb\n";
        for (const Sample &s : soak.samples)
            t << QString::number(s.seconds, 'f', 1) << ',' << QString::number(s.rssMb, 'f', 2) << '\n';
    }
    QFile phaseCsv(out.filePath(QStringLiteral("soak-phases.csv")));
    if (phaseCsv.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QTextStream t(&phaseCsv);
        t << "seconds,phase,rss_mb\n";
        for (const PhaseMark &m : soak.phases)
            t << QString::number(m.seconds, 'f', 1) << ',' << m.phase << ',' << QString::number(m.rssMb, 'f', 2) << '\n';
    }
    const QString png = out.filePath(QStringLiteral("soak-memory.png"));
    // The result is kept because a picture that could not be saved makes the exit status 2,
    // whatever the growth was.
    const bool drawn = drawCurve(soak.samples, baseline, png, durationS);

    std::printf("\nduration %.0f s, %d cycles, %d track starts, %d failed steps\n", soak.elapsed(), soak.cycles,
                soak.trackStarts, soak.failures);
    std::printf("steps done:");
    for (auto it = soak.done.cbegin(); it != soak.done.cend(); ++it)
        std::printf(" %s=%d", qPrintable(it.key()), it.value());
    std::printf("\nfirst-minute median %.1f MB (%lld samples), end %.1f MB, max %.1f MB\n", baseline,
                qint64(firstMinute.size()), end, maxMb);
    std::printf("growth %+.1f MB (goal <= %.0f MB: %s)\n", growth, kGoalMb, growth <= kGoalMb ? "met" : "NOT met");
    std::printf("%s %s\n", drawn ? "saved" : "FAILED", qPrintable(png));

    // A run whose script stopped early, or never played, measured something else.
    if (!drawn || soak.elapsed() < durationS || soak.cycles < 2 || soak.trackStarts < kTrackStarts ||
        soak.failures > soak.cycles) {
        // Failures may equal the number of cycles but not exceed it: 10 cycles tolerate 10 failed
        // steps out of about 60, and the 11th spoils the run. This is decided before the growth,
        // so a broken session is never reported as 0 or 1.
        std::fprintf(stderr, "the scripted session did not run as planned\n");
        return 2;
    }
    return growth <= kGoalMb ? 0 : 1;
}
