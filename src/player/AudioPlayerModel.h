#pragma once

#include "api/Media.h"
#include "lyrics/UINetease.h"
#include "lyrics/LyricsModel.h"
#include "player/AudioOutput.h"
#include "player/PitchKeys.h"
#include "player/Rehearsal.h"
#include "shell/ModelRegistry.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;
class CoverColorFetcher;
namespace QCoro {
template <typename T>
class Task;
}

// The one long-lived model behind everything that plays audio: the queue, the
// item and key variant being played, the playing/loading flags, position and
// duration, repeat mode, the key chips and the lyrics-view settings.
//
// Each property has its own NOTIFY signal, sent only when its value moves, so a
// binding re-evaluates only for its own value; `changed()` follows any change
// for C++ listeners. The playback position travels only on its own two
// channels, `audioProgress` (seconds) and `positionText` ("<ms>-<duration ms>"),
// so that position updates rebuild only what shows the position.
//
// Starting playback from any list: preparePlaylist(queue, tapped item), then open "/playerpage".
class AudioPlayerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Its own signal: the queue list is rebuilt only when the queue changes.
    Q_PROPERTY(QVariantList playlist READ playlistForQml NOTIFY playlistChanged)
    Q_PROPERTY(QVariant currentMedia READ currentMediaForQml NOTIFY currentMediaChanged)
    Q_PROPERTY(bool hasCurrentMedia READ hasCurrentMedia NOTIFY hasCurrentMediaChanged)
    // -1 without an item; lets rows compare ids without copying the whole record.
    Q_PROPERTY(qint64 currentMediaId READ currentMediaId NOTIFY currentMediaIdChanged)
    Q_PROPERTY(int currentMediaPosition READ currentMediaPosition NOTIFY currentMediaPositionChanged)
    Q_PROPERTY(QColor dominantColor READ dominantColor NOTIFY dominantColorChanged)
    Q_PROPERTY(double durationSeconds READ durationSeconds NOTIFY durationSecondsChanged)
    Q_PROPERTY(double positionSeconds READ positionSeconds NOTIFY audioProgress)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(PlayIcon icon READ icon NOTIFY iconChanged)
    Q_PROPERTY(QString currentLyrics READ currentLyrics NOTIFY currentLyricsChanged)
    Q_PROPERTY(QString currentChord READ currentChord NOTIFY currentChordChanged)
    Q_PROPERTY(QString currentStreamLink READ currentStreamLink NOTIFY currentStreamLinkChanged)
    Q_PROPERTY(bool isRepeatMode READ isRepeatMode NOTIFY isRepeatModeChanged)
    Q_PROPERTY(bool showList READ showList WRITE setShowList NOTIFY showListChanged)
    Q_PROPERTY(QVariantList pitchChips READ pitchChipsForQml NOTIFY pitchChipsChanged)
    Q_PROPERTY(double lyricsFont READ lyricsFont NOTIFY lyricsFontChanged)
    Q_PROPERTY(QColor lyricsColor READ lyricsColor NOTIFY lyricsColorChanged)
    Q_PROPERTY(QColor chordsColor READ chordsColor NOTIFY chordsColorChanged)
    Q_PROPERTY(int lyricsAlignment READ lyricsAlignment NOTIFY lyricsAlignmentChanged)
    Q_PROPERTY(int lyricsOffset READ lyricsOffset NOTIFY lyricsOffsetChanged)
    Q_PROPERTY(LyricsReaderModel lyricModel READ lyricModel NOTIFY lyricModelChanged)
    Q_PROPERTY(UINetease lyricUi READ lyricUi NOTIFY lyricUiChanged)
    // The time the lyrics view shows: the last position text's milliseconds plus the offset.
    Q_PROPERTY(qint64 lyricsPosition READ lyricsPosition NOTIFY lyricsPositionChanged)
    // Tempo, loop, count-in and the precise lyrics time.
    Q_PROPERTY(Rehearsal *rehearsal READ rehearsal CONSTANT)
