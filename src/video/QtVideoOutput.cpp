/*
 * Drives one QMediaPlayer and mirrors its signals into the base class's properties, whose setters
 * notify the screens. open() resets the state, starts playback and arms a stall timer, while the
 * surface's sink reports the first picture. Once an error text is set, play() does nothing and
 * status changes cannot turn loading back on, until open() clears it.
 */
#include "video/QtVideoOutput.h"

#include "shell/Logging.h"
#include "shell/MediaHttp.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

namespace {
// A source that has shown nothing after this long (an HLS playlist whose
// segments are missing stalls without an error) is reported as failed.
constexpr int stallMs = 30000;
} // namespace

QtVideoOutput::QtVideoOutput(QObject *parent) : VideoOutput(parent)
{
    MediaHttp::preferLibsoup2();
    m_player = new QMediaPlayer(this);
    m_audio = new QAudioOutput(this);
    m_player->setAudioOutput(m_audio);

    connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 ms) { setDuration(qMax<qint64>(ms, 0)); });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 ms) { setPosition(ms); });
    connect(m_player, &QMediaPlayer::seekableChanged, this, [this](bool s) { setSeekable(s); });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState s) {
        setPlaying(s == QMediaPlayer::PlayingState);
    });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        // Buffering counts as loading only until the first frame, whereas a stall counts even
        // after it.
        setLoading(errorText().isEmpty()
                   && (s == QMediaPlayer::LoadingMedia || s == QMediaPlayer::StalledMedia
                       || (s == QMediaPlayer::BufferingMedia && !hasFrame())));
        if (s == QMediaPlayer::InvalidMedia && errorText().isEmpty())
            setErrorText(failureText());
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString &message) {
        if (error == QMediaPlayer::NoError)
            return;
        // User info and query are cut from the logged address, since they can carry credentials.
        qCWarning(lcPlayer) << "video output =" << source().toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)
                            << message;
        setLoading(false);
        setErrorText(failureText());
    });
}

QtVideoOutput::~QtVideoOutput()
{
    // The player is a child object, deleted only after this destructor, so it is stopped and
    // detached from the surface while this object is still whole.
    m_player->stop();
    m_player->setVideoOutput(static_cast<QObject *>(nullptr));
}

void QtVideoOutput::open(const QUrl &source)
{
    setSource(source);
    setErrorText({});
    setHasFrame(false);
    if (!source.isValid() || source.isEmpty()) {
        setErrorText(failureText());
        return;
    }
    setLoading(true);
    m_player->setSource(source);
    m_player->play();
    // Nothing cancels this timer, so it relies on open() being called once: a second call 20 s
    // later would be judged after only 10 s.
    QTimer::singleShot(stallMs, this, [this] {
        if (!hasFrame() && errorText().isEmpty()) {
            qCWarning(lcPlayer) << "video output = no frame after" << stallMs << "ms";
            m_player->stop();
            setLoading(false);
            setErrorText(failureText());
        }
    });
}

void QtVideoOutput::play()
{
    if (errorText().isEmpty())
        m_player->play();
}

void QtVideoOutput::pause()
{
    m_player->pause();
}

void QtVideoOutput::seek(qint64 ms)
{
    // With a duration of 60000, 75000 becomes 60000 and -500 becomes 0; while the duration is
    // still 0, every seek goes to the start.
    m_player->setPosition(qBound<qint64>(0, ms, qMax<qint64>(duration(), 0)));
}

void QtVideoOutput::setSurface(QObject *surface)
{
    if (m_surface == surface)
        return;
    m_surface = surface;
    m_player->setVideoOutput(surface);
    watchSink(m_player->videoSink());
}

void QtVideoOutput::watchSink(QVideoSink *sink)
{
    // Without this, frames from the previous surface's sink would still count as shown.
    if (m_sink)
        disconnect(m_sink, nullptr, this, nullptr);
    m_sink = sink;
    if (!sink)
        return;
    connect(sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        if (frame.isValid() && !hasFrame()) {
            setHasFrame(true);
            setLoading(false);
        }
    });
}
