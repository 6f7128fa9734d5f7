/*
 * Generates the demo lesson videos and the loops for the live channels, and packages them as MP4,
 * HLS or DASH. makeVideo() and makeLiveLoop() derive a hash from the inputs and skip the work if
 * matching output exists. Otherwise they synthesise a WAV, feed drawn frames and that WAV through
 * a GStreamer pipeline, and package the result in a temporary directory. Only when every step has
 * succeeded is the output published to the media directory. The HLS playlist and segments and the
 * DASH manifest are written here by parsing the encoded files directly.
 */
#include "Videos.h"
#include "Artwork.h"
#include "Gst.h"
#include "Synth.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace tvs::seed {

namespace {

// Used for drawing times, the raw video format, the keyframe interval and the length of the last
// HLS segment, so these stay in agreement.
constexpr int kFps = 15;
const QSize kFrame(480, 270);
// Part of both recipe hashes. Raise it after changing anything the hashes do not cover, such as
// the captions, the frame size, the encoder settings or the loop length; otherwise existing files
// are kept.
constexpr int kVideoVersion = 2;

// A piano walking up and down a major scale over a held chord: what a vocal lesson plays.
Arrangement lessonAudio(int seconds, int tonic)
{
    // The scale puts a note on every half second and starts over after 16 notes, or 8 seconds; the
    // chord is renewed every 4 seconds an octave lower. A 12-second lesson gets 23 scale notes,
    // the last at 11.0, and three chords.
    Arrangement a;
    a.seconds = float(seconds);
    static const int scale[] = {0, 2, 4, 5, 7, 9, 11, 12, 11, 9, 7, 5, 4, 2, 0, 0};
    for (int i = 0; i * 0.5 < seconds - 0.5; ++i)
        a.notes.push_back(NoteEvent{float(i * 0.5), 0.45f, 60 + tonic + scale[i % 16], 1, 0.6f});
    for (int bar = 0; bar * 4.0 < seconds; ++bar)
        for (int iv : {0, 4, 7})
            a.notes.push_back(NoteEvent{float(bar * 4.0), 3.9f, 48 + tonic + iv, 2, 0.35f});
    return a;
}

// Reads raw frames from standard input, which encode() supplies, and ends in the given sink. The
// raw stream has no headers, so size, format and rate here must match the frames exactly. Allowing
// at most kFps frames between keyframes gives one at least every second, which segmentTs() depends
// on for its cuts.
QStringList videoChain(const QStringList &sink)
{
    return QStringList{QStringLiteral("fdsrc"), QStringLiteral("fd=0"), QStringLiteral("!"),
                       QStringLiteral("rawvideoparse"), QStringLiteral("width=%1").arg(kFrame.width()),
                       QStringLiteral("height=%1").arg(kFrame.height()), QStringLiteral("format=bgrx"),
                       QStringLiteral("framerate=%1/1").arg(kFps), QStringLiteral("!"), QStringLiteral("videoconvert"),
                       QStringLiteral("!"), QStringLiteral("video/x-raw,format=I420"), QStringLiteral("!"),
                       QStringLiteral("x264enc"), QStringLiteral("speed-preset=veryfast"),
                       QStringLiteral("key-int-max=%1").arg(kFps), QStringLiteral("bitrate=450"),
                       QStringLiteral("!"), QStringLiteral("h264parse"), QStringLiteral("!")} +
           sink;
}

// The synthesised audio is resampled to 44100 Hz, the rate that writeManifest() announces for the
// DASH audio.
QStringList audioChain(const QString &wav, const QStringList &sink)
{
    return QStringList{QStringLiteral("filesrc"), QStringLiteral("location=") + wav, QStringLiteral("!"),
                       QStringLiteral("wavparse"), QStringLiteral("!"), QStringLiteral("audioconvert"),
                       QStringLiteral("!"), QStringLiteral("audioresample"), QStringLiteral("!"),
                       QStringLiteral("audio/x-raw,rate=44100"), QStringLiteral("!"), QStringLiteral("avenc_aac"),
                       QStringLiteral("bitrate=96000"), QStringLiteral("!"), QStringLiteral("aacparse"),
                       QStringLiteral("!")} +
           sink;
}

// The multiplexer is named so that the video and audio chains can both end in "mux." and join in
// one file.
QStringList tsMux(const QString &file)
{
    return QStringList{QStringLiteral("mpegtsmux"), QStringLiteral("name=mux"), QStringLiteral("!"),
                       QStringLiteral("filesink"), QStringLiteral("location=") + file};
}

bool encode(const QStringList &pipeline, const QString &title, const QString &caption, uint32_t color, int seconds,
            QString *error)
{
    // A 12-second video needs 180 frames. Frame i is drawn for time i / kFps, so the animation
    // follows playback time and not encoding speed.
    const int frames = seconds * kFps;
    return gstLaunch(pipeline, error, 300000, [&](const std::function<bool(const QByteArray &)> &write) {
        for (int i = 0; i < frames; ++i) {
            const QImage img = drawVideoFrame(title, caption, color, double(i) / kFps, kFrame);
            // The pipeline splits its input by byte count alone: each 480 by 270 frame must be
            // exactly 518400 bytes, four per pixel with no padding at the row ends.
            const QByteArray bytes(reinterpret_cast<const char *>(img.constBits()), img.sizeInBytes());
            // Stops drawing as soon as the pipeline no longer accepts data.
            if (!write(bytes))
                return false;
        }
        return true;
    });
}

// Position of one MP4 box within the file; the size includes the box header.
struct Box
{
    QByteArray type;
    qint64 offset, size;
};

// Walks the top level of an MP4 file without entering the boxes. Each starts with a big-endian
// 32-bit size and a four-letter type.
QList<Box> topBoxes(const QByteArray &d)
{
    QList<Box> out;
    qint64 i = 0;
    while (i + 8 <= d.size()) {
        auto u8 = [&d](qint64 at) { return quint64(uchar(d[at])); };
        qint64 size = qint64(u8(i) << 24 | u8(i + 1) << 16 | u8(i + 2) << 8 | u8(i + 3));
        // A size of 1 means that the real size follows the type as a 64-bit number.
        if (size == 1 && i + 16 <= d.size()) {
            size = 0;
            for (int k = 0; k < 8; ++k)
                size = size << 8 | qint64(u8(i + 8 + k));
        }
        // A size smaller than the header would stall or misdirect the walk, and one past the end
        // means a truncated box. Either ends the walk, and the boxes found before it are kept.
        if (size < 8 || i + size > d.size())
            break;
        out.append(Box{d.mid(i + 4, 4), i, size});
        i += size;
    }
    return out;
}

// One representation of a fragmented MP4: the header as initialisation, then one
// segment per fragment, all addressed by byte ranges of the one file.
QString representation(const QString &dir, const QString &file, const QString &attrs, bool video, double *seconds)
{
    QFile f(dir + u'/' + file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray d = f.readAll();
    const QList<Box> boxes = topBoxes(d);
    qint64 initEnd = -1;
    QString segments;
    int count = 0;
    for (int i = 0; i < boxes.size(); ++i) {
        // The initialisation range runs from byte 0 to the end of moov. Byte ranges include their
        // last byte, hence the -1: a moov at 32 with size 700 gives 0-731.
        if (boxes[i].type == "moov")
            initEnd = boxes[i].offset + boxes[i].size - 1;
        // A fragment is a moof box directly followed by its mdat, and both must lie in the same
        // range to be playable.
        if (boxes[i].type == "moof" && i + 1 < boxes.size() && boxes[i + 1].type == "mdat") {
            segments += QStringLiteral("<SegmentURL mediaRange=\"%1-%2\"/>")
                            .arg(boxes[i].offset)
                            .arg(boxes[i + 1].offset + boxes[i + 1].size - 1);
            ++count;
        }
    }
    // Without a header or fragments there is nothing to address; the empty string tells
    // writeManifest() to fail.
    if (initEnd < 0 || count == 0)
        return {};
    QString codecs = QStringLiteral("mp4a.40.2");
    if (video) {
        // After the four letters of avcC come a version byte and then profile, compatibility and
        // level, which form the codec string: bytes 64 00 1f give avc1.64001f.
        const qsizetype at = d.indexOf("avcC");
        codecs = at > 0 && at + 8 < d.size()
                     ? QStringLiteral("avc1.") + QString::fromLatin1(d.mid(at + 5, 3).toHex())
                     : QStringLiteral("avc1.640015");
    }
    *seconds = std::max(*seconds, count * 2.0);
    // The duration of 2000 at a timescale of 1000 declares two-second segments and must match the
    // fragment-duration passed to mp4mux in makeVideo().
    return QStringLiteral("<Representation id=\"%1\" %2 codecs=\"%3\"><BaseURL>%4</BaseURL>"
                          "<SegmentList timescale=\"1000\" duration=\"2000\"><Initialization range=\"0-%5\"/>%6"
                          "</SegmentList></Representation>")
        .arg(video ? QStringLiteral("video") : QStringLiteral("audio"), attrs, codecs, file)
        .arg(initEnd)
        .arg(segments);
}

// Expects video.mp4 and audio.mp4 in the directory already, since the byte ranges come from the
// finished files. The manifest names them relatively, so the three files must stay together when
// published.
bool writeManifest(const QString &dir, int seconds)
{
    double total = 0;
    const QString v = representation(dir, QStringLiteral("video.mp4"),
                                     QStringLiteral("bandwidth=\"450000\" width=\"%1\" height=\"%2\" frameRate=\"%3\"")
                                         .arg(kFrame.width())
                                         .arg(kFrame.height())
                                         .arg(kFps),
                                     true, &total);
    const QString a = representation(dir, QStringLiteral("audio.mp4"),
                                     QStringLiteral("bandwidth=\"96000\" audioSamplingRate=\"44100\""), false, &total);
    if (v.isEmpty() || a.isEmpty())
        return false;
    const QString mpd =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" profiles=\"urn:mpeg:dash:profile:isoff-main:2011\""
                       " type=\"static\" mediaPresentationDuration=\"PT%1S\" minBufferTime=\"PT2S\">\n"
                       "<Period id=\"0\" start=\"PT0S\">\n"
                       "<AdaptationSet id=\"1\" contentType=\"video\" mimeType=\"video/mp4\" segmentAlignment=\"true\">%2"
                       "</AdaptationSet>\n"
                       "<AdaptationSet id=\"2\" contentType=\"audio\" mimeType=\"audio/mp4\" lang=\"pt\">%3"
                       "</AdaptationSet>\n</Period>\n</MPD>\n")
            .arg(seconds)
            .arg(v, a);
    QFile f(dir + QStringLiteral("/index.mpd"));
    return f.open(QIODevice::WriteOnly) && f.write(mpd.toUtf8()) == mpd.toUtf8().size();
}

bool lessonWav(const QString &path, int seconds, int tonic)
{
    return writeWav(path.toStdString(), render(lessonAudio(seconds, tonic), 0));
}

// Cuts one MPEG-TS recording into HLS segments at video keyframes (at least
// `target` seconds apart), each segment starting at the PAT before its keyframe,
// and writes the playlist. hlssink2 sometimes never finishes, so this is done here.
bool segmentTs(const QString &tsFile, const QString &outDir, const QString &playlistName, double target)
{
    QFile f(tsFile);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray d = f.readAll();
    constexpr int kPacket = 188;
    // Transport stream packets have a fixed size; an incomplete packet at the end is ignored.
    const qsizetype packets = d.size() / kPacket;
    auto byte = [&d](qsizetype at) { return quint32(uchar(d[at])); };
    int pmtPid = -1, videoPid = -1;
    struct Cut
    {
        // Index of the packet where a segment starts, which may lie before the keyframe whose time
        // is stored alongside.
        qsizetype packet;
        double pts;
    };
    QList<Cut> cuts;
    qsizetype lastPat = -1;
    double firstPts = -1, lastPts = 0;
    for (qsizetype i = 0; i < packets; ++i) {
        const qsizetype at = i * kPacket;
        // Every packet must begin with the sync byte; a mismatch means the packet grid is lost, so
        // nothing is cut.
        if (byte(at) != 0x47)
            return false;
        const bool start = byte(at + 1) & 0x40;
        const int pid = int((byte(at + 1) & 0x1F) << 8 | byte(at + 2));
        // Bit 2 announces an adaptation field and bit 1 a payload; a packet can have both, and
        // then the payload comes after the field.
        const int afc = int(byte(at + 3) >> 4) & 3;
        qsizetype payload = at + 4;
        bool randomAccess = false;
        if (afc & 2) {
            const int len = int(byte(at + 4));
            // The random access flag marks the packet in which a keyframe begins. The flags byte
            // exists only if the field length is above zero.
            randomAccess = len > 0 && (byte(at + 5) & 0x40);
            payload += 1 + len;
        }
        if (!(afc & 1) || payload >= at + kPacket)
            continue;
        // PID 0 carries the PAT, whose first entry leads to the PMT, which in turn names the video
        // PID. Until both are known, video packets match no branch and are passed over.
        if (pid == 0) {
            lastPat = i;
            if (start && pmtPid < 0) {
                const qsizetype t = payload + 1 + byte(payload); // pointer field
                // Eight bytes of section header and a two-byte program number precede the PID,
                // hence offset 10.
                pmtPid = int((byte(t + 10) & 0x1F) << 8 | byte(t + 11));
            }
        } else if (pid == pmtPid && start && videoPid < 0) {
            const qsizetype t = payload + 1 + byte(payload);
            const int sectionLen = int((byte(t + 1) & 0x0F) << 8 | byte(t + 2));
            const int infoLen = int((byte(t + 10) & 0x0F) << 8 | byte(t + 11));
            qsizetype e = t + 12 + infoLen;
            // The section length counts from after its own field and includes a four-byte
            // checksum, which is not a stream entry.
            const qsizetype end = t + 3 + sectionLen - 4;
            while (e + 5 <= end && e + 5 < at + kPacket) {
                const int type = int(byte(e));
                const int epid = int((byte(e + 1) & 0x1F) << 8 | byte(e + 2));
                // Stream type 0x1B is H.264 video.
                if (type == 0x1B)
                    videoPid = epid;
                e += 5 + int((byte(e + 3) & 0x0F) << 8 | byte(e + 4));
            }
        } else if (pid == videoPid && start && byte(payload) == 0 && byte(payload + 1) == 0 && byte(payload + 2) == 1 &&
                   (byte(payload + 7) & 0x80)) {
            const qsizetype p = payload + 9;
            // The 33-bit timestamp is spread over five bytes as 3, 8, 7, 8 and 7 bits with marker
            // bits between them, which the shifts drop. It counts in units of 1/90000 second.
            const quint64 pts = (quint64(byte(p) >> 1) & 7) << 30 | quint64(byte(p + 1)) << 22 |
                                quint64(byte(p + 2) >> 1) << 15 | quint64(byte(p + 3)) << 7 | quint64(byte(p + 4) >> 1);
            const double seconds = double(pts) / 90000.0;
            if (firstPts < 0)
                firstPts = seconds;
            lastPts = seconds;
            // The small tolerance keeps rounding from rejecting a keyframe exactly `target`
            // seconds after the last cut. The first cut goes back to packet 0 so that no leading
            // packet is lost; later ones go back to the latest PAT if it is fewer than 64 packets
            // away, and otherwise start at the keyframe itself.
            if (randomAccess && (cuts.isEmpty() || seconds - cuts.last().pts >= target - 0.01))
                cuts.append(Cut{cuts.isEmpty() ? 0 : (lastPat >= 0 && i - lastPat < 64 ? lastPat : i), seconds});
        }
    }
    if (cuts.isEmpty())
        return false;
    const double frame = 1.0 / kFps;
    QString list = QStringLiteral("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:%1\n#EXT-X-MEDIA-SEQUENCE:0\n"
                                  "#EXT-X-PLAYLIST-TYPE:VOD\n")
                       .arg(int(std::ceil(target)));
    for (qsizetype k = 0; k < cuts.size(); ++k) {
        const qsizetype from = cuts[k].packet * kPacket;
        const qsizetype to = k + 1 < cuts.size() ? cuts[k + 1].packet * kPacket : packets * kPacket;
        // A segment lasts until the next cut. The final one has no successor, so one frame is
        // added to the last timestamp: a cut at 3.4 with a last frame at 5.333 gives 5.4 - 3.4 =
        // 2.0 seconds.
        const double length = (k + 1 < cuts.size() ? cuts[k + 1].pts : lastPts + frame) - cuts[k].pts;
        // Numbers are padded to five digits, so the first file is seg00000.ts.
        const QString name = QStringLiteral("seg%1.ts").arg(k, 5, 10, QLatin1Char('0'));
        QFile out(outDir + u'/' + name);
        if (!out.open(QIODevice::WriteOnly) || out.write(d.mid(from, to - from)) != to - from)
            return false;
        list += QStringLiteral("#EXTINF:%1,\n%2\n").arg(length, 0, 'f', 3).arg(name);
    }
    // Marks the playlist as complete, so a player does not poll for more segments.
    list += QStringLiteral("#EXT-X-ENDLIST\n");
    QFile pl(outDir + u'/' + playlistName);
    return pl.open(QIODevice::WriteOnly) && pl.write(list.toUtf8()) == list.toUtf8().size();
}

} // namespace

