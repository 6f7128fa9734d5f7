/*
 * Hands out video outputs through a maker function that the media module registers as it loads.
 * The first request triggers that load; if no maker is there afterwards, the caller still gets an
 * output, one that only reports an error.
 */
#include "video/VideoOutputs.h"

#include "shell/Logging.h"
#include "shell/MediaLibrary.h"
#include "video/VideoOutput.h"

#include <atomic>

namespace {

std::atomic<VideoOutputs::Maker> maker{nullptr};

class MissingVideoOutput : public VideoOutput
{
public:
    using VideoOutput::VideoOutput;
    void open(const QUrl &source) override
    {
        setSource(source);
        setErrorText(failureText());
    }
    void play() override {}
    void pause() override {}
    void seek(qint64) override {}
    void setSurface(QObject *) override {}
};

} // namespace

void VideoOutputs::provide(Maker m)
{
    maker = m;
}

VideoOutput *VideoOutputs::make(QObject *parent)
{
    if (!maker)
        MediaLibrary::load();
    // Read again, because a successful load has meanwhile set the pointer through provide().
    if (Maker m = maker)
        return m(parent);
    qCWarning(lcVideo) << "video output = none (the media module did not load)";
    return new MissingVideoOutput(parent);
}
