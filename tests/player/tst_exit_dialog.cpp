// Leaving the main window: the short question without audio, the long one
// while an item is loaded, and "Ok" stopping the audio first.
#include "home/HomePageItemState.h"
#include "player/AudioPlayerModel.h"
#include "support/FakeAudioOutput.h"
#include "support/TestRegistry.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

namespace {
// Compared character for character with the dialog's message. The adjacent literals join into one
// string, so the space ending each of the first two pieces belongs to the text.
const QString kLong = QStringLiteral(
    "No momento, você está reproduzindo um áudio. Sair do aplicativo interromperá a reprodução do áudio. Se você "
    "não deseja interromper a reprodução, apenas minimize o aplicativo com o botão central ou clique no botão Ok "
    "para encerrar o aplicativo agora.");
}

class TestExitDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with exitDialog() by the _data suffix and runs that slot once per row,
    // covering both answers with and without audio.
    void exitDialog_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<bool>("answer");
        QTest::newRow("no audio, Ok") << false << true;
        QTest::newRow("no audio, Cancelar") << false << false;
        QTest::newRow("audio, Ok stops it") << true << true;
        QTest::newRow("audio, Cancelar keeps it") << true << false;
    }

    void exitDialog()
    {
        QFETCH(bool, playing);
        QFETCH(bool, answer);
        TestRegistry t({.database = false, .tempPreferences = true});
        ModelRegistry &registry = t.registry();
        FakeAlerts &alerts = t.alerts;
        // A reference to the pointer itself, so it still follows t.output if that is assigned when
        // the player is requested.
        FakeAudioOutput *&out = t.output;
        auto *player = registry.get<AudioPlayerModel>();
        if (playing) {
            Media m;
            m.id = 3;
            m.http = true;
            m.streamUrl = QStringLiteral("http://127.0.0.1:9/a.mp3");
            player->preparePlaylist({m}, m);
            out->sendDuration(30000);
        }
        // Baseline taken after setup, so pauses counted while preparing the playlist don't affect
        // the final check. This reads out in the rows without audio too, so it must be set by now.
        const int pauses = out->pauses;

        HomePageItemState home(&registry);
        // The spy must exist and the answer be queued before requestExit(), as a signal emitted
        // earlier would go unrecorded.
        QSignalSpy exit(&home, &HomePageItemState::exitAccepted);
        alerts.confirmAnswers << answer;
        home.requestExit();
        // Waiting for the call also ensures that calls isn't empty when last() is read.
        QTRY_COMPARE(alerts.count(QStringLiteral("confirm")), 1);
        QCOMPARE(alerts.calls.last().title, QStringLiteral("Saia do aplicativo!"));
        QCOMPARE(alerts.calls.last().message, playing ? kLong : QStringLiteral("Você deseja fechar o aplicativo?"));
        QTRY_COMPARE(exit.count(), answer ? 1 : 0);
        // True just for "audio, Cancelar keeps it"; Ok must leave no current media.
        QCOMPARE(player->hasCurrentMedia(), playing && !answer);
        // With audio and Ok, a baseline of 0 must become 1; the other three rows expect it
        // unchanged.
        QCOMPARE(out->pauses, pauses + (playing && answer ? 1 : 0));
    }
};

QTEST_MAIN(TestExitDialog)
#include "tst_exit_dialog.moc"
