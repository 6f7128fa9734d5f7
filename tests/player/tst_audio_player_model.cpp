// The audio engine over a scripted output: queue, skips, auto-play, repeat,
// position channels, remembered keys, lyrics settings and the cover colour.
#include "player/AudioPlayerModel.h"
#include "player/CoverColor.h"
#include "support/FakeAudioOutput.h"
#include "shell/AppTheme.h"
#include "shell/MyColors.h"
#include "shell/Preferences.h"
#include "support/FakePorts.h"
#include "support/NotifySpies.h"
#include "support/TestRegistry.h"

#include <QCoroTask>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Checks AudioPlayerModel without sound: the fake output records what it is asked to play, seek,
// pause and resume, and the tests send it duration, position and state events by hand. A typical
// test builds items with track() or queueOf(), opens them with preparePlaylist(), sends a duration
// to end the loading state, then acts and compares. Source addresses carry the item id and the key
// label, so one string tells which item and which key was opened. Rig holds the model, the output
// and temporary preferences, and its restart() stands for a new run over the same preferences.
QString urlOf(qint64 id, const QString &label)
{
    return QStringLiteral("http://127.0.0.1:9/media/%1/%2.mp3").arg(id).arg(label);
}

// Chord sheet and lyrics of one key: the key's label shows in the first chord.
QString chordsOf(const QString &label)
{
    // Label "+2" gives the first chord "C+2", which is how rememberedKey() tells the chord sheets
    // of two keys apart.
    return QStringLiteral("[00:00.00]C") + label + QStringLiteral("\n[00:05.00]G\n[00:09.00]Am");
}
// Uses the same three time stamps as the chord sheet, so the two pair line for line. The text is
// the same for every item and key, so moving between such items leaves the lyrics unchanged.
QString lyricsText()
{
    return QStringLiteral("[00:00.00]um\n[00:05.00]dois\n[00:09.00]tres");
}

// A catalogue item offering the given keys ("0" is always the main source).
Media track(qint64 id, const QStringList &labels = {QStringLiteral("0")})
{
    Media m;
    m.id = id;
    m.http = true;
    m.title = QStringLiteral("Faixa %1").arg(id);
    m.mediaType = QStringLiteral("audio");
    for (const PitchKey &key : PitchKeys::table()) {
        // A key that is not listed keeps its fields empty, which is what makes the item not offer
        // it.
        if (!labels.contains(key.label))
            continue;
        // The table entries hold pointers to Media members, so one loop fills the right fields for
        // each key: "0" fills streamUrl, "+2" fills stream_url_plus_two.
        m.*key.source = urlOf(id, key.label);
        m.*key.lyrics = lyricsText();
        m.*key.chord = chordsOf(key.label);
    }
    return m;
}

// Ids count up from 100, so queueOf(3) holds 100, 101 and 102. Calling it again gives items with
// the same ids and sources, which is why tests can pass queueOf(1).at(0) beside queueOf(1).
QList<Media> queueOf(int n)
{
    QList<Media> q;
    for (int i = 0; i < n; ++i)
        q << track(100 + i);
    return q;
}

// Keeps the model's order, so an index found in this list is the index tapChip() expects.
QStringList chipLabels(const AudioPlayerModel &m)
{
    QStringList out;
    for (const PitchChip &c : m.pitchChips())
        out << c.label;
    return out;
}

// Reads the chips through the property system, as a QML binding would, because the selection is a
// field of the maps found there. Gives an empty string when no chip is selected.
QString selectedChip(const AudioPlayerModel &m)
{
    for (const QVariant &v : m.property("pitchChips").toList()) {
        const QVariantMap chip = v.toMap();
        if (chip.value(QStringLiteral("selected")).toBool())
            return chip.value(QStringLiteral("label")).toString();
    }
    return {};
}

// A model over a fake output and preferences of its own; restart() builds a new
// model over the same preferences, as a new run of the program would.
struct Rig
{
    QTemporaryDir dir;
    TestRegistry t{{.database = false, .tempPreferences = true}};
    // Taken once and still used after restart(), so the preferences object has to outlive the
    // model and the output.
    Preferences *prefs = &t.preferences();
    FakeToasts &toasts = t.toasts;
    // A reference to the registry's pointer, not a copy: after restart() it follows to the new
    // output, where a copied pointer would still name the old one.
    FakeAudioOutput *&out = t.output;
    // The registry owns it; a new run makes another.
    QPointer<AudioPlayerModel> model = t.registry().get<AudioPlayerModel>();

    // Replaces the model, so a reference to the old one taken earlier in a test must not be used
    // afterwards; tests go through rig.model from here on.
    void restart()
    {
        t.restart();
        model = t.registry().get<AudioPlayerModel>();
    }
    // Gives an empty string when nothing has been played, so a comparison fails cleanly instead of
    // reading from an empty list.
    QString lastPlayed() const { return out->played.isEmpty() ? QString() : out->played.last().toString(); }
};

// The spot covers 400 of the 2400 pixels, so the main colour holds the majority with 2000. The
// painter is ended before saving because the image must not be written while it is still being
// painted on.
QString writePicture(const QTemporaryDir &dir, const QString &name, QRgb main, QRgb spot)
{
    QImage image(60, 40, QImage::Format_ARGB32);
    image.fill(main);
    QPainter p(&image);
    p.fillRect(0, 0, 20, 20, QColor::fromRgba(spot));
    p.end();
    const QString path = dir.filePath(name);
    image.save(path);
    return path;
}

