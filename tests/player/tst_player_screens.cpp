// The player page and the mini player in the program's window, over a
// scripted output: what they show, chips, seek bar, queue, settings dialog,
// colour picker, keyboard, and closing when the audio stops.
#include "player/AudioPlayerModel.h"
#include "player/Rehearsal.h"
#include "support/FakeAudioOutput.h"
#include "player/ShareFile.h"
#include "library/SQLiteDbProvider.h"
#include "shell/AppShell.h"
#include "shell/DeploymentSettings.h"
#include "shell/ModelRegistry.h"
#include "shell/Preferences.h"
#include "shell/DialogAlerts.h"
#include "shell/QuickToasts.h"
#include "shell/StackNavigator.h"
#include "support/FakeApiClient.h"
#include "support/ProgramWindow.h"

#include <QClipboard>
#include <QCoroTask>
#include <QGuiApplication>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

QString urlOf(qint64 id, const QString &label)
{
    return QStringLiteral("http://127.0.0.1:9/media/%1/%2.mp3").arg(id).arg(label);
}

Media track(qint64 id, bool twoKeys)
{
    Media m;
    m.id = id;
    m.http = true;
    m.title = QStringLiteral("Faixa %1").arg(id);
    m.category = QStringLiteral("Sertanejo");
    m.mediaType = QStringLiteral("audio");
    m.streamUrl = urlOf(id, QStringLiteral("0"));
    m.chord = QStringLiteral("[00:00.00]C\n[00:05.00]G\n[00:09.00]Am");
    m.lyrics = QStringLiteral("[00:00.00]um\n[00:05.00]dois\n[00:09.00]tres");
    if (twoKeys) {
        m.stream_url_plus_two = urlOf(id, QStringLiteral("+2"));
        m.chord_plus_two = QStringLiteral("[00:00.00]D\n[00:05.00]A\n[00:09.00]Bm");
        m.lyrics_plus_two = m.lyrics;
    }
    return m;
}

struct Window : ProgramWindow
{
    FakeApiClient api;
    FakeAudioOutput *out = nullptr;
    // Whether the output made on the first play offers local key shift and tempo.
    bool transforms = false;

    Window()
    {
        prefs.setBool(PrefKeys::userSeenOnboardingPage, true);
        api.setAnswer(QStringLiteral("getmediatotallikesandcomments"),
                      {{QStringLiteral("total_comments"), 2}, {QStringLiteral("total_likes"), 7},
                       {QStringLiteral("isLiked"), false}});
        api.setAnswer(QStringLiteral("discover"), {});
        api.setRawAnswer(QStringLiteral("update_media_total_views"), "ok", "text/html");
        start(&api, [this](QObject *parent) {
            out = new FakeAudioOutput(parent);
            out->transforms = transforms;
            return out;
        });
    }
    ~Window() override { close(); }
    bool load()
    {
        if (!ProgramWindow::load())
            return false;
        window->resize(900, 760);
        return true;
    }
    AudioPlayerModel &player() { return *registry->get<AudioPlayerModel>(); }
    QList<QQuickItem *> items() const { return QuickTree::descendants(window->contentItem()); }
    // A visible item of that name anywhere in the window, popups included.
    QQuickItem *find(const QString &name) const
    {
        for (QQuickItem *i : items()) {
            if (i->objectName() == name && i->isVisible())
                return i;
        }
        return nullptr;
    }
    void click(QQuickItem *item) { QuickTree::click(window, item); }
    void key(Qt::Key k)
    {
        QTest::keyClick(window, k);
    }
    bool openPlayer()
    {
        navigator.push(QStringLiteral("/playerpage"));
        return QTest::qWaitFor([this] { return pageName() == u"PlayPage" && settled(); }, 5000);
    }
};

} // namespace

class TestPlayerScreens : public QObject
{
    Q_OBJECT

    std::unique_ptr<Window> w;

    void openWith(const QList<Media> &queue, int index, bool transforms = false)
    {
        w = std::make_unique<Window>();
        w->transforms = transforms;
        QVERIFY(w->load());
        QTRY_COMPARE(w->pageName(), QStringLiteral("HomePage"));
        w->player().preparePlaylist(queue, queue.at(index));
        QVERIFY(w->openPlayer());
    }

private Q_SLOTS:
    void cleanup() { w.reset(); }

