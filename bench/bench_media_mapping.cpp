// A 10,000-item "media" answer, in one run: QJsonDocument parsing alone; the
// client's way end to end (the quick reader, which never builds a document);
// and the general path (document, then Media::fromJson), whose ratio to the
// parse alone is the cost of mapping through a document.
#include "api/ApiAnswers.h"
#include "api/ApiWire.h"
#include "api/MediaListReader.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

constexpr int kItems = 10000;

// A list answer as the reference service writes one: every key of a catalogue
// item, numbers both as numbers and as text, Portuguese titles, lyrics.
QByteArray mediaAnswer(int items)
{
    QByteArray out = "{\"media\":[";
    for (int i = 1; i <= items; ++i) {
        const QByteArray n = QByteArray::number(i);
        if (i > 1)
            out += ',';
        out += "{\"id\":" + n + ",\"category\":\"Louvor e Adora\xc3\xa7\xc3\xa3o\",\"title\":\"Can\xc3\xa7\xc3\xa3o " + n +
               "\",\"cover_photo\":\"http://127.0.0.1:8470/media/covers/" + n +
               ".jpg\",\"type\":\"audio\",\"video_type\":null,\"description\":\"Playback profissional em 8 tons\","
               "\"download_url\":\"http://127.0.0.1:8470/media/audio/" + n +
               ".mp3\",\"can_preview\":0,\"can_download\":\"0\",\"is_free\":1,\"user_liked\":false,"
               "\"duration\":\"" + QByteArray::number(180000 + i) +
               "\",\"comments_count\":3,\"likes_count\":\"12\",\"preview_duration\":30000,\"views_count\":" + n +
               ",\"stream\":\"http://127.0.0.1:8470/media/audio/" + n + ".mp3\"";
        for (int k = 1; k <= 7; ++k)
            out += ",\"source" + QByteArray::number(k) + "\":\"http://127.0.0.1:8470/media/audio/" + n + "_" +
                   QByteArray::number(k) + ".mp3\"";
        out += ",\"lyricsnochords\":\"[00:01.00]Vem, est\xc3\xa1 na hora\\n[00:05.00]de cantar\"";
        out += ",\"chord\":\"[00:01.00]C G Am F\"";
        for (int k = 1; k <= 7; ++k)
            out += ",\"chord" + QByteArray::number(k) + "\":\"[00:01.00]D A Bm G\"";
        out += '}';
    }
    return out + "]}";
}

const QByteArray &answer()
{
    static const QByteArray bytes = mediaAnswer(kItems);
    return bytes;
}

void BM_ParseOnly(benchmark::State &state)
{
    const QByteArray &bytes = answer();
    for (auto _ : state) {
        QJsonDocument doc = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

// What the client does with a list answer on its worker: check the charset,
// read and map every item (the quick reader, which takes this answer).
void BM_ParseAndMap(benchmark::State &state)
{
    const QByteArray &bytes = answer();
    // Otherwise decode() would quietly take the general path and this would measure that.
    if (!MediaListReader::read(bytes, QLatin1String("media"))) {
        state.SkipWithError("the quick reader declined the answer");
        return;
    }
    for (auto _ : state) {
        auto media = MediaListReader::decode(ApiStyle::A, bytes, "application/json; charset=utf-8",
                                             QLatin1String("media"));
        if (!media || media->size() != kItems)
            state.SkipWithError("mapping failed");
        benchmark::DoNotOptimize(media);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

// The general path, which every answer the quick reader declines takes:
// QJsonDocument, then Media::fromJson per item.
void BM_ParseAndMapGeneral(benchmark::State &state)
{
    const QByteArray &bytes = answer();
    for (auto _ : state) {
        auto json = ApiWire::parseAnswer(ApiStyle::A, bytes, "application/json; charset=utf-8");
        if (!json) {
            state.SkipWithError("parsing failed");
            return;
        }
        auto media = ApiAnswers::mediaList(*json, QLatin1String("media"));
        if (!media || media->size() != kItems)
            state.SkipWithError("mapping failed");
        benchmark::DoNotOptimize(media);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ParseAndMap)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ParseAndMapGeneral)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