// What the tests below do to a playing item, by name.
const QHash<QString, std::function<void(Rig &)>> &operations()
{
    // The names are the same strings that the rows of eachPropertyAnnouncesOnlyItsOwnChange_data()
    // carry. Each entry receives the Rig, so it acts on the item that the test has already opened.
    static const QHash<QString, std::function<void(Rig &)>> table = {
        {QStringLiteral("position"), [](Rig &r) { r.out->sendPosition(31000); }},
        {QStringLiteral("lyrics offset"), [](Rig &r) { r.model->additemsecs(); }},
        {QStringLiteral("pause"), [](Rig &r) { r.model->onPressed(); }},
        {QStringLiteral("paused by output"), [](Rig &r) { r.out->sendState(AudioOutput::State::Paused); }},
        {QStringLiteral("playing by output"), [](Rig &r) { r.out->sendState(AudioOutput::State::Playing); }},
        {QStringLiteral("same duration"), [](Rig &r) { r.out->sendDuration(200000); }},
        {QStringLiteral("repeat"), [](Rig &r) { r.model->changeRepeat(); }},
        {QStringLiteral("show list"), [](Rig &r) { r.model->setShowList(true); }},
        {QStringLiteral("hide hidden list"), [](Rig &r) { r.model->setShowList(false); }},
        {QStringLiteral("lyrics colour"), [](Rig &r) { r.model->setLyricsColors(0xFF2196F3); }},
        {QStringLiteral("same lyrics colour"),
         [](Rig &r) { r.model->setLyricsColors(AudioPlayerModel::defaultLyricsColor); }},
        {QStringLiteral("chords colour"), [](Rig &r) { r.model->pickChordsColor(QColor(0x4C, 0xAF, 0x50)); }},
        {QStringLiteral("larger font"), [](Rig &r) { r.model->increaseLyricsFont(); }},
        {QStringLiteral("alignment"), [](Rig &r) { r.model->setLyricsAlignment(2); }},
        {QStringLiteral("skip"), [](Rig &r) { r.model->skipNextItem(); }},
        {QStringLiteral("other key"), [](Rig &r) { r.model->tapChip(1); }},
        {QStringLiteral("stop"), [](Rig &r) { r.model->_stopBackgroundAudio(); }},
        {QStringLiteral("cover colour"),
         [](Rig &r) {
             // Waits for the colour inside the operation, so the notification has arrived by the
             // time the test reads its spies.
             const QString cover = writePicture(r.dir, QStringLiteral("cover.png"), 0xFF1565C0, 0xFFFF0000);
             QCoro::waitFor(r.model->extractDominantImageColor(cover));
         }},
    };
    return table;
}

} // namespace