public:
    enum PlayIcon { Spinner, Pause, Play };
    Q_ENUM(PlayIcon)

    static constexpr double maxLyricsFont = 40;
    static constexpr double minLyricsFont = 10;
    static constexpr int maxLyricsOffset = 40;
    static constexpr int lyricsOffsetStep = 2;
    static constexpr QRgb defaultLyricsColor = 0xFFF44336;
    static constexpr QRgb defaultChordsColor = 0xFFFFEB3B;

    // No default constructor: QML must use the program's instance (create()).
    explicit AudioPlayerModel(const Services &services, QObject *parent = nullptr);
    ~AudioPlayerModel() override;
    static AudioPlayerModel *create(QQmlEngine *, QJSEngine *) { return qmlSharedModel<AudioPlayerModel>(); }

    // --- playback (the engine)
    // Replaces the queue and starts `item` in its remembered key.
    Q_INVOKABLE void preparePlaylist(const QList<Media> &queue, const Media &item);
    QCoro::Task<void> startAudioPlayBack(Media item);
    QCoro::Task<void> playAudioNow(Media item);
    Q_INVOKABLE void onPressed();
    // Resumes at once, without a count-in.
    void resumeNow();
    QCoro::Task<void> _pauseBackgroundAudio();
    QCoro::Task<void> _resumeBackgroundAudio();
    // Pauses and forgets the item; the player page closes and the mini player hides.
    QCoro::Task<void> _stopBackgroundAudio();
    QCoro::Task<void> skipNext();
    QCoro::Task<void> skipPrevious();
    // The queue item a skip would start, or none when the queue has fewer than two items.
    std::optional<Media> nextItem() const;
    std::optional<Media> previousItem() const;
    Q_INVOKABLE void changeRepeat();
    void getRepeatMode();
    Q_INVOKABLE void seekTo(double seconds);
    void setCurrentMediaPosition();
    QCoro::Task<void> extractDominantImageColor(QString address);
    QCoro::Task<void> createFolderInAppDocDir();
    Q_INVOKABLE void setShowList(bool value);
    // The action bar's download: the item in the key being played, handed to "/downloader".
    Q_INVOKABLE void downloadCurrentMedia();
    void sinkProgress(qint64 ms);
    // Closes the position-text channel; later positions are not sent on it.
    void dispose();

    // For screens: start a queue item; skip and report the item the skip starts (null if none).
    Q_INVOKABLE void startItem(const Media &item);
    Q_INVOKABLE QVariant skipNextItem();
    Q_INVOKABLE QVariant skipPreviousItem();
    // Keyboard: seek relative to the last position, kept inside the item.
    Q_INVOKABLE void seekBy(double seconds);

    // --- keys, lyrics and chords
    QCoro::Task<void> setPlayablePitch(Media item);
    QCoro::Task<void> checkIfPitchIsSaved(const Media &item, const QString &label, const QString &source,
                                          const QString &lyrics, const QString &chord);
    void buildChipWidgets(const Media &item);
    PitchChip getChip(const Media &item, const QString &label, const QString &source, const QString &lyrics,
                      const QString &chord) const;
    // A tap on chip `index` of pitchChips: play that key (from the same place unless the
    // option is off) and remember it.
    Q_INVOKABLE void tapChip(int index);
    // The chip `semitones` away from the track's own key, from -6 to +6 (keyboard "+" / "-").
    Q_INVOKABLE void stepKey(int step);
    QCoro::Task<void> initlyricsui();
    void setLyricsFont(double size);
    Q_INVOKABLE void setLyricsAlignment(int alignment);
    void setLyricsColors(QRgb argb);
    void setChordsColors(QRgb argb);
    Q_INVOKABLE void pickLyricsColor(const QColor &color) { setLyricsColors(color.rgba()); }
    Q_INVOKABLE void pickChordsColor(const QColor &color) { setChordsColors(color.rgba()); }
    void refreshLyric();
    Q_INVOKABLE void additemsecs();
    Q_INVOKABLE void reitemsecs();
    // The settings dialog's font steps, with a toast at the limits.
    Q_INVOKABLE void increaseLyricsFont();
    Q_INVOKABLE void decreaseLyricsFont();

    // --- state
    const QList<Media> &playlist() const { return m_playlist; }
    const std::optional<Media> &currentMedia() const { return m_currentMedia; }
    bool hasCurrentMedia() const { return m_currentMedia.has_value(); }
    qint64 currentMediaId() const { return m_currentMedia ? m_currentMedia->id : -1; }
    int currentMediaPosition() const { return m_currentMediaPosition; }
    QColor dominantColor() const { return m_dominantColor; }
    double durationSeconds() const { return m_durationSeconds; }
    double positionSeconds() const { return m_positionSeconds; }
    bool isPlaying() const { return m_isPlaying; }
    bool isLoading() const { return m_isLoading; }
    PlayIcon icon() const { return m_isLoading ? Spinner : (m_isPlaying ? Pause : Play); }
    QString currentLyrics() const { return m_currentLyrics; }
    QString currentChord() const { return m_currentChord; }
    QString currentStreamLink() const { return m_currentStreamLink; }
    qint64 curSongDurationMs() const { return m_curSongDurationMs; }
    bool durationHandled() const { return m_durationHandled; }
    QString localFolder() const { return m_localFolder; }
    bool isRepeatMode() const { return m_isRepeatMode; }
    bool showList() const { return m_showList; }
    const QList<PitchChip> &pitchChips() const { return m_pitchChips; }
    double lyricsFont() const { return m_lyricsFont; }
    QColor lyricsColor() const { return m_lyricsColor; }
    QColor chordsColor() const { return m_chordsColor; }
    int lyricsAlignment() const { return m_lyricsAlignment; }
    int lyricsOffset() const { return m_lyricsOffset; }
    LyricsReaderModel lyricModel() const { return m_lyricModel; }
    UINetease lyricUi() const { return m_lyricUi; }
    qint64 lyricsPosition() const { return m_lyricsPositionMs + qint64(m_lyricsOffset) * 1000; }
    AudioOutput *output() const { return m_remoteAudio; }
    Rehearsal *rehearsal() const { return m_rehearsal; }
    // The key being played, in semitones from the track's own, and the part of it shifted here.
    int currentSemitones() const { return m_currentSemitones; }
    int currentLocalShift() const { return m_currentShift; }

    // "<ms>-<duration ms>" as sent on the position-text channel.
    static QString positionText(qint64 ms, qint64 durationMs);
    // The milliseconds before the first "-" of a position text; 0 when unreadable.
    static qint64 positionFromText(const QString &text);