// Fills in the stream address for an entry and creates its files if they are missing. The address,
// duration and prefix are set even when the files already exist, while `made` is set only in a run
// that tries to build them.
bool makeVideo(const VideoEntry &entry, uint32_t color, VideoResult *out, QString *error)
{
    // The id itself is the stream here; nothing is rendered, so no directory is created either.
    if (entry.videoType == "youtube_video") {
        out->stream = QString::fromStdString(entry.youtubeId);
        out->durationMs = 0;
        return true;
    }
    const QString title = QString::fromStdString(entry.title);
    const QString caption = QStringLiteral("Vídeo aula Tonvela");
    // The hash becomes part of the published name, so a changed title, type, length, colour or
    // version leads to a new path instead of overwriting the old one.
    const QString hash = recipeHash(QStringLiteral("%1|%2|%3|%4|%5|%6")
                                        .arg(kVideoVersion)
                                        .arg(kSynthVersion)
                                        .arg(title, QString::fromStdString(entry.videoType))
                                        .arg(entry.seconds)
                                        .arg(color));
    const QString rel = QStringLiteral("videos/%1").arg(entry.id);
    const QString dir = mediaDir() + u'/' + rel;
    QDir().mkpath(dir);
    const QString tmp = mediaDir() + QStringLiteral("/.tmp/video-%1-%2").arg(entry.id).arg(hash);
    // Clears leftovers of an interrupted run before starting.
    QDir(tmp).removeRecursively();
    QDir().mkpath(tmp);
    const QString wav = tmp + QStringLiteral("/audio.wav");
    out->durationMs = entry.seconds * 1000;
    // Varies the key between lessons: id 101 gives 3, so its scale starts at MIDI note 63.
    const int tonic = entry.id % 7;

    bool ok = true;
    if (entry.videoType == "m3u8_video") {
        const QString name = QStringLiteral("hls-") + hash;
        out->stream = QStringLiteral("/media/") + rel + u'/' + name + QStringLiteral("/index.m3u8");
        out->keepPrefix = rel + u'/' + name;
        if (!QFileInfo::exists(dir + u'/' + name + QStringLiteral("/index.m3u8"))) {
            const QString seg = tmp + QStringLiteral("/hls");
            QDir().mkpath(seg);
            const QString ts = tmp + QStringLiteral("/all.ts");
            // The order is fixed: the pipeline reads the WAV, and segmentTs() reads the finished
            // recording. The first failure skips the remaining steps, so nothing incomplete is
            // published.
            ok = lessonWav(wav, entry.seconds, tonic) &&
                 encode(tsMux(ts) + videoChain({QStringLiteral("mux.")}) + audioChain(wav, {QStringLiteral("mux.")}),
                        title, caption, color, entry.seconds, error) &&
                 segmentTs(ts, seg, QStringLiteral("index.m3u8"), 2.0) &&
                 publish(seg, dir + u'/' + name);
            out->made = ok;
        }
    } else if (entry.videoType == "mpd_video") {
        const QString name = QStringLiteral("dash-") + hash;
        out->stream = QStringLiteral("/media/") + rel + u'/' + name + QStringLiteral("/index.mpd");
        out->keepPrefix = rel + u'/' + name;
        if (!QFileInfo::exists(dir + u'/' + name + QStringLiteral("/index.mpd"))) {
            const QString seg = tmp + QStringLiteral("/dash");
            QDir().mkpath(seg);
            // Fragmented output supplies the moof and mdat pairs that representation() looks for.
            // Video and audio get a multiplexer and a file each, because the manifest describes
            // them as separate sets.
            auto fragmented = [](const QString &file) {
                return QStringList{QStringLiteral("mp4mux"), QStringLiteral("fragment-duration=2000"),
                                   QStringLiteral("streamable=true"), QStringLiteral("!"), QStringLiteral("filesink"),
                                   QStringLiteral("location=") + file};
            };
            ok = lessonWav(wav, entry.seconds, tonic) &&
                 encode(videoChain(fragmented(seg + QStringLiteral("/video.mp4"))) +
                            audioChain(wav, fragmented(seg + QStringLiteral("/audio.mp4"))),
                        title, caption, color, entry.seconds, error);
            if (ok && !writeManifest(seg, entry.seconds)) {
                *error = QStringLiteral("could not write the DASH manifest");
                ok = false;
            }
            ok = ok && publish(seg, dir + u'/' + name);
            out->made = ok;
        }
    } else {
        // Both mp4_video and video_link end up here, as would any type not handled above. This is
        // the only branch that offers a download, since its result is a single file.
        const QString name = QStringLiteral("video-") + hash + QStringLiteral(".mp4");
        out->stream = QStringLiteral("/media/") + rel + u'/' + name;
        out->download = out->stream;
        out->keepPrefix = rel + u'/' + name;
        if (!QFileInfo::exists(dir + u'/' + name)) {
            const QString file = tmp + QStringLiteral("/video.mp4");
            // With faststart the index is placed ahead of the media data, so playback can begin
            // before the whole file has arrived.
            ok = lessonWav(wav, entry.seconds, tonic) &&
                 encode(QStringList{QStringLiteral("mp4mux"), QStringLiteral("name=mux"),
                                    QStringLiteral("faststart=true"), QStringLiteral("!"), QStringLiteral("filesink"),
                                    QStringLiteral("location=") + file} +
                            videoChain({QStringLiteral("mux.")}) + audioChain(wav, {QStringLiteral("mux.")}),
                        title, caption, color, entry.seconds, error) &&
                 publish(file, dir + u'/' + name);
            out->made = ok;
        }
    }
    QDir(tmp).removeRecursively();
    return ok;
}