// QTest runs all functions on one object of this class, so it has no fields; whatever a test
// changes lives in its own Rig.
class TestAudioPlayerModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The preferences start out empty here, so these are the built-in defaults: font 18, centred
    // lyrics, and one opaque colour each for lyrics and chords.
    void initialState()
    {
        Rig rig;
        AudioPlayerModel &m = *rig.model;
        QVERIFY(!m.hasCurrentMedia());
        QCOMPARE(m.dominantColor(), MyColors::primary());
        QCOMPARE(m.isPlaying(), false);
        QCOMPARE(m.isLoading(), false);
        QCOMPARE(m.icon(), AudioPlayerModel::Play);
        QCOMPARE(m.lyricsFont(), 18.0);
        QCOMPARE(m.lyricsColor().rgba(), 0xFFF44336u);
        QCOMPARE(m.chordsColor().rgba(), 0xFFFFEB3Bu);
        QCOMPARE(m.lyricsAlignment(), 1);
        // The download folder exists as soon as the model does, so files can be written there
        // before anything is played.
        QVERIFY(QDir(m.localFolder()).exists());
        QCOMPARE(QDir(m.localFolder()).absolutePath(),
                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/tonvela"));
        // Nothing is played, so the output has not been asked for anything.
        QVERIFY(rig.out->played.isEmpty());
    }

    // Follows one item through its states: loading with the spinner, playing once a duration
    // arrives, paused by the output, then resumed and paused by the button.
    void startingAnItem()
    {
        Rig rig;
        AudioPlayerModel &m = *rig.model;
        QSignalSpy progress(&m, &AudioPlayerModel::audioProgress);
        const QList<Media> q = queueOf(3);
        m.preparePlaylist(q, q.at(1));
        QCOMPARE(m.playlist(), q);
        QCOMPARE(m.currentMedia()->id, q.at(1).id);
        QCOMPARE(m.currentMediaPosition(), 1);
        QCOMPARE(rig.lastPlayed(), urlOf(101, QStringLiteral("0")));
        QVERIFY(m.isLoading());
        QCOMPARE(m.icon(), AudioPlayerModel::Spinner);
        // Opening an item sends position 0 once, before any event from the output.
        QCOMPARE(progress.size(), 1);
        QCOMPARE(progress.at(0).at(0).toDouble(), 0.0);
        // The lyrics model pairs the chord sheet and the lyrics line for line.
        QCOMPARE(m.lyricModel().count(), 3);
        QCOMPARE(*m.lyricModel().line(1).extText, QStringLiteral("dois"));

        // The first duration is what ends loading and makes the item count as playing. 185400 ms
        // reads as 185.0 in whole seconds, while the millisecond value keeps the remainder.
        rig.out->sendDuration(185400);
        QVERIFY(!m.isLoading());
        QVERIFY(m.isPlaying());
        QCOMPARE(m.icon(), AudioPlayerModel::Pause);
        QCOMPARE(m.durationSeconds(), 185.0);
        QCOMPARE(m.curSongDurationMs(), 185400);

        // A pause that comes from the output must also turn the icon, so the next press resumes
        // instead of pausing a second time.
        rig.out->sendState(AudioOutput::State::Paused);
        QCOMPARE(m.icon(), AudioPlayerModel::Play);
        m.onPressed();
        QCOMPARE(rig.out->resumes, 1);
        QVERIFY(m.isPlaying());
        // Compared as a difference, so pauses made earlier while opening the item do not matter.
        const int pauses = rig.out->pauses;
        m.onPressed();
        QCOMPARE(rig.out->pauses, pauses + 1);
        QVERIFY(!m.isPlaying());
    }

    void skips_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("start"); // -1: an item that is not in the queue
        QTest::addColumn<bool>("next");
        QTest::addColumn<int>("expected"); // -1: nothing starts

        QTest::newRow("next in the middle") << 3 << 1 << true << 2;
        QTest::newRow("next on the last wraps to the first") << 3 << 2 << true << 0;
        QTest::newRow("previous on the first wraps to the last") << 3 << 0 << false << 2;
        QTest::newRow("previous in the middle") << 3 << 1 << false << 0;
        QTest::newRow("next with one item") << 1 << 0 << true << -1;
        QTest::newRow("previous with one item") << 1 << 0 << false << -1;
        QTest::newRow("next with an empty queue") << 0 << -1 << true << -1;
        QTest::newRow("previous with an empty queue") << 0 << -1 << false << -1;
        // An unknown item is treated as standing at position 0, so the next one is 1; the wrapping
        // rows go from 2 to 0 and from 0 to 2.
        QTest::newRow("item not in the queue counts as position 0") << 3 << -1 << true << 1;
    }

    void skips()
    {
        QFETCH(int, size);
        QFETCH(int, start);
        QFETCH(bool, next);
        QFETCH(int, expected);
        Rig rig;
        AudioPlayerModel &m = *rig.model;
        const QList<Media> q = queueOf(size);
        // Id 999 lies outside the 100 to 102 that a queue of three holds, so the item is current
        // without being in the queue.
        const Media first = start < 0 ? track(999) : q.at(start);
        m.preparePlaylist(q, first);
        QCOMPARE(m.currentMediaPosition(), qMax(0, start));
        const int plays = int(rig.out->played.size());

        // The skip returns the item it started inside a QVariant; an invalid one means that
        // nothing was started.
        const QVariant reported = next ? m.skipNextItem() : m.skipPreviousItem();
        // With nowhere to go the item is not reopened either: no further play request is made and
        // the current item stays.
        if (expected < 0) {
            QVERIFY(!reported.isValid());
            QCOMPARE(rig.out->played.size(), plays);
            QCOMPARE(m.currentMedia()->id, first.id);
            return;
        }
        QCOMPARE(reported.value<Media>().id, q.at(expected).id);
        QCOMPARE(rig.out->played.size(), plays + 1);
        QCOMPARE(rig.lastPlayed(), q.at(expected).streamUrl);
        QCOMPARE(m.currentMedia()->id, q.at(expected).id);
        QCOMPARE(m.currentMediaPosition(), expected);
    }

    void autoPlay_data()
    {
        QTest::addColumn<QString>("stored"); // "" absent
        QTest::addColumn<bool>("pausesOnOpen");
        QTest::newRow("absent plays") << QString() << false;
        QTest::newRow("on plays") << QStringLiteral("true") << false;
        QTest::newRow("off pauses") << QStringLiteral("false") << true;
    }

    // With auto-play off an item pauses on its first duration event only, for
    // every way an item starts (a tile, a skip, a key chip).
    void autoPlay()
    {
        QFETCH(QString, stored);
        QFETCH(bool, pausesOnOpen);
        Rig rig;
        // An empty column leaves the preference unset, to check the default. It is written after
        // the model was built and without a restart, so the model has to read it when an item
        // opens.
        if (!stored.isEmpty())
            rig.prefs->setBool(PrefKeys::autoPlayMedia, stored == u"true");
        AudioPlayerModel &m = *rig.model;
        const QList<Media> q = {track(1, {QStringLiteral("0"), QStringLiteral("+1")}), track(2)};

        // Returns how many pauses a single duration event caused. Events are processed before
        // counting, so a pause that was queued rather than made at once is included.
        auto durationPauses = [&](qint64 duration) {
            const int before = rig.out->pauses;
            rig.out->sendDuration(duration);
            QCoreApplication::processEvents();
            return rig.out->pauses - before;
        };

        m.preparePlaylist(q, q.at(0));
        QCOMPARE(durationPauses(30000), pausesOnOpen ? 1 : 0);
        QCOMPARE(m.isPlaying(), !pausesOnOpen);
        QCOMPARE(m.icon(), pausesOnOpen ? AudioPlayerModel::Play : AudioPlayerModel::Pause);
        // A later duration event of the same item (a refined length) pauses nothing.
        QCOMPARE(durationPauses(30100), 0);

        // The other key is another source, so its first duration counts as an opening again and
        // auto-play applies anew.
        m.tapChip(1);
        QCOMPARE(durationPauses(30000), pausesOnOpen ? 1 : 0);

        // The same holds for a skip; an invalid result would mean that no item started and the
        // count below would say nothing.
        QVERIFY(m.skipNextItem().isValid());
        QCOMPARE(durationPauses(20000), pausesOnOpen ? 1 : 0);
        QCOMPARE(m.durationHandled(), true);
    }

    void endOfItem_data()
    {
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("expected"); // "" nothing new plays
        // The item is played in "+2" before it ends, so repeating must open the "+2" source again,
        // not the main one.
        QTest::newRow("repeat restarts in the remembered key") << true << 2 << urlOf(100, QStringLiteral("+2"));
        QTest::newRow("repeat with one item") << true << 1 << urlOf(100, QStringLiteral("+2"));
        QTest::newRow("next item") << false << 2 << urlOf(101, QStringLiteral("0"));
        QTest::newRow("one item simply ends") << false << 1 << QString();
    }

    void endOfItem()
    {
        QFETCH(bool, repeat);
        QFETCH(int, size);
        QFETCH(QString, expected);
        Rig rig;
        AudioPlayerModel &m = *rig.model;
        QList<Media> q = {track(100, {QStringLiteral("0"), QStringLiteral("+2")})};
        if (size > 1)
            q << track(101);
        m.preparePlaylist(q, q.at(0));
        // The chip is looked up by its label, so the test does not depend on where the table
        // places "+2".
        m.tapChip(chipLabels(m).indexOf(QStringLiteral("+2")));
        if (repeat)
            m.changeRepeat();
        rig.out->sendDuration(60000);
        rig.out->sendPosition(59000);
        const int plays = int(rig.out->played.size());
        // Created only after the position has reached 59 s, so the single value expected below can
        // come from the new start alone.
        QSignalSpy progress(&m, &AudioPlayerModel::audioProgress);

        rig.out->sendState(AudioOutput::State::Completed);
        // With one item and repeat off there is no next one, and the end must not reopen the same
        // source.
        if (expected.isEmpty()) {
            QCOMPARE(rig.out->played.size(), plays);
            return;
        }
        QCOMPARE(rig.out->played.size(), plays + 1);
        QCOMPARE(rig.lastPlayed(), expected);
        // Every start opens the source from 0.
        QCOMPARE(progress.size(), 1);
        QCOMPARE(progress.at(0).at(0).toDouble(), 0.0);
        if (repeat) {
            QCOMPARE(m.currentMedia()->id, 100);
            QCOMPARE(selectedChip(m), QStringLiteral("+2"));
        }
    }

    // Restarts after switching on and again after switching off, because both values have to be
    // written; a model that stored only "on" would fail the last check.
    void repeatModeIsStored()
    {
        Rig rig;
        QVERIFY(!rig.model->isRepeatMode());
        rig.model->changeRepeat();
        QVERIFY(rig.model->isRepeatMode());
        rig.restart();
        QVERIFY(rig.model->isRepeatMode());
        rig.model->changeRepeat();
        rig.restart();
        QVERIFY(!rig.model->isRepeatMode());
    }

    // The output is asked for the whole second 83, while listeners get 83.7 at once, so a slider
    // does not jump back under the user's hand.
    void seekTo()
    {
        Rig rig;
        AudioPlayerModel &m = *rig.model;
        m.preparePlaylist(queueOf(1), queueOf(1).at(0));
        QSignalSpy progress(&m, &AudioPlayerModel::audioProgress);
        m.seekTo(83.7);
        QCOMPARE(rig.out->seeks, QList<qint64>{83});
        QCOMPARE(progress.size(), 1);
        QCOMPARE(progress.at(0).at(0).toDouble(), 83.7);
        QCOMPARE(m.positionSeconds(), 83.7);
        // The output then reports the whole second it reached.
        rig.out->sendPosition(83020);
        QCOMPARE(progress.size(), 2);
        QCOMPARE(progress.at(1).at(0).toDouble(), 83.0);
    }

    void keyboardSeeksStayInsideTheItem_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("by");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("forward") << 10.0 << 5.0 << qint64(15);
        QTest::newRow("back") << 10.0 << -5.0 << qint64(5);
        QTest::newRow("back past the start") << 3.0 << -5.0 << qint64(0);
        QTest::newRow("forward past the end") << 58.0 << 5.0 << qint64(60);
    }

    void keyboardSeeksStayInsideTheItem()
    {
        QFETCH(double, from);
        QFETCH(double, by);
        QFETCH(qint64, expected);
        Rig rig;
        AudioPlayerModel &m = *rig.model;
        m.preparePlaylist(queueOf(1), queueOf(1).at(0));
        // The duration is needed for the upper limit: from 58, five seconds more would be 63 and
        // is held at 60, while 3 minus 5 is held at 0.
        rig.out->sendDuration(60000);
        rig.out->sendPosition(qint64(from * 1000));
        m.seekBy(by);
        QCOMPARE(rig.out->seeks.last(), expected);
    }

    void positionText_data()
    {
        // The text is "position-duration" in milliseconds and the part before the dash is read:
        // "65000-185000" gives 65000. An empty or unreadable position gives 0 rather than an
        // error.
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("ms");
        QTest::newRow("position and duration") << QStringLiteral("65000-185000") << qint64(65000);
        QTest::newRow("zeros") << QStringLiteral("0-0") << qint64(0);
        QTest::newRow("empty") << QString() << qint64(0);
        QTest::newRow("no duration part") << QStringLiteral("1200") << qint64(1200);
        QTest::newRow("unreadable") << QStringLiteral("abc-100") << qint64(0);
    }

    void positionText()
    {
        QFETCH(QString, text);
        QFETCH(qint64, ms);
        QCOMPARE(AudioPlayerModel::positionFromText(text), ms);
    }

    // The position is cut to whole seconds but stays in milliseconds in the text, so 1500 is sent
    // as 1000 and 65400 as 65000; the duration beside it keeps its full value.
    void positionChannels()
    {
        Rig rig;
        AudioPlayerModel &m = *rig.model;
        m.preparePlaylist(queueOf(1), queueOf(1).at(0));
        QSignalSpy texts(&m, &AudioPlayerModel::positionTextChanged);
        // Before the first duration event the duration counts as zero.
        rig.out->sendPosition(1500);
        QCOMPARE(texts.last().at(0).toString(), QStringLiteral("1000-0"));
        rig.out->sendDuration(185400);
        rig.out->sendPosition(65400);
        QCOMPARE(texts.last().at(0).toString(), QStringLiteral("65000-185400"));
        QCOMPARE(m.positionSeconds(), 65.0);
        QCOMPARE(m.lyricsPosition(), 65000);
    }

    // Position events reach only the two channels: 1,000 of them notify the
    // model's listeners not once.
    void positionEventsDoNotNotify()
    {
        Rig rig;
        AudioPlayerModel &m = *rig.model;
        m.preparePlaylist(queueOf(1), queueOf(1).at(0));
        rig.out->sendDuration(200000);
        // The spies start after the opening and the first duration, which do notify, so they count
        // only what the position events cause.
        QSignalSpy changed(&m, &AudioPlayerModel::changed);
        QSignalSpy progress(&m, &AudioPlayerModel::audioProgress);
        QSignalSpy texts(&m, &AudioPlayerModel::positionTextChanged);
        // Steps of 97 ms end at 97000 and are much shorter than a second, so no whole second is
        // skipped and the counts below are exact.
        for (int i = 1; i <= 1000; ++i)
            rig.out->sendPosition(i * 97);
        QCOMPARE(changed.size(), 0);
        // Reduced to whole seconds: 97 s of events give a value per second (the
        // seconds channel already said 0 when the item opened).
        QCOMPARE(progress.size(), 97);
        QCOMPARE(texts.size(), 98);
        QCOMPARE(progress.last().at(0).toDouble(), 97.0);
        QCOMPARE(texts.last().at(0).toString(), QStringLiteral("97000-200000"));
    }

    // The queue list is announced when the queue changes, not on every start,
    // skip or pause; the current item's id follows the item.
    // Each property announces itself only when its own value moves, so a
    // binding on one is not re-evaluated for another; changed() follows any
    // change but the position.
    void eachPropertyAnnouncesOnlyItsOwnChange_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("notified");
        // Splits a line of names at the spaces. The names have to be in alphabetical order,
        // because the test compares the whole list with what the spies return.
        const auto names = [](const char *list) { return QString::fromLatin1(list).split(QLatin1Char(' ')); };
        QTest::newRow("position") << QStringLiteral("position") << names("lyricsPosition positionSeconds");
        // Moving the offset shifts where the lyrics stand, while the audio position stays, so
        // positionSeconds is absent.
        QTest::newRow("lyrics offset") << QStringLiteral("lyrics offset") << names("lyricsOffset lyricsPosition");
        QTest::newRow("pause") << QStringLiteral("pause") << names("icon isPlaying");
        QTest::newRow("paused by output") << QStringLiteral("paused by output") << names("icon isPlaying");
        // The item is already playing by the time the operation runs, so the repeated state moves
        // nothing.
        QTest::newRow("playing by output") << QStringLiteral("playing by output") << QStringList();
        QTest::newRow("same duration") << QStringLiteral("same duration") << QStringList();
        QTest::newRow("repeat") << QStringLiteral("repeat") << names("isRepeatMode");
        QTest::newRow("show list") << QStringLiteral("show list") << names("showList");
        QTest::newRow("hide hidden list") << QStringLiteral("hide hidden list") << QStringList();
        // The lyrics style object is built from the colours, font and alignment, so each of these
        // settings announces lyricUi beside its own property.
        QTest::newRow("lyrics colour") << QStringLiteral("lyrics colour") << names("lyricUi lyricsColor");
        QTest::newRow("same lyrics colour") << QStringLiteral("same lyrics colour") << QStringList();
        QTest::newRow("chords colour") << QStringLiteral("chords colour") << names("chordsColor lyricUi");
        QTest::newRow("larger font") << QStringLiteral("larger font") << names("lyricUi lyricsFont");
        QTest::newRow("alignment") << QStringLiteral("alignment") << names("lyricUi lyricsAlignment");
        // The next item has the same lyrics and chord sheet; its key chips are
        // cleared and rebuilt on the way, so they announce.
        QTest::newRow("skip") << QStringLiteral("skip")
                              << names("currentMedia currentMediaId currentMediaPosition currentStreamLink icon "
                                       "isLoading isPlaying lyricModel lyricsPosition pitchChips positionSeconds");
        // The same item in another key: its own chord sheet, the other chip selected; it
        // opens where the song was, so the lyrics position stays.
        QTest::newRow("other key") << QStringLiteral("other key")
                                   << names("currentChord currentStreamLink icon isLoading isPlaying lyricModel "
                                            "pitchChips positionSeconds");
        QTest::newRow("stop") << QStringLiteral("stop") << names("currentMedia currentMediaId hasCurrentMedia");
        QTest::newRow("cover colour") << QStringLiteral("cover colour") << names("dominantColor");
    }

    void eachPropertyAnnouncesOnlyItsOwnChange()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, notified);
        // Two items with two keys each give every operation something to act on: the skip has a
        // next item and "other key" has a chip at index 1.
        Rig rig;
        AudioPlayerModel &m = *rig.model;
        const QStringList keys = {QStringLiteral("0"), QStringLiteral("+2")};
        const QList<Media> q = {track(1, keys), track(2, keys)};
        m.preparePlaylist(q, q.at(0));
        rig.out->sendDuration(200000);
        // Starts at 30 s, so the "position" operation, which sends 31000, moves by one whole
        // second and has to be announced.
        rig.out->sendPosition(30000);
        QCOMPARE(m.pitchChips().size(), 2);

        // Attached after the setup, because opening the item announces many of the same
        // properties.
        NotifySpies spies(&m);
        // A spy that did not attach would record nothing, and the rows that expect an empty list
        // would then pass for the wrong reason.
        QVERIFY(spies.valid());
        QSignalSpy changed(&m, &AudioPlayerModel::changed);
        // A misspelt row would otherwise fetch an empty function, and calling that throws.
        QVERIFY(operations().contains(operation));
        operations().value(operation)(rig);
        QCOMPARE(spies.notified(), notified);
        const QStringList positionOnly = {QStringLiteral("lyricsPosition"), QStringLiteral("positionSeconds")};
        // changed() is expected when the list names anything besides the two positions: "position"
        // gives false, "lyrics offset" gives true through lyricsOffset, and an empty list gives
        // false.
        const bool stateMoved = std::any_of(notified.begin(), notified.end(),
                                            [&](const QString &p) { return !positionOnly.contains(p); });
        QCOMPARE(!changed.isEmpty(), stateMoved);
    }

    // Opening an item, then its first duration: each announces what it moves and no more.
    void openingAnItemAnnouncesItsSteps()
    {
        Rig rig;
        AudioPlayerModel &m = *rig.model;
        NotifySpies spies(&m);
        QVERIFY(spies.valid());
        // Opens the second item, so currentMediaPosition moves to 1 and belongs in the list. The
        // items offer one key only, so pitchChips stays out of it.
        m.preparePlaylist(queueOf(2), queueOf(2).at(1));
        const QStringList opened = {QStringLiteral("currentChord"),     QStringLiteral("currentLyrics"),
                                    QStringLiteral("currentMedia"),     QStringLiteral("currentMediaId"),
                                    QStringLiteral("currentMediaPosition"), QStringLiteral("currentStreamLink"),
                                    QStringLiteral("hasCurrentMedia"), QStringLiteral("icon"),
                                    QStringLiteral("isLoading"),        QStringLiteral("lyricModel"),
                                    QStringLiteral("playlist"),         QStringLiteral("positionSeconds")};
        QCOMPARE(spies.notified(), opened);
        // Empties the record, so the next list shows only what the first duration moves.
        spies.clear();
        rig.out->sendDuration(185400);
        const QStringList started = {QStringLiteral("durationSeconds"), QStringLiteral("icon"),
                                     QStringLiteral("isLoading"), QStringLiteral("isPlaying")};
        QCOMPARE(spies.notified(), started);
    }

    void queueIsAnnouncedOnlyWhenItChanges()
    {
        Rig rig;
        AudioPlayerModel &m = *rig.model;
        // -1 stands for no current item, so a list comparing ids highlights nothing before the
        // first start.
        QCOMPARE(m.currentMediaId(), qint64(-1));
        QSignalSpy queue(&m, &AudioPlayerModel::playlistChanged);
        const QList<Media> q = queueOf(3);
        m.preparePlaylist(q, q.at(0));
        QCOMPARE(queue.size(), 1);
        QCOMPARE(m.currentMediaId(), q.at(0).id);
        rig.out->sendDuration(60000);
        // A skip and two presses of the button change the item and the playing state but not the
        // queue, so the count must stay at 1.
        m.skipNextItem();
        m.onPressed();
        m.onPressed();
        QCOMPARE(queue.size(), 1);
        QCOMPARE(m.currentMediaId(), q.at(1).id);
        // Setting a queue announces it even when the list equals the one already there, hence the
        // second signal.
        m.preparePlaylist(q, q.at(2));
        QCOMPARE(queue.size(), 2);
        QCOMPARE(m.currentMediaId(), q.at(2).id);
    }

    void rememberedKey()
    {
        Rig rig;
        const QStringList both = {QStringLiteral("0"), QStringLiteral("+2")};
        Media item = track(1234, both);
        // Nothing is remembered for this item yet, so it opens in key "0", and its two keys are
        // shown as chips.
        rig.model->preparePlaylist({item}, item);
        QCOMPARE(chipLabels(*rig.model), both);
        QCOMPARE(selectedChip(*rig.model), QStringLiteral("0"));
        QCOMPARE(rig.lastPlayed(), urlOf(1234, QStringLiteral("0")));

        // With the lyrics setting "keep the position" off, choosing "+2" at 1:30
        // restarts at 0:00 in the new key and remembers it.
        rig.model->rehearsal()->setKeepPositionOnKeySwitch(false);
        rig.out->sendDuration(180000);
        rig.out->sendPosition(90000);
        // Created before the tap, so its first value is the position at which the new key opens.
        QSignalSpy progress(rig.model.get(), &AudioPlayerModel::audioProgress);
        rig.model->tapChip(1);
        QCOMPARE(rig.lastPlayed(), urlOf(1234, QStringLiteral("+2")));
        QCOMPARE(progress.first().at(0).toDouble(), 0.0);
        // The lyrics go back to the start along with the audio; otherwise they would still stand
        // at 1:30.
        QCOMPARE(rig.model->lyricsPosition(), 0);
        QCOMPARE(rig.model->currentChord(), chordsOf(QStringLiteral("+2")));
        QCOMPARE(*rig.model->lyricModel().line(0).mainText, QStringLiteral("C+2"));
        QCOMPARE(selectedChip(*rig.model), QStringLiteral("+2"));
        // The choice is stored under the item's id as text, with the key's label as the value.
        QCOMPARE(rig.prefs->getString(QStringLiteral("1234")), QStringLiteral("+2"));

        // Next run: the item starts in "+2" at once.
        rig.restart();
        rig.model->preparePlaylist({item}, item);
        // The output is new after the restart, so a count of 1 shows that "+2" was opened
        // directly, without opening "0" first.
        QCOMPARE(rig.out->played.size(), 1);
        QCOMPARE(rig.lastPlayed(), urlOf(1234, QStringLiteral("+2")));
        QCOMPARE(selectedChip(*rig.model), QStringLiteral("+2"));

        // The "+2" variant has gone from the catalogue: key "0" plays, one key shows no chips.
        item.stream_url_plus_two.clear();
        // "+2" is still what the preferences hold, but its source is now empty, so the item falls
        // back to its main source and that key's chord sheet.
        rig.model->preparePlaylist({item}, item);
        QCOMPARE(rig.lastPlayed(), urlOf(1234, QStringLiteral("0")));
        QCOMPARE(rig.model->currentChord(), chordsOf(QStringLiteral("0")));
        QVERIFY(rig.model->pitchChips().isEmpty());
    }

    void chipsFollowTheKeyTableOrder()
    {
        Rig rig;
        // The labels are given out of order on purpose; the chips must come out as -4, -1, 0, +3.
        const Media item = track(7, {QStringLiteral("+3"), QStringLiteral("0"), QStringLiteral("-4"), QStringLiteral("-1")});
        rig.model->preparePlaylist({item}, item);
        QCOMPARE(chipLabels(*rig.model), (QStringList{QStringLiteral("-4"), QStringLiteral("-1"), QStringLiteral("0"),
                                                     QStringLiteral("+3")}));
    }

    void downloadedItemPlaysItsFileWithoutChips()
    {
        Rig rig;
        Media item = track(55, {QStringLiteral("0"), QStringLiteral("+1")});
        // Remembers "+1" while that source is filled in too, so only the item being a local file
        // can keep it from playing.
        rig.prefs->setString(QStringLiteral("55"), QStringLiteral("+1"));
        item.http = false;
        item.streamUrl = QStringLiteral("55.mp3");
        rig.model->preparePlaylist({item}, item);
        QVERIFY(rig.model->pitchChips().isEmpty());
        // The bare file name is resolved inside the model's download folder, while
        // currentStreamLink keeps the name as it stands in the item.
        QCOMPARE(rig.out->played.last(), QUrl::fromLocalFile(rig.model->localFolder() + QStringLiteral("/55.mp3")));
        QCOMPARE(rig.model->currentStreamLink(), QStringLiteral("55.mp3"));
    }

    void stopForgetsTheItem()
    {
        Rig rig;
        // The queue has a second item, so an end of stream would normally move on to it; this
        // gives the last check of the test its meaning.
        rig.model->preparePlaylist(queueOf(2), queueOf(2).at(0));
        QSignalSpy changed(rig.model.get(), &AudioPlayerModel::changed);
        const int pauses = rig.out->pauses;
        // The stop is asynchronous, so it is waited for before its effects are read.
        QCoro::waitFor(rig.model->_stopBackgroundAudio());
        QCOMPARE(rig.out->pauses, pauses + 1);
        QVERIFY(!rig.model->hasCurrentMedia());
        // The property has to give an invalid value, not an empty item, so that bindings can tell
        // that nothing is loaded.
        QVERIFY(!rig.model->property("currentMedia").isValid());
        QVERIFY(changed.size() >= 1);
        // An end-of-stream that arrives after the stop starts nothing.
        const int plays = int(rig.out->played.size());
        rig.out->sendState(AudioOutput::State::Completed);
        QCOMPARE(rig.out->played.size(), plays);
    }

    void fontSteps()
    {
        Rig rig;
        AudioPlayerModel &m = *rig.model;
        // From 18, 22 steps of one reach exactly 40, which is allowed without a message; only the
        // step after that is refused and shows the toast.
        for (int i = 0; i < 22; ++i)
            m.increaseLyricsFont();
        QCOMPARE(m.lyricsFont(), 40.0);
        QVERIFY(rig.toasts.shown.isEmpty());
        m.increaseLyricsFont();
        QCOMPARE(m.lyricsFont(), 40.0);
        QCOMPARE(rig.toasts.shown, QStringList{QStringLiteral("Fonte Máxima alcançada")});
        QCOMPARE(m.lyricUi().defaultSize(), 40.0);
        QCOMPARE(m.lyricUi().highlightfont(), 40.0);
        QCOMPARE(rig.prefs->getReal(PrefKeys::lyricFont), 40.0);

        // 10 is the lower limit: the step down leaves it there and shows the other message, and a
        // step up works again straight away.
        m.setLyricsFont(10);
        m.decreaseLyricsFont();
        QCOMPARE(m.lyricsFont(), 10.0);
        QCOMPARE(rig.toasts.shown.last(), QStringLiteral("Fonte Minima alcançada"));
        m.increaseLyricsFont();
        QCOMPARE(m.lyricsFont(), 11.0);
        rig.restart();
        QCOMPARE(rig.model->lyricsFont(), 11.0);
        // The restored size has to reach the lyrics style as well, not only the model's own
        // property.
        QCOMPARE(rig.model->lyricUi().otherMainSize(), 11.0);
    }

    void offsetLimits()
    {
        Rig rig;
        AudioPlayerModel &m = *rig.model;
        m.preparePlaylist(queueOf(1), queueOf(1).at(0));
        rig.out->sendDuration(300000);
        rig.out->sendPosition(100000);
        QSignalSpy moved(&m, &AudioPlayerModel::lyricsPositionChanged);
        // Each press adds 2, so 20 presses reach the limit of 40 and the other five change
        // nothing, which is why only 20 moves are announced.
        for (int i = 0; i < 25; ++i)
            m.additemsecs();
        QCOMPARE(m.lyricsOffset(), 40);
        QCOMPARE(moved.size(), 20);
        // A positive offset shows the lyrics ahead of the audio.
        QCOMPARE(m.lyricsPosition(), 140000);
        // Going from 40 down to -40 takes 40 presses, so five are left over to test the lower
        // limit; the lyrics then stand at 100000 minus 40000.
        for (int i = 0; i < 45; ++i)
            m.reitemsecs();
        QCOMPARE(m.lyricsOffset(), -40);
        QCOMPARE(m.lyricsPosition(), 60000);
        // The offset is not stored: a new run starts at 0.
        rig.restart();
        QCOMPARE(rig.model->lyricsOffset(), 0);
    }

    void alignment_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("left") << 0 << int(Lyric::LEFT);
        QTest::newRow("centre") << 1 << int(Lyric::CENTER);
        QTest::newRow("right") << 2 << int(Lyric::RIGHT);
        // A stored number outside 0 to 2 must not reach the view as an unknown alignment, so it
        // reads as centre.
        QTest::newRow("7 is centre") << 7 << int(Lyric::CENTER);
        QTest::newRow("-1 is centre") << -1 << int(Lyric::CENTER);
    }

    void alignment()
    {
        QFETCH(int, stored);
        QFETCH(int, expected);
        Rig rig;
        rig.prefs->setInt(PrefKeys::lyricsAlignment, stored);
        // The setting is written behind the model's back, so a new model has to be built to read
        // it.
        rig.restart();
        QCOMPARE(int(rig.model->lyricUi().lyricAlign()), expected);
        QCOMPARE(rig.model->lyricsAlignment(), expected);
    }

    void coloursAreStoredAsArgb()
    {
        Rig rig;
        QSignalSpy changed(rig.model.get(), &AudioPlayerModel::changed);
        rig.model->setLyricsColors(0xFF2196F3);
        rig.model->pickChordsColor(QColor(0x4C, 0xAF, 0x50));
        QVERIFY(changed.size() >= 2);
        // The chosen colour reaches the lyrics style at once, before any restart.
        QCOMPARE(rig.model->lyricUi().highlightColor().rgba(), 0xFF2196F3u);
        rig.restart();
        QCOMPARE(rig.model->lyricsColor().rgba(), 0xFF2196F3u);
        QCOMPARE(rig.model->chordsColor().rgba(), 0xFF4CAF50u);
        QCOMPARE(rig.model->lyricUi().chordsColor().rgba(), 0xFF4CAF50u);
        // A value written as a signed 32-bit integer reads the same.
        rig.prefs->setInt(PrefKeys::lyricsColors, int(0xFFF44336u));
        rig.restart();
        QCOMPARE(rig.model->lyricsColor().rgba(), 0xFFF44336u);
    }

    void mostCommonColor_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QColor>("expected");
        QImage solid(16, 16, QImage::Format_RGB32);
        solid.fill(QColor(0x12, 0x34, 0x56));
        QTest::newRow("one colour") << solid << QColor(0x12, 0x34, 0x56);
        QImage mixed(100, 10, QImage::Format_RGB32);
        // Red then takes 300 of the 1000 pixels and blue keeps 700.
        mixed.fill(QColor(Qt::blue));
        {
            // The painter sits in a block of its own, so it has finished before the image is
            // copied into the row.
            QPainter p(&mixed);
            p.fillRect(0, 0, 30, 10, Qt::red);
        }
        QTest::newRow("majority wins") << mixed << QColor(Qt::blue);
        // Two million pixels, 30 % of them yellow; sampling has to keep the proportions well
        // enough for green to win.
        QImage big(2000, 1000, QImage::Format_RGB32);
        big.fill(QColor(Qt::darkGreen));
        {
            QPainter p(&big);
            p.fillRect(0, 0, 600, 1000, Qt::yellow);
        }
        QTest::newRow("large picture sampled") << big << QColor(Qt::darkGreen);
        // Fully transparent pixels do not count as a colour, so the result is an invalid QColor,
        // the same as for a null image.
        QImage clear(8, 8, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        QTest::newRow("transparent has none") << clear << QColor();
        QTest::newRow("no picture") << QImage() << QColor();
    }

    void mostCommonColor()
    {
        QFETCH(QImage, image);
        QFETCH(QColor, expected);
        QCOMPARE(CoverColorFetcher::mostCommonColor(image), expected);
    }

    void dominantColour()
    {
        Rig rig;
        AudioPlayerModel &m = *rig.model;
        const QString blue = writePicture(rig.dir, QStringLiteral("blue.png"), 0xFF1565C0, 0xFFFF0000);
        // Blue fills most of the picture, so the red corner must not affect the result.
        QCoro::waitFor(m.extractDominantImageColor(blue));
        QCOMPARE(m.dominantColor(), QColor(0x15, 0x65, 0xC0));
        // A picture that cannot be fetched keeps the colour already shown.
        QCoro::waitFor(m.extractDominantImageColor(rig.dir.filePath(QStringLiteral("missing.png"))));
        QCOMPARE(m.dominantColor(), QColor(0x15, 0x65, 0xC0));
        QCoro::waitFor(m.extractDominantImageColor(QStringLiteral("http://127.0.0.1:1/cover.png")));
        QCOMPARE(m.dominantColor(), QColor(0x15, 0x65, 0xC0));
        // No cover: the primary colour.
        QCoro::waitFor(m.extractDominantImageColor(QString()));
        QCOMPARE(m.dominantColor(), MyColors::primary());

        // Started items take their cover's colour; a late answer for an older item loses.
        Media a = track(1);
        a.coverPhoto = QUrl::fromLocalFile(blue).toString();
        Media b = track(2);
        // The fetch for a starts here, and the skip follows before the event loop runs again, so
        // its answer can only come after b has become current.
        m.preparePlaylist({a, b}, a);
        m.skipNextItem(); // b has no cover: primary at once
        QCOMPARE(m.dominantColor(), MyColors::primary());
        // Gives the answer for a time to arrive; it must be dropped because b is the current item
        // by then.
        QTest::qWait(100);
        QCOMPARE(m.dominantColor(), MyColors::primary());
        // Wraps from b back to a, whose colour now applies. It arrives after the call returns, so
        // the check has to retry.
        m.skipNextItem();
        QTRY_COMPARE(m.dominantColor(), QColor(0x15, 0x65, 0xC0));
    }
};

QTEST_MAIN(TestAudioPlayerModel)
#include "tst_audio_player_model.moc"