Q_SIGNALS:
    // Any change of the model's state (not of the position).
    void changed();
    void playlistChanged();
    void currentMediaChanged();
    void hasCurrentMediaChanged();
    void currentMediaIdChanged();
    void currentMediaPositionChanged();
    void dominantColorChanged();
    void durationSecondsChanged();
    void isPlayingChanged();
    void isLoadingChanged();
    void iconChanged();
    void currentLyricsChanged();
    void currentChordChanged();
    void currentStreamLinkChanged();
    void isRepeatModeChanged();
    void showListChanged();
    void pitchChipsChanged();
    void lyricsFontChanged();
    void lyricsColorChanged();
    void chordsColorChanged();
    void lyricsAlignmentChanged();
    void lyricsOffsetChanged();
    void lyricModelChanged();
    void lyricUiChanged();
    // The position channel in seconds (seek bar, time labels).
    void audioProgress(double seconds);
    // The position-text channel (lyrics view).
    void positionTextChanged(const QString &text);
    void lyricsPositionChanged();

private:
    // The values listeners were last told about.
    struct Shown
    {
        std::optional<Media> currentMedia;
        int currentMediaPosition = 0;
        QColor dominantColor;
        double durationSeconds = 0;
        qint64 curSongDurationMs = 0;
        bool isPlaying = false;
        bool isLoading = false;
        PlayIcon icon = Play;
        QString currentLyrics;
        QString currentChord;
        QString currentStreamLink;
        bool isRepeatMode = false;
        bool showList = false;
        QVariantList pitchChips;
        double lyricsFont = 0;
        QColor lyricsColor;
        QColor chordsColor;
        int lyricsAlignment = 0;
        int lyricsOffset = 0;
        LyricsReaderModel lyricModel;
        UINetease lyricUi;
    };
    Shown shownNow() const;
    // Sends the signal of each property whose value differs from what was last
    // told, then changed() if any did.
    void notifyChanges();

    void initplayer();
    void onDurationChanged(qint64 ms);
    void onPositionChanged(qint64 ms);
    void onStateChanged(AudioOutput::State state);
    void rebuildLyricUi();
    void setLyricsPositionMs(qint64 ms);
    QVariantList playlistForQml() const;
    QVariant currentMediaForQml() const;
    QVariantList pitchChipsForQml() const;
    std::optional<Media> neighbour(int step) const;
    // Whether the chips offer every key from -6 to +6 (the output shifts keys).
    bool chipsForEveryKey(const Media &item) const;
    void chooseKey(const Media &item, int semitones);

    Services m_services;
    QList<Media> m_playlist;
    std::optional<Media> m_currentMedia;
    int m_currentMediaPosition = 0;
    QColor m_dominantColor;
    double m_durationSeconds = 0;
    double m_positionSeconds = 0;
    AudioOutput *m_remoteAudio = nullptr;
    bool m_isPlaying = false;
    bool m_isLoading = false;
    QString m_currentLyrics;
    QString m_currentChord;
    QString m_currentStreamLink;
    qint64 m_curSongDurationMs = 0;
    bool m_durationHandled = false;
    QString m_localFolder;
    bool m_isRepeatMode = false;
    bool m_showList = false;
    bool m_disposed = false;
    qint64 m_lyricsPositionMs = 0;
    // The last values sent on the two position channels.
    QString m_lastPositionText;
    // Each colour request supersedes the previous one: a late picture never repaints a newer item.
    quint64 m_colorRequest = 0;
    CoverColorFetcher *m_coverFetcher = nullptr;

    QList<PitchChip> m_pitchChips;
    bool m_everyKey = false;
    int m_currentSemitones = 0;
    int m_currentShift = 0;
    // Where the next source opens (a key switch keeps its place).
    qint64 m_nextStartMs = 0;
    Rehearsal *m_rehearsal = nullptr;
    double m_lyricsFont = 18.0;
    QColor m_lyricsColor;
    QColor m_chordsColor;
    int m_lyricsAlignment = 1;
    int m_lyricsOffset = 0;
    LyricsReaderModel m_lyricModel;
    UINetease m_lyricUi;
    Shown m_shown;
};
