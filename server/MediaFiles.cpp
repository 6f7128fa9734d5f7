/*
 * Answers two kinds of GET request: files below the media folder, and live HLS playlists computed
 * on the spot from recorded loops. A file request is resolved to a real path, measured, checked
 * against the client's range and then streamed in blocks. A playlist request reads the channel's
 * loop once, then derives the current window from the clock alone. The segments a playlist lists
 * point back at the file route, so players fetch them through the same path checks and range
 * handling. The loop cache, guarded by a mutex, is the one piece of state that requests share.
 */
#include "Api.h"
#include "Config.h"
#include "Endpoints.h"

#include <httplib.h>

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <regex>

namespace fs = std::filesystem;

namespace tvs {

namespace {

const char *contentType(const fs::path &p)
{
    static const std::map<std::string, const char *> types = {
        {".mp3", "audio/mpeg"},
        {".ogg", "audio/ogg"},
        {".m4a", "audio/mp4"},
        {".wav", "audio/wav"},
        {".mp4", "video/mp4"},
        {".m4s", "video/iso.segment"},
        {".ts", "video/mp2t"},
        {".m3u8", "application/vnd.apple.mpegurl"},
        {".mpd", "application/dash+xml"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".png", "image/png"},
        {".lrc", "text/plain; charset=utf-8"},
        {".txt", "text/plain; charset=utf-8"},
    };
    // The lookup is case-sensitive and includes the dot, so "a.MP3" is sent as
    // application/octet-stream.
    auto it = types.find(p.extension().string());
    return it == types.end() ? "application/octet-stream" : it->second;
}

// A path below the media folder, or none: no "..", no hidden names, no links out.
std::optional<fs::path> resolve(const std::string &relative)
{
    if (relative.empty() || relative.size() > 512)
        return std::nullopt;
    fs::path rel(relative);
    // An absolute path must be refused here because root / "/etc/x" would drop the root
    // altogether. A trailing slash yields an empty last part and is refused too.
    for (const auto &part : rel) {
        const std::string s = part.string();
        if (s.empty() || s[0] == '.' || s == "/")
            return std::nullopt;
    }
    std::error_code ec;
    const fs::path root = fs::canonical(config().mediaDir, ec);
    if (ec)
        return std::nullopt;
    // Resolves symbolic links and fails when the target does not exist, so the comparison below
    // sees where the file really lies.
    const fs::path full = fs::canonical(root / rel, ec);
    if (ec || !fs::is_regular_file(full, ec))
        return std::nullopt;
    // Compares whole path components, not characters: with root /srv/media, the file
    // /srv/media2/a.mp3 differs at "media2" and is refused, though it shares the text prefix.
    const auto [r, f] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
    if (r != root.end())
        return std::nullopt;
    return full;
}

// Streams bytes [from, to] of the file in small blocks.
void sendFile(httplib::Response &res, const fs::path &path, size_t from, size_t to)
{
    // A shared_ptr runs its deleter even for a null pointer, hence the test. The provider below
    // holds a copy, which keeps the file open after this function returns, until the response lets
    // go of it.
    std::shared_ptr<std::FILE> file(std::fopen(path.c_str(), "rb"), [](std::FILE *f) {
        if (f)
            std::fclose(f);
    });
    if (!file) {
        setJson(res, 404, errorBody(QStringLiteral("Arquivo não encontrado")));
        return;
    }
    res.set_header("Accept-Ranges", "bytes");
    res.set_header("Cache-Control", "public, max-age=3600");
    // Both ends are inclusive, so 0 to 99 gives 100 bytes. An empty file cannot be expressed this
    // way and must be handled by the caller.
    res.set_content_provider(to + 1 - from, contentType(path),
                             [file, from](size_t offset, size_t length, httplib::DataSink &sink) {
                                 char buf[64 * 1024];
                                 // The offset counts from the start of the answer, not of the
                                 // file: with from = 1000, offset 65536 reads at 66536. A failed
                                 // seek or an empty read returns false, which ends the transfer.
                                 if (std::fseek(file.get(), long(from + offset), SEEK_SET) != 0)
                                     return false;
                                 const size_t got = std::fread(buf, 1, std::min(length, sizeof buf), file.get());
                                 return got > 0 && sink.write(buf, got);
                             });
}

// What a Range header asks of a file of `size` bytes.
struct RangeAsk
{
    enum Kind { Whole, Part, Unsatisfiable } kind = Whole;
    // Inclusive offsets, meaningful only when kind is Part.
    size_t from = 0, to = 0;
};

// One byte range is honoured (seeking, resumed downloads); several ranges get the
// whole file. A unit other than bytes, or a range that does not parse, is ignored
// as HTTP allows; a range that misses the file, or ends before it starts, cannot
// be satisfied. The front hands the client's header over as Tonvela-Range, so
// httplib never answers a range itself.
RangeAsk readRange(const std::string &header, size_t size)
{
    RangeAsk ask;
    const std::string unit = "bytes=";
    if (header.size() <= unit.size() || !std::equal(unit.begin(), unit.end(), header.begin(), [](char a, char b) {
            return a == std::tolower(static_cast<unsigned char>(b));
        }))
        return ask;
    const std::string ranges = header.substr(unit.size());
    if (ranges.find(',') != std::string::npos)
        return ask;
    // The limit of 18 digits keeps std::stoull from overflowing; a longer number fails to match,
    // and the whole file is sent.
    static const std::regex re("^\\s*(\\d{0,18})-(\\d{0,18})\\s*$");
    std::smatch m;
    if (!std::regex_match(ranges, m, re) || (m[1].length() == 0 && m[2].length() == 0))
        return ask;
    if (m[1].length() == 0) { // the last N bytes
        const size_t n = std::stoull(m[2].str());
        if (n == 0 || size == 0) {
            ask.kind = RangeAsk::Unsatisfiable;
            return ask;
        }
        ask.kind = RangeAsk::Part;
        // For a file of 1000 bytes, "-200" gives 800 to 999, and "-5000" gives the whole 0 to 999.
        ask.from = n >= size ? 0 : size - n;
        ask.to = size - 1;
        return ask;
    }
    const size_t first = std::stoull(m[1].str());
    const bool open = m[2].length() == 0;
    const size_t last = open ? 0 : std::stoull(m[2].str());
    // With size 0 this holds for every first, so an empty file never reaches the size - 1 below.
    if (first >= size || (!open && last < first)) {
        ask.kind = RangeAsk::Unsatisfiable;
        return ask;
    }
    ask.kind = RangeAsk::Part;
    ask.from = first;
    // An end past the file is cut back: "900-5000" of 1000 bytes becomes 900 to 999.
    ask.to = open || last >= size ? size - 1 : last;
    return ask;
}

void serveMedia(const httplib::Request &req, httplib::Response &res)
{
    const auto path = resolve(req.matches[1].str());
    std::error_code ec;
    const size_t size = path ? size_t(fs::file_size(*path, ec)) : 0;
    if (!path || ec) {
        setJson(res, 404, errorBody(QStringLiteral("Arquivo não encontrado")));
        return;
    }
    size_t from = 0, to = size ? size - 1 : 0;
    const RangeAsk ask = readRange(req.get_header_value("Tonvela-Range"), size);
    if (ask.kind == RangeAsk::Unsatisfiable) {
        res.set_header("Content-Range", "bytes */" + std::to_string(size));
        setJson(res, 416, errorBody(QStringLiteral("Intervalo pedido fora do arquivo")));
        return;
    }
    if (ask.kind == RangeAsk::Part) {
        from = ask.from;
        to = ask.to;
        res.status = 206;
        res.set_header("Content-Range",
                       "bytes " + std::to_string(from) + "-" + std::to_string(to) + "/" + std::to_string(size));
    }
    // Must come before sendFile, which would announce one byte for from = to = 0.
    if (size == 0) {
        res.set_content("", contentType(*path));
        return;
    }
    sendFile(res, *path, from, to);
}

// A live channel replays a recorded loop of HLS segments as a sliding window
// that follows the wall clock, the way a live encoder's playlist moves.
struct Loop
{
    QStringList segments;
    double segmentSeconds = 2.0;
};

// Only successes are cached: a channel whose playlist appears later is found, but edits to one
// already read go unnoticed while the process runs. Callers get a copy, so they need no lock.
std::optional<Loop> readLoop(const QString &dir)
{
    static std::mutex mutex;
    static std::map<QString, Loop> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(dir); it != cache.end())
        return it->second;
    QFile f(dir + QStringLiteral("/loop.m3u8"));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    Loop loop;
    double total = 0;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(u"#EXTINF:"))
            total += line.mid(8).section(u',', 0, 0).toDouble();
        else if (!line.isEmpty() && !line.startsWith(u'#'))
            loop.segments.append(line);
    }
    if (loop.segments.isEmpty())
        return std::nullopt;
    // Every segment is given the average length: durations 4, 4 and 1 become 3 seconds each. The
    // fallback keeps the division by this value in serveLive away from zero.
    loop.segmentSeconds = total > 0 ? total / loop.segments.size() : 2.0;
    cache[dir] = loop;
    return loop;
}