// Creates the HLS recording for a live channel. Its directory has a fixed name without a hash, so
// a .recipe file inside records what the content was made from.
bool makeLiveLoop(const LiveEntry &entry, uint32_t color, bool *made, QString *error)
{
    constexpr int kSeconds = 24;
    const QString title = QString::fromStdString(entry.title);
    const QString caption = QStringLiteral("● AO VIVO");
    const QString hash = recipeHash(QStringLiteral("live|%1|%2|%3|%4").arg(kVideoVersion).arg(kSynthVersion).arg(title).arg(color));
    const QString dir = mediaDir() + QStringLiteral("/live/%1").arg(entry.id);
    QFile stamp(dir + QStringLiteral("/.recipe"));
    // Both the matching recipe and the playlist must be present; if either is missing, the loop is
    // made again.
    if (stamp.open(QIODevice::ReadOnly) && QString::fromLatin1(stamp.readAll()) == hash &&
        QFileInfo::exists(dir + QStringLiteral("/loop.m3u8"))) {
        *made = false;
        return true;
    }
    stamp.close();
    const QString tmp = mediaDir() + QStringLiteral("/.tmp/live-%1-%2").arg(entry.id).arg(hash);
    QDir(tmp).removeRecursively();
    const QString seg = tmp + QStringLiteral("/live");
    QDir().mkpath(seg);
    const QString wav = tmp + QStringLiteral("/audio.wav");
    const QString ts = tmp + QStringLiteral("/all.ts");
    bool ok = lessonWav(wav, kSeconds, entry.id + 2) &&
              encode(tsMux(ts) + videoChain({QStringLiteral("mux.")}) + audioChain(wav, {QStringLiteral("mux.")}),
                     title, caption, color, kSeconds, error) &&
              segmentTs(ts, seg, QStringLiteral("loop.m3u8"), 2.0);
    if (ok) {
        // The recipe is written last and next to the segments, so it is published together with
        // the content it describes.
        QFile s(seg + QStringLiteral("/.recipe"));
        ok = s.open(QIODevice::WriteOnly) && s.write(hash.toLatin1()) == hash.size();
        // Closing flushes the recipe to disk before the directory is published.
        s.close();
        ok = ok && publish(seg, dir);
    }
    QDir(tmp).removeRecursively();
    *made = ok;
    return ok;
}

} // namespace tvs::seed
