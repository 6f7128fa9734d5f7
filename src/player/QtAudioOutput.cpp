#include "player/QtAudioOutput.h"

#include "player/ClickTrack.h"
#include "shell/Logging.h"
#include "shell/MediaHttp.h"

#include <QAudioOutput>
#include <QMediaPlayer>

QtAudioOutput::QtAudioOutput(QObject *parent) : AudioOutput(parent)
{
    m_firstPosition.setInterval(4);
    m_firstPosition.setTimerType(Qt::PreciseTimer);
    connect(&m_firstPosition, &QTimer::timeout, this, &QtAudioOutput::pollFirstPosition);
}

void QtAudioOutput::pollFirstPosition()
{
    if (!m_player || m_player->playbackState() != QMediaPlayer::PlayingState) {
        m_firstPosition.stop();
        return;
    }
    const qint64 ms = m_player->position();
    // A source that never starts (broken, unreachable) is not polled for ever.
    if (ms <= 0 && m_pollClock.elapsed() > maxPollMs) {
        m_firstPosition.stop();
        return;
    }
    if (ms > 0) {
        m_firstPosition.stop();
        Q_EMIT positionChanged(ms);
    }
}

QtAudioOutput::~QtAudioOutput()
{
    releasePlayer();
}

void QtAudioOutput::ensurePlayer()
{
    if (m_player)
        return;
    MediaHttp::preferLibsoup2();
    m_player = new QMediaPlayer(this);
    m_audio = new QAudioOutput(this);
    m_player->setAudioOutput(m_audio);
    connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 ms) {
        // A new source first reports 0; the engine only wants a known duration.
        if (ms > 0)
            Q_EMIT durationChanged(ms);
    });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 ms) {
        if (ms > 0)
            m_firstPosition.stop();
        if (m_loopB > m_loopA && m_loopA >= 0 && ms >= m_loopB) {
            m_player->setPosition(m_loopA);
            return;
        }
        Q_EMIT positionChanged(ms);
    });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState s) {
        switch (s) {
        case QMediaPlayer::PlayingState:
            m_pollClock.start();
            m_firstPosition.start();
            Q_EMIT stateChanged(State::Playing);
            break;
        case QMediaPlayer::PausedState:
            Q_EMIT stateChanged(State::Paused);
            break;
        case QMediaPlayer::StoppedState:
            Q_EMIT stateChanged(State::Stopped);
            break;
        }
    });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::EndOfMedia)
            Q_EMIT stateChanged(State::Completed);
    });
    // A seek asked for while the source was still opening is made once it can be.
    connect(m_player, &QMediaPlayer::seekableChanged, this, [this](bool seekable) {
        if (seekable && m_pendingSeekMs >= 0) {
            m_player->setPosition(m_pendingSeekMs);
            m_pendingSeekMs = -1;
        }
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [](QMediaPlayer::Error error, const QString &text) {
        // No message to the user: the item stays in its loading state.
        qCWarning(lcPlayer) << "audio output error =" << error << text;
    });
}

void QtAudioOutput::releasePlayer()
{
    if (!m_player)
        return;
    m_firstPosition.stop();
    m_player->disconnect(this);
    m_audio->setMuted(true);
    // Deleting takes the whole pipeline down in order. Changing the source of a
    // live player instead tears the HTTP source out from under a running
    // pipeline, which crashes inside libsoup 3 about once in a hundred changes.
    // Later, because the next source may be asked for from one of its signals.
    m_player->deleteLater();
    m_audio->deleteLater();
    m_player = nullptr;
    m_audio = nullptr;
}

void QtAudioOutput::play(const QUrl &source)
{
    // A fresh player for each source also opens the same source afresh
    // (repeat, the same key, the same tile), with a new duration report.
    releasePlayer();
    ensurePlayer();
    m_pendingSeekMs = -1;
    m_loopA = m_loopB = -1;
    m_player->setSource(source);
    m_player->play();
}

void QtAudioOutput::pause()
{
    if (m_player && m_player->playbackState() == QMediaPlayer::PlayingState)
        m_player->pause();
}

void QtAudioOutput::resume()
{
    if (m_player && !m_player->source().isEmpty())
        m_player->play();
}

void QtAudioOutput::seek(qint64 seconds)
{
    seekMs(qMax<qint64>(0, seconds) * 1000);
}

void QtAudioOutput::seekMs(qint64 ms)
{
    if (!m_player)
        return;
    ms = qMax<qint64>(0, ms);
    if (m_player->isSeekable()) {
        m_player->setPosition(ms);
        m_pendingSeekMs = -1;
    } else {
        m_pendingSeekMs = ms;
    }
}

void QtAudioOutput::setLoop(qint64 aMs, qint64 bMs)
{
    if (bMs <= aMs || aMs < 0) {
        m_loopA = m_loopB = -1;
        return;
    }
    m_loopA = aMs;
    m_loopB = bMs;
    if (!m_player)
        return;
    const qint64 now = m_player->position();
    if (now < aMs || now >= bMs)
        seekMs(aMs);
}

void QtAudioOutput::playClicks(int count, double bpm)
{
    if (count <= 0) {
        if (m_clicks)
            m_clicks->stop();
        return;
    }
    if (!m_clicks)
        m_clicks = new ClickTrack(this);
    m_clicks->play(count, bpm);
}