void serveLive(const httplib::Request &req, httplib::Response &res)
{
    const std::string channel = req.matches[1].str();
    const QString dir = qs(config().mediaDir) + QStringLiteral("/live/") + qs(channel);
    const auto loop = readLoop(dir);
    if (!loop) {
        setJson(res, 404, errorBody(QStringLiteral("Transmissão não encontrada")));
        return;
    }
    constexpr int kWindow = 4;
    const qint64 count = loop->segments.size();
    const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    // The segment number follows from the clock, so all clients see the same window without any
    // stored position. At 1000 s with 2 s segments, newest is 500 and first is 497.
    const qint64 newest = qint64(std::floor(now / loop->segmentSeconds));
    const qint64 first = newest - kWindow + 1;
    QString out = QStringLiteral("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:%1\n"
                                 "#EXT-X-MEDIA-SEQUENCE:%2\n#EXT-X-DISCONTINUITY-SEQUENCE:%3\n")
                      .arg(qint64(std::ceil(loop->segmentSeconds)))
                      .arg(first)
                      .arg(first / count);
    for (qint64 seq = first; seq <= newest; ++seq) {
        const qint64 index = seq % count;
        // With 10 segments, number 500 is index 0 and gets the tag as the loop restarts. When 500
        // is itself first, the tag is left out because 500 / 10 already counts that restart in the
        // header.
        if (index == 0 && seq != first)
            out += QStringLiteral("#EXT-X-DISCONTINUITY\n");
        out += QStringLiteral("#EXTINF:%1,\n/media/live/%2/%3\n")
                   .arg(loop->segmentSeconds, 0, 'f', 3)
                   .arg(qs(channel), loop->segments[index]);
    }
    res.set_header("Cache-Control", "no-cache");
    res.set_content(ss(out), "application/vnd.apple.mpegurl");
}

} // namespace

void registerMediaFiles(httplib::Server &server)
{
    server.Get("/media/(.+)", serveMedia);
    // Digits only, so the channel can be joined into a folder path in serveLive without bringing
    // in slashes or dots.
    server.Get("/live/([0-9]+)/index\\.m3u8", serveLive);
}

} // namespace tvs