    void pageShowsTheItemAndItsKeys()
    {
        openWith({track(1, true), track(2, false)}, 0);
        QQuickItem *title = w->find(QStringLiteral("titleMarquee"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Faixa 1"));
        QVERIFY(w->find(QStringLiteral("chipRow")));
        QVERIFY(w->find(QStringLiteral("chip_0")));
        QVERIFY(w->find(QStringLiteral("lyricsReader")));
        // The page counts a view of the item it opened with.
        QTRY_COMPARE(w->api.count(QStringLiteral("update_media_total_views")), 1);

        w->click(w->find(QStringLiteral("chip_+2")));
        QCOMPARE(w->out->played.last().toString(), urlOf(1, QStringLiteral("+2")));
        QCOMPARE(w->prefs.getString(QStringLiteral("1")), QStringLiteral("+2"));

        // The next item has a single key: no chip row.
        w->click(w->find(QStringLiteral("nextButton")));
        QTRY_COMPARE(title->property("text").toString(), QStringLiteral("Faixa 2"));
        QVERIFY(!w->find(QStringLiteral("chipRow")));
        // ... and the counters follow the item the skip started.
        QTRY_COMPARE(w->api.count(QStringLiteral("update_media_total_views")), 2);
        QCOMPARE(w->api.lastParams(QStringLiteral("update_media_total_views")).value(QStringLiteral("media")).toInteger(),
                 2);
    }

    void seekBarAndLabels()
    {
        openWith({track(1, false)}, 0);
        QQuickItem *bar = w->find(QStringLiteral("seekBar"));
        QVERIFY(bar);
        // 65 s and no duration yet: the slider shows the end, the duration reads 00:00.
        w->out->sendPosition(65000);
        QCOMPARE(bar->property("value").toDouble(), 1.0);
        QCOMPARE(w->find(QStringLiteral("positionLabel"))->property("text").toString(), QStringLiteral("1:05"));
        QCOMPARE(w->find(QStringLiteral("durationLabel"))->property("text").toString(), QStringLiteral("00:00"));
        w->out->sendDuration(750400);
        QCOMPARE(w->find(QStringLiteral("durationLabel"))->property("text").toString(), QStringLiteral("12:30"));
        QCOMPARE(bar->property("value").toDouble(), 65.0 / 750);

        // The lyrics view runs at the position plus the offset. Its clock moves on
        // between position reports, so a slow machine may read a few ms more.
        QQuickItem *reader = w->find(QStringLiteral("lyricsReader"));
        const auto lyricsAhead = [reader](qint64 expected) {
            const qint64 ahead = reader->property("position").toLongLong() - expected;
            return ahead >= 0 && ahead < 100;
        };
        QVERIFY(lyricsAhead(65000));
        w->player().additemsecs();
        QVERIFY2(lyricsAhead(67000), qPrintable(reader->property("position").toString()));

        // A click on the bar seeks there.
        const QPointF p = bar->mapToScene(QPointF(bar->width() / 2, bar->height() / 2));
        QTest::mouseClick(w->window, Qt::LeftButton, Qt::NoModifier, p.toPoint());
        QVERIFY(!w->out->seeks.isEmpty());
        QVERIFY(qAbs(w->out->seeks.last() - 375) < 40);
    }

    void queueInsteadOfLyrics()
    {
        openWith({track(1, true)}, 0);
        const int plays = int(w->out->played.size());
        // A queue of one: the skip buttons do nothing.
        w->click(w->find(QStringLiteral("nextButton")));
        w->click(w->find(QStringLiteral("previousButton")));
        QCOMPARE(w->out->played.size(), plays);

        w->click(w->find(QStringLiteral("queueButton")));
        QVERIFY(w->player().showList());
        QTRY_VERIFY(w->find(QStringLiteral("songList")));
        QVERIFY(!w->find(QStringLiteral("timeRow")));
        QVERIFY(!w->find(QStringLiteral("lyricsReader")));
        QVERIFY(w->find(QStringLiteral("chipRow")));
        QVERIFY(w->find(QStringLiteral("actionBar")));
        QVERIFY(w->find(QStringLiteral("queueRow0")));
        QVERIFY(!w->find(QStringLiteral("queueRow1")));
        w->click(w->find(QStringLiteral("queueButton")));
        QTRY_VERIFY(w->find(QStringLiteral("timeRow")));
    }

    void queueRowStartsItsItem()
    {
        openWith({track(1, false), track(2, false), track(3, false)}, 0);
        QTRY_COMPARE(w->api.count(QStringLiteral("update_media_total_views")), 1);
        w->click(w->find(QStringLiteral("queueButton")));
        QTRY_VERIFY(w->find(QStringLiteral("queueRow2")));
        w->click(w->find(QStringLiteral("queueRow2")));
        QCOMPARE(w->player().currentMedia()->id, 3);
        QCOMPARE(w->out->played.last().toString(), urlOf(3, QStringLiteral("0")));
        QTRY_COMPARE(w->api.count(QStringLiteral("update_media_total_views")), 2);
        QCOMPARE(w->api.lastParams(QStringLiteral("update_media_total_views")).value(QStringLiteral("media")).toInteger(),
                 3);
    }

    void keyboard()
    {
        openWith({track(1, false), track(2, false), track(3, false)}, 1);
        w->out->sendDuration(100000);
        w->out->sendPosition(20000);
        const int pauses = w->out->pauses;
        w->key(Qt::Key_Space);
        QCOMPARE(w->out->pauses, pauses + 1);
        QVERIFY(!w->player().isPlaying());
        w->key(Qt::Key_Space);
        QCOMPARE(w->out->resumes, 1);
        w->key(Qt::Key_Right);
        QCOMPARE(w->out->seeks.last(), 25);
        w->key(Qt::Key_Left);
        QCOMPARE(w->out->seeks.last(), 20);
        w->key(Qt::Key_PageDown);
        QCOMPARE(w->player().currentMedia()->id, 3);
        w->key(Qt::Key_PageUp);
        QCOMPARE(w->player().currentMedia()->id, 2);

        // Back on the main window the mini player takes the keys.
        w->click(w->find(QStringLiteral("backButton")));
        QTRY_VERIFY(w->pageName() == u"HomePage" && w->settled());
        QVERIFY(w->player().hasCurrentMedia()); // closing the page leaves the audio
        w->key(Qt::Key_PageDown);
        QCOMPARE(w->player().currentMedia()->id, 3);
    }

    void settingsDialog()
    {
        openWith({track(1, false)}, 0);
        w->click(w->find(QStringLiteral("settingsButton")));
        QTRY_VERIFY(w->find(QStringLiteral("fontLarger")));
        QObject *dialog = w->window->findChild<QObject *>(QStringLiteral("lyricsSettings"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(w->find(QStringLiteral("fontValue"))->property("text").toString(), QStringLiteral("18.0"));
        w->click(w->find(QStringLiteral("fontLarger")));
        QCOMPARE(w->player().lyricsFont(), 19.0);
        QCOMPARE(w->find(QStringLiteral("fontValue"))->property("text").toString(), QStringLiteral("19.0"));
        w->click(w->find(QStringLiteral("align2")));
        QCOMPARE(w->player().lyricsAlignment(), 2);
        w->click(w->find(QStringLiteral("offsetLater")));
        QCOMPARE(w->find(QStringLiteral("offsetValue"))->property("text").toString(), QStringLiteral("-2"));
        // Keys belong to the dialog while it is open.
        const int calls = w->out->pauses + w->out->resumes;
        w->key(Qt::Key_Space);
        QCOMPARE(w->out->pauses + w->out->resumes, calls);
        w->click(w->find(QStringLiteral("settingsOk")));
        QTRY_VERIFY(!w->find(QStringLiteral("fontLarger")));
    }

    void colourPicker()
    {
        openWith({track(1, false)}, 0);
        w->click(w->find(QStringLiteral("chordsColourSwatch")));
        QTRY_VERIFY(w->find(QStringLiteral("okButton")));
        QTRY_VERIFY(w->find(QStringLiteral("swatch_#2196f3")));
        w->click(w->find(QStringLiteral("swatch_#2196f3")));
        w->click(w->find(QStringLiteral("okButton")));
        QTRY_COMPARE(w->player().chordsColor(), QColor(0x21, 0x96, 0xF3));
        QTRY_VERIFY(!w->find(QStringLiteral("okButton")));

        // "Cancel" hands back the colour it started with.
        w->click(w->find(QStringLiteral("lyricsColourSwatch")));
        QTRY_VERIFY(w->find(QStringLiteral("cancelButton")));
        const int calls = w->out->pauses + w->out->resumes;
        w->key(Qt::Key_Space); // the page's keys wait while the picker is open
        QCOMPARE(w->out->pauses + w->out->resumes, calls);
        w->click(w->find(QStringLiteral("cancelButton")));
        QTRY_VERIFY(!w->find(QStringLiteral("cancelButton")));
        QCOMPARE(w->player().lyricsColor().rgba(), 0xFFF44336u);
        QCOMPARE(w->prefs.getString(PrefKeys::lyricsColors), QString::number(0xFFF44336u));
    }

    void stoppingClosesThePage()
    {
        openWith({track(1, false)}, 0);
        QQuickItem *page = w->page();
        QCoro::waitFor(w->player()._stopBackgroundAudio());
        // While it closes, the page shows only that it is cleaning up.
        QQuickItem *cleaning = nullptr;
        for (QQuickItem *i : page->findChildren<QQuickItem *>()) {
            if (i->objectName() == u"cleaningUp")
                cleaning = i;
        }
        QVERIFY(cleaning && cleaning->isVisible());
        QVERIFY(!page->findChild<QQuickItem *>(QStringLiteral("playerBody"))->isVisible());
        QTRY_COMPARE(w->pageName(), QStringLiteral("HomePage"));
        QTRY_VERIFY(!w->find(QStringLiteral("MiniPlayer")));
    }

    void miniPlayer()
    {
        w = std::make_unique<Window>();
        QVERIFY(w->load());
        QTRY_COMPARE(w->pageName(), QStringLiteral("HomePage"));
        QVERIFY(!w->find(QStringLiteral("MiniPlayer")));
        const Media m = track(5, false);
        w->player().preparePlaylist({m}, m);
        QTRY_VERIFY(w->find(QStringLiteral("MiniPlayer")));
        QTRY_COMPARE(w->find(QStringLiteral("MiniPlayer"))->height(), 65.0);
        // No cover: the audio-track glyph.
        QVERIFY(w->find(QStringLiteral("audiotrackGlyph")));
        QCOMPARE(w->find(QStringLiteral("miniTitle"))->property("text").toString(), QStringLiteral("Faixa 5"));
        w->out->sendDuration(30000);
        const int pauses = w->out->pauses;
        w->click(w->find(QStringLiteral("miniPlayPause")));
        QCOMPARE(w->out->pauses, pauses + 1);
        w->click(w->find(QStringLiteral("miniTitle")));
        QTRY_VERIFY(w->pageName() == u"PlayPage" && w->settled());
    }

    // The rehearsal row and its keys: every key with marks on shifted ones, tempo,
    // A-B loop, count-in and the shortcuts sheet, by pointer and by keyboard.
    void rehearsalControlsAndShortcuts()
    {
        openWith({track(11, true)}, 0, true);
        Rehearsal *r = w->player().rehearsal();
        w->out->sendDuration(100000);
        w->out->sendPosition(10000);

        // Thirteen keys; only those the catalogue lacks carry the mark.
        for (int s = -6; s <= 6; ++s) {
            const QString label = s == 0 ? QStringLiteral("0") : (s > 0 ? QStringLiteral("+") : QString()) + QString::number(s);
            QQuickItem *chip = w->find(QStringLiteral("chip_") + label);
            QVERIFY2(chip, qPrintable(label));
            QQuickItem *mark = nullptr;
            for (QQuickItem *i : QuickTree::descendants(chip)) {
                if (i->objectName() == u"shiftMark")
                    mark = i;
            }
            QVERIFY(mark);
            QCOMPARE(mark->isVisible(), s != 0 && s != 2);
        }

        // "+" goes up a key: +1 is the studio 0 or +2 shifted by one semitone.
        w->key(Qt::Key_Plus);
        QCOMPARE(w->player().currentSemitones(), 1);
        QCOMPARE(qAbs(w->out->semitones.last()), 1);
        w->key(Qt::Key_Minus);
        QCOMPARE(w->player().currentSemitones(), 0);
        QCOMPARE(w->out->semitones.last(), 0);

        // Tempo: "]" and the button up, "[" down; the label follows; the lower limit holds.
        w->key(Qt::Key_BracketRight);
        QCOMPARE(r->tempo(), 105);
        w->click(w->find(QStringLiteral("tempoUp")));
        QCOMPARE(r->tempo(), 110);
        QCOMPARE(w->out->tempos.last(), 1.10);
        QCOMPARE(w->find(QStringLiteral("tempoValue"))->property("text").toString(), QStringLiteral("110%"));
        for (int i = 0; i < 15; ++i)
            w->key(Qt::Key_BracketLeft);
        QCOMPARE(r->tempo(), 50);
        QVERIFY(!w->find(QStringLiteral("tempoDown"))->isEnabled());

        // Loop: "A" at 10 s, B by the button at 14 s; "L" clears it.
        w->key(Qt::Key_A);
        w->out->sendPosition(14000);
        w->click(w->find(QStringLiteral("loopB")));
        QVERIFY(r->looping());
        // A is marked on the precise clock, which runs on from the last report.
        QVERIFY(w->out->loops.last().first >= 10000 && w->out->loops.last().first < 10500);
        QVERIFY(w->out->loops.last().second >= 14000 && w->out->loops.last().second < 14500);
        w->key(Qt::Key_L);
        QVERIFY(!r->looping());
        QVERIFY(w->out->loops.last().second <= w->out->loops.last().first);
        // B before A is refused.
        w->key(Qt::Key_A);
        w->out->sendPosition(9000);
        w->key(Qt::Key_B);
        QVERIFY(!r->looping());

        // "C" counts in (one bar at least) before playing.
        w->key(Qt::Key_C);
        QVERIFY(r->countingIn());
        QVERIFY(!w->out->clicks.isEmpty());
        QVERIFY(w->out->clicks.last().first >= 4);
        w->key(Qt::Key_Space); // pressing play again cancels the count-in
        QVERIFY(!r->countingIn());

        // "?" opens the shortcuts sheet; the page's keys wait while it is open.
        w->key(Qt::Key_Question);
        QTRY_VERIFY(w->find(QStringLiteral("shortcutsOk")));
        const int tempo = r->tempo();
        w->key(Qt::Key_BracketRight);
        QCOMPARE(r->tempo(), tempo);
        w->click(w->find(QStringLiteral("shortcutsOk")));
        QTRY_VERIFY(!w->find(QStringLiteral("shortcutsOk")));
        w->key(Qt::Key_BracketRight);
        QCOMPARE(r->tempo(), tempo + 5);
    }

    // Tab walks the keys from the lowest to the highest, on the first track
    // and on the next one, whose keys replace the row's.
    void keysInTabOrder()
    {
        using namespace Qt::StringLiterals;
        const QStringList keys{u"-6"_s, u"-5"_s, u"-4"_s, u"-3"_s, u"-2"_s, u"-1"_s, u"0"_s,
                               u"+1"_s, u"+2"_s, u"+3"_s, u"+4"_s, u"+5"_s, u"+6"_s};
        openWith({track(11, true), track(12, true)}, 0, true);
        for (int round = 0; round < 2; ++round) {
            if (round == 1) {
                w->player().skipNextItem();
                QTRY_COMPARE(w->player().currentMedia()->id, 12);
            }
            QStringList order;
            for (int i = 0; i < 80 && order.size() < keys.size(); ++i) {
                w->key(Qt::Key_Tab);
                QQuickItem *focused = w->window->activeFocusItem();
                const QString name = focused ? focused->objectName() : QString();
                if (name.startsWith(u"chip_"))
                    order.append(name.mid(5));
                else if (!order.isEmpty())
                    break;
            }
            QCOMPARE(order, keys);
        }
    }

    // In a narrow window the row scrolls to the key being played.
    void keyPlayedStaysInView()
    {
        openWith({track(11, true)}, 0, true);
        w->window->resize(380, 760);
        // Whether the chip shown as played is that key and wholly inside its row.
        const auto playedInView = [this](const QString &label) {
            for (QQuickItem *chip : w->items()) {
                if (!chip->objectName().startsWith(u"chip_") || !chip->isVisible()
                    || !chip->property("modelData").toMap().value(QStringLiteral("selected")).toBool())
                    continue;
                QQuickItem *row = chip->parentItem();
                while (row && !row->inherits("QQuickFlickable"))
                    row = row->parentItem();
                const QRectF r = chip->mapRectToItem(row, QRectF(0, 0, chip->width(), chip->height()));
                return chip->objectName() == u"chip_" + label && row && row->width() < 400 && r.left() >= 0
                    && r.right() <= row->width();
            }
            return false;
        };
        for (int index : {12, 0, 9, 12}) {
            const QString label = w->player().pitchChips().at(index).label;
            w->player().tapChip(index);
            QTRY_VERIFY2(playedInView(label), qPrintable(label));
        }
    }

    // Without local transforms (the fallback output) the tempo is not offered.
    void rehearsalWithoutTransforms()
    {
        openWith({track(12, true)}, 0, false);
        QVERIFY(!w->player().rehearsal()->canTransform());
        QVERIFY(!w->find(QStringLiteral("tempoUp"))->isEnabled());
        QVERIFY(!w->find(QStringLiteral("tempoDown"))->isEnabled());
        w->key(Qt::Key_BracketRight);
        QVERIFY(w->out->tempos.isEmpty());
        QCOMPARE(w->player().rehearsal()->tempo(), 100);
        QCOMPARE(w->find(QStringLiteral("tempoValue"))->property("text").toString(), QStringLiteral("100%"));
        // Only the studio keys.
        QVERIFY(w->find(QStringLiteral("chip_+2")));
        QVERIFY(!w->find(QStringLiteral("chip_+1")));
    }

    // Sharing shows the item's text in the window's share sheet; "Copiar" puts it on the clipboard.
    void shareSheet()
    {
        w = std::make_unique<Window>();
        w->settings.store = QUrl(QStringLiteral("https://loja.example/tonvela"));
        QVERIFY(w->load());
        QTRY_COMPARE(w->pageName(), QStringLiteral("HomePage"));
        QVERIFY(!w->find(QStringLiteral("shareText")));
        auto *share = w->engine->singletonInstance<ShareFile *>(qmlTypeId("Tonvela", 1, 0, "ShareFile"));
        QVERIFY(share);
        const Media m = track(5, false);
        share->shareFile(m);
        QTRY_VERIFY(w->find(QStringLiteral("shareText")));
        const QString expected = ShareFile::textFor(m, w->settings.store);
        QVERIFY(expected.contains(QStringLiteral("https://loja.example/tonvela")));
        QCOMPARE(w->find(QStringLiteral("shareText"))->property("text").toString(), expected);
        QGuiApplication::clipboard()->clear();
        w->click(w->find(QStringLiteral("copyButton")));
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        // Its close button speaks the window's language, and closes it.
        const QList<QQuickItem *> items = w->items();
        const auto close = std::find_if(items.begin(), items.end(), [](QQuickItem *i) {
            return i->isVisible() && i->inherits("QQuickAbstractButton") && i->property("text").toString() == u"Fechar";
        });
        QVERIFY(close != items.end());
        w->click(*close);
        QTRY_VERIFY(!w->find(QStringLiteral("shareText")));
        // Shared again, the same sheet shows the new item.
        const Media other = track(6, false);
        share->shareFile(other);
        QTRY_VERIFY(w->find(QStringLiteral("shareText")));
        QCOMPARE(w->find(QStringLiteral("shareText"))->property("text").toString(),
                 ShareFile::textFor(other, w->settings.store));
    }
};

QTEST_MAIN(TestPlayerScreens)
#include "tst_player_screens.moc"
