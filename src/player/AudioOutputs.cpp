#include "player/AudioOutputs.h"

#include "player/AudioOutput.h"
#include "shell/Logging.h"
#include "shell/MediaLibrary.h"
#include "shell/Preferences.h"

#include <atomic>

namespace {

std::atomic<AudioOutputs::Maker> maker{nullptr};

class MissingAudioOutput : public AudioOutput
{
public:
    using AudioOutput::AudioOutput;
    void play(const QUrl &) override {}
    void pause() override {}
    void resume() override {}
    void seek(qint64) override {}
};

// What stands for the output while nothing has played: the player engine makes
// its output with the window, and the module (with GStreamer, Qt Multimedia and
// theirs) loads only when a track is first opened.
class ModuleAudioOutput : public AudioOutput
{
public:
    ModuleAudioOutput(bool qtMultimedia, QObject *parent) : AudioOutput(parent), m_qt(qtMultimedia) {}

    void play(const QUrl &source) override { real()->play(source); }
    void playFrom(const QUrl &source, qint64 startMs) override { real()->playFrom(source, startMs); }
    void pause() override
    {
        if (m_real)
            m_real->pause();
    }
    void resume() override { real()->resume(); }
    void seek(qint64 seconds) override { real()->seek(seconds); }
    void seekMs(qint64 ms) override { real()->seekMs(ms); }
    bool canTransform() const override { return real()->canTransform(); }
    void setSemitones(int semitones) override { real()->setSemitones(semitones); }
    void setTempo(double factor) override { real()->setTempo(factor); }
    void setLoop(qint64 aMs, qint64 bMs) override { real()->setLoop(aMs, bMs); }
    void playClicks(int count, double bpm) override { real()->playClicks(count, bpm); }

private:
    AudioOutput *real() const
    {
        if (!m_real) {
            if (!maker)
                MediaLibrary::load();
            auto *self = const_cast<ModuleAudioOutput *>(this);
            if (AudioOutputs::Maker m = maker) {
                m_real = m(m_qt, self);
            } else {
                qCWarning(lcPlayer) << "audio output = none (the media module did not load)";
                m_real = new MissingAudioOutput(self);
            }
            connect(m_real, &AudioOutput::durationChanged, self, &AudioOutput::durationChanged);
            connect(m_real, &AudioOutput::positionChanged, self, &AudioOutput::positionChanged);
            connect(m_real, &AudioOutput::stateChanged, self, &AudioOutput::stateChanged);
        }
        return m_real;
    }

    const bool m_qt;
    mutable AudioOutput *m_real = nullptr;
};

} // namespace

void AudioOutputs::provide(Maker m)
{
    maker = m;
}

AudioOutput *AudioOutputs::make(Preferences *preferences, QObject *parent)
{
    // The environment (TONVELA_AUDIO_OUTPUT) overrides the preference, as for the deployment settings.
    QString chosen = qEnvironmentVariable("TONVELA_AUDIO_OUTPUT").trimmed().toLower();
    if (chosen.isEmpty() && preferences)
        chosen = preferences->getString(preferenceKey).value_or(QString()).trimmed().toLower();
    const bool qt = chosen == u"qt";
    if (qt)
        qCInfo(lcPlayer) << "audio output = Qt Multimedia (chosen)";
    // Linked in (tests, tools): the output itself, as it touches nothing until it plays.
    if (Maker m = maker)
        return m(qt, parent);
    return new ModuleAudioOutput(qt, parent);
}
