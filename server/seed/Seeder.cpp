/*
 * Builds the demo catalogue: audio, pictures and videos in the media folder, then the database
 * rows that point at them. Audio and picture files are named by a hash of what they are made from,
 * so a repeated run makes only what is missing. run() plans the audio names, lets worker threads
 * render tracks while its own thread draws and makes videos, and joins them before it looks at the
 * errors. Only a run without errors goes on to write the rows, add the social content once, delete
 * files no longer wanted and record the seed version, in that order.
 */
#include "Seeder.h"
#include "Accounts.h"
#include "Api.h"
#include "Artwork.h"
#include "Crypto.h"
#include "Db.h"
#include "Gst.h"
#include "Schema.h"
#include "Songbook.h"
#include "Synth.h"
#include "Videos.h"
#include "api/KeyVariants.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace tvs {

QString randomDemoPassword()
{
    return randomToken(9);
}

namespace seed {

namespace {

// Raise when the catalogue rows or the drawing change; file names carry their own recipes.
const char *const kSeedVersion = "2";
// Not part of the cover recipes: after a change here, covers already on disk keep their old size
// unless the tags in those recipes change too.
constexpr int kCoverSize = 400;

QString u8(const std::string &s)
{
    return QString::fromStdString(s);
}

// The key variant's label (KeyVariants); every seeded shift is one of the table's.
QString shiftLabel(int shift)
{
    const KeyVariants::Variant *v = KeyVariants::bySemitones(shift);
    Q_ASSERT(v);
    // With asserts compiled out, a shift missing from the table falls back to its bare number, 3
    // giving "3".
    return v ? QString::fromLatin1(v->label) : QString::number(shift);
}

// How tracks are encoded; part of every audio file's recipe.
const char *const kAudioEncoding = "mp3 64k cbr fast";

// Lists what the audio of a song depends on; run() adds the shift and hashes the result into the
// file name. A new input to the sound must be added here, or old files pass for current ones.
// Lyrics are left out, so editing them renders nothing again.
QString songRecipe(const Song &s)
{
    // Title and encoding go in through one arg call, so a "%6" inside a title is not taken for a
    // place marker.
    QString r = QStringLiteral("%1|%2|%3|%4|%5|%6")
                    .arg(kSynthVersion)
                    .arg(int(s.style))
                    .arg(s.tonic)
                    .arg(s.tempo)
                    .arg(u8(s.title), QLatin1String(kAudioEncoding));
    // A chord with root 9, quality "m" and no slash bass adds "|9m/-1".
    for (const Chord &c : s.verse)
        r += QStringLiteral("|%1%2/%3").arg(c.root).arg(u8(c.quality)).arg(c.bass);
    for (const Chord &c : s.chorus)
        r += QStringLiteral("|%1%2/%3").arg(c.root).arg(u8(c.quality)).arg(c.bass);
    return r;
}

// One key of a track: the shift in semitones and the file's path relative to the media folder.
struct Variant
{
    int shift;
    QString rel; // "audio/<id>/k+2-<hash>.mp3"
};

// `entry` points into the track list held by run(), which must outlive the worker threads.
struct PlannedTrack
{
    const TrackEntry *entry;
    std::vector<Variant> variants;
};

// Renders the missing keys of one track to WAV and encodes them with one gst-launch.
bool makeTrack(const PlannedTrack &t, int *made, QString *error)
{
    std::vector<const Variant *> missing;
    for (const Variant &v : t.variants)
        if (!QFileInfo::exists(mediaDir() + u'/' + v.rel))
            missing.push_back(&v);
    if (missing.empty())
        return true;
    // Named by song id, so workers busy with different songs write apart. Whatever a broken-off
    // attempt left there is removed first.
    const QString tmp = mediaDir() + QStringLiteral("/.tmp/track-%1").arg(t.entry->song.id);
    QDir(tmp).removeRecursively();
    QDir().mkpath(tmp);
    QElapsedTimer dbg;
    dbg.start();
    // Arranged once; each key is the same arrangement rendered at its own shift.
    const Arrangement arr = arrange(t.entry->song);
    QStringList args;
    for (const Variant *v : missing) {
        const QString wav = tmp + QStringLiteral("/k%1.wav").arg(v->shift);
        if (!writeWav(wav.toStdString(), render(arr, v->shift))) {
            *error = QStringLiteral("cannot write ") + wav;
            return false;
        }
        // Each key adds a complete chain from filesrc to filesink. No "!" stands between one
        // filesink and the next filesrc, so gst-launch runs the chains side by side in one
        // pipeline. These encoder settings and kAudioEncoding must change together, because only
        // that string reaches the file names.
        args << QStringLiteral("filesrc") << QStringLiteral("location=") + wav << QStringLiteral("!")
             << QStringLiteral("wavparse") << QStringLiteral("!") << QStringLiteral("audioconvert")
             << QStringLiteral("!") << QStringLiteral("lamemp3enc") << QStringLiteral("target=bitrate")
             << QStringLiteral("bitrate=64") << QStringLiteral("cbr=true")
             << QStringLiteral("encoding-engine-quality=fast") << QStringLiteral("!")
             << QStringLiteral("xingmux") << QStringLiteral("!") << QStringLiteral("filesink")
             << QStringLiteral("location=") + tmp + QStringLiteral("/k%1.mp3").arg(v->shift);
    }
    const qint64 rendered = dbg.elapsed();
    if (!gstLaunch(args, error))
        return false;
    if (qEnvironmentVariableIsSet("TONVELA_SEED_TRACE"))
        fprintf(stderr, "track %d: %zu keys render %lld ms encode %lld ms\n", t.entry->song.id, missing.size(), rendered, dbg.elapsed() - rendered);
    // Files get their final names only after the whole pipeline has succeeded; a half-encoded file
    // under its final name would count as finished on the next run.
    for (const Variant *v : missing) {
        if (!publish(tmp + QStringLiteral("/k%1.mp3").arg(v->shift), mediaDir() + u'/' + v->rel)) {
            *error = QStringLiteral("cannot store ") + v->rel;
            return false;
        }
        // Counted one by one, so keys stored before a failure still show in the report.
        ++*made;
    }
    QDir(tmp).removeRecursively();
    return true;
}

// Drawn only when missing: the name carries the recipe, so a file there is this picture.
template <typename Draw> bool saveJpeg(Draw draw, const QString &rel)
{
    const QString path = mediaDir() + u'/' + rel;
    if (QFileInfo::exists(path))
        return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The format is passed to save() explicitly because the ".part" suffix does not tell it. If
    // saving fails, publish is not reached and the final name stays free; cleanUp later removes a
    // leftover ".part", which is in no keep list.
    const QString tmp = path + QStringLiteral(".part");
    return draw().save(tmp, "JPG", 85) && publish(tmp, path);
}

// Gives names such as "covers/12-<hash>.jpg"; a changed recipe gives a new name, and the old file
// is left for cleanUp.
QString coverRel(const QString &kind, int id, const QString &recipe)
{
    return QStringLiteral("%1/%2-%3.jpg").arg(kind).arg(id).arg(recipeHash(recipe));
}

// Numbered parameters let the update half reuse the values of the insert. It leaves out
// views_count (?16) and created (?20), so seeding again keeps the views counted since and the
// item's date. The order of ?1 to ?22 must match both args calls in run().
std::string upsertMediaSql()
{
    return "INSERT INTO media(id, category_id, subcategory_id, title, type, video_type, description, cover, stream,"
           " download, duration, preview_duration, can_preview, can_download, is_free, views_count, lyrics, chord,"
           " featured, created, search_title, search_text)"
           " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22)"
           " ON CONFLICT(id) DO UPDATE SET category_id = ?2, subcategory_id = ?3, title = ?4, type = ?5,"
           " video_type = ?6, description = ?7, cover = ?8, stream = ?9, download = ?10, duration = ?11,"
           " preview_duration = ?12, can_preview = ?13, can_download = ?14, is_free = ?15, lyrics = ?17,"
           " chord = ?18, featured = ?19, search_title = ?21, search_text = ?22";
}

// The seeded comments and replies are stored as Base64, so their text passes through here before
// it is bound.
std::string b64(const std::string &text)
{
    return QByteArray::fromStdString(text).toBase64().toStdString();
}

// Comments, replies and likes by a few demo people; made once, then left to the users.
void seedSocial(const std::vector<int> &audioIds, const std::vector<int> &videoIds, qint64 epoch)
{
    const auto people = commenters();
    for (const PersonEntry &p : people)
        ensureAccount(u8(p.email), u8(p.name), QString());
    ensureAccount(QStringLiteral("demo@example.com"), QStringLiteral("Conta Demo"), QString());
    const auto &texts = commentTexts();
    const auto &replies = replyTexts();
    // The accounts are made before this point because WriteTxn holds a plain std::mutex: a call
    // that took the write lock again on this thread would hang.
    WriteTxn tx;
    Stmt comment("INSERT INTO comments(media_id, email, content, date) VALUES(?, ?, ?, ?)");
    Stmt reply("INSERT INTO replies(comment_id, email, content, date) VALUES(?, ?, ?, ?)");
    Stmt like("INSERT OR IGNORE INTO likes(media_id, email, created) VALUES(?, ?, ?)");
    // The connection belongs to this thread, so lastInsertId() is the row just inserted, whatever
    // other threads do.
    auto addComment = [&](int media, const std::string &email, const std::string &text, qint64 date) {
        comment.reset();
        comment.args(media, email, b64(text), date).run();
        return Db::lastInsertId();
    };
    auto addReply = [&](qint64 parent, const std::string &email, const std::string &text, qint64 date) {
        reply.reset();
        reply.args(parent, email, b64(text), date).run();
    };
    // The newest track has a long thread (three pages) whose oldest comment has two pages of replies.
    const int busy = audioIds.front();
    // Receives the oldest comment, the one that gets the replies. Comments are 5400 s apart, from
    // 124200 s before the epoch (i = 0) to 5400 s (i = 22).
    qint64 first = 0;
    for (int i = 0; i < 23; ++i) {
        const qint64 date = epoch - qint64(23 - i) * 5400;
        const qint64 id = addComment(busy, people[size_t(i) % people.size()].email, texts[size_t(i) % texts.size()], date);
        if (i == 0)
            first = id;
    }
    // Starts 4200 s after the comment it answers and adds a reply every 600 s. The r + 1 begins
    // with the second person, as the first wrote the comment.
    for (int r = 0; r < 13; ++r)
        addReply(first, people[size_t(r + 1) % people.size()].email, replies[size_t(r) % replies.size()],
                 epoch - 120000 + r * 600);
    addComment(busy, "demo@example.com", "Meu primeiro comentário no Tonvela!", epoch - 60);
    // A few comments on other items, at ages from minutes to over a year.
    static const qint64 ages[] = {40, 3 * 60, 90 * 60, 26 * 3600, 8 * 86400, 40 * 86400, 400 * 86400, 800 * 86400};
    // Items get k % 4 comments, so every fourth has none. For k = 2 the picks are 6 and 7:
    // comments 400 and 800 days old, the second with one reply.
    for (size_t k = 1; k < audioIds.size() && k < 16; ++k) {
        const int n = int(k % 4);
        for (int i = 0; i < n; ++i) {
            const size_t pick = k * 3 + size_t(i);
            const qint64 id = addComment(audioIds[k], people[pick % people.size()].email, texts[pick % texts.size()],
                                         epoch - ages[pick % 8]);
            // Replies follow 30 s after their comment. Even at the youngest age, 40 s, the last
            // falls 9 s before the epoch, so none is dated after it.
            for (int r = 0; r < int(pick % 3); ++r)
                addReply(id, people[(pick + 1 + size_t(r)) % people.size()].email, replies[(pick + size_t(r)) % replies.size()],
                         epoch - ages[pick % 8] + 30 + r);
        }
    }
    for (size_t k = 0; k < videoIds.size(); k += 2)
        addComment(videoIds[k], people[k % people.size()].email, texts[(k + 5) % texts.size()], epoch - ages[k % 8]);
    // Spreads likes without randomness: among any five people in a row exactly two like a given
    // track. For the first track these are people 0 and 2.
    for (size_t k = 0; k < audioIds.size(); ++k)
        for (size_t p = 0; p < people.size(); ++p)
            if ((k * 7 + p * 3) % 5 < 2) {
                like.reset();
                like.args(audioIds[k], people[p].email, epoch).run();
            }
    // An exception before this line rolls everything back, so a later run does not find half the
    // threads.
    tx.commit();
}

// Deletes what the finished run did not name, such as files of older recipes. Only the four
// folders listed are searched; a new kind of file stored in one of them must be entered in `keep`
// or `keepPrefixes`, or it disappears at the end of the run.
void cleanUp(const QSet<QString> &keep, const QStringList &keepPrefixes)
{
    const QString root = mediaDir();
    QDir(root + QStringLiteral("/.tmp")).removeRecursively();
    for (const char *sub : {"audio", "covers", "categories", "videos"}) {
        QDirIterator it(root + u'/' + QLatin1String(sub), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString rel = QDir(root).relativeFilePath(path);
            if (keep.contains(rel))
                continue;
            bool kept = false;
            // The added slash keeps "videos/10" from also sparing "videos/101/...". Equality lets
            // a prefix name a single file.
            for (const QString &p : keepPrefixes)
                kept = kept || rel == p || rel.startsWith(p + u'/');
            if (!kept)
                QFile::remove(path);
        }
    }
}

} // namespace

QString Report::summary() const
{
    QString s = QStringLiteral("seed: %1 tracks (%2 key variants, %3 made now), %4 videos (%5 made now) in %6 s")
                    .arg(tracks)
                    .arg(variants)
                    .arg(variantsMade)
                    .arg(videos)
                    .arg(videosMade)
                    .arg(seconds, 0, 'f', 1);
    // The two times overlap, since audio and pictures are made at once; they do not add up to the
    // total.
    if (variantsMade + videosMade > 0)
        s += QStringLiteral(" (audio %1 s, pictures and videos %2 s)").arg(audioSeconds, 0, 'f', 1).arg(mainSeconds, 0, 'f', 1);
    for (const QString &e : errors)
        s += QStringLiteral("\nseed error: ") + e;
    return s;
}

// A missing entry or another version counts as incomplete, so raising kSeedVersion makes this
// false until a run has succeeded.
bool isComplete()
{
    return metaValue("seed_complete").value_or(std::string()) == kSeedVersion;
}

Report run()
{
    QElapsedTimer timer;
    timer.start();
    Report report;
    QDir().mkpath(mediaDir());
    // Done before any worker starts, as they create their scratch folders in here. A second run on
    // the same media folder would delete them under the first, so only one may be active.
    QDir(mediaDir() + QStringLiteral("/.tmp")).removeRecursively();

    // The moment of the first seeding, kept for later runs: items added by a newer seed are dated
    // on the same scale as the existing ones.
    auto epochText = metaValue("seed_epoch");
    if (!epochText) {
        epochText = std::to_string(nowSeconds());
        setMetaValue("seed_epoch", *epochText);
    }
    const qint64 epoch = std::stoll(*epochText);

    const auto cats = categories();
    const auto allTracks = tracks();
    const auto allVideos = videos();
    // Points into `cats`, which stays unchanged until the end of the function.
    std::map<int, const CategoryEntry *> catById;
    std::map<int, QString> subName;
    for (const CategoryEntry &c : cats) {
        catById[c.id] = &c;
        for (const auto &[id, name] : c.subs)
            subName[id] = u8(name);
    }

    // Names every planned file, including those already on disk, since cleanUp deletes the rest.
    QSet<QString> keep;
    QStringList keepPrefixes;
    std::vector<PlannedTrack> plan;
    for (const TrackEntry &t : allTracks) {
        PlannedTrack p{&t, {}};
        const QString recipe = songRecipe(t.song);
        for (int shift : t.song.shifts) {
            // The shift is hashed as well as shown in the label, so each key has its own hash.
            const QString rel = QStringLiteral("audio/%1/k%2-%3.mp3")
                                    .arg(t.song.id)
                                    .arg(shiftLabel(shift), recipeHash(recipe + QStringLiteral("|%1").arg(shift)));
            p.variants.push_back(Variant{shift, rel});
            keep.insert(rel);
        }
        report.variants += int(p.variants.size());
        plan.push_back(std::move(p));
    }
    report.tracks = int(plan.size());

    // Audio on worker threads; pictures and videos (QPainter text) on this one meanwhile.
    std::atomic<size_t> next{0};
    std::atomic<int> made{0};
    std::atomic<qint64> audioDone{0};
    std::mutex errorsMutex;
    QStringList workerErrors;
    // At least two, even where the ideal count is 1 or unknown. The environment variable can go
    // below that: 1 gives one worker and 40 gives 16, while an unset or non-numeric value reads as
    // 0 and changes nothing.
    int workers = std::max(2, QThread::idealThreadCount());
    if (const int forced = qEnvironmentVariableIntValue("TONVELA_SEED_WORKERS"); forced > 0)
        workers = std::min(forced, 16);
    std::vector<std::thread> pool;
    for (int w = 0; w < workers; ++w)
        pool.emplace_back([&] {
            // The atomic counter hands each index to exactly one worker. The plan was complete
            // before the first thread started and is only read from then on, so it needs no lock.
            // A failed track is noted and the worker goes on to the next.
            for (size_t i = next++; i < plan.size(); i = next++) {
                int n = 0;
                QString error;
                if (!makeTrack(plan[i], &n, &error)) {
                    std::lock_guard lock(errorsMutex);
                    workerErrors << QStringLiteral("track %1: %2").arg(plan[i].entry->song.id).arg(error);
                }
                made += n;
            }
            audioDone = std::max<qint64>(audioDone, timer.elapsed());
        });

    std::map<int, QString> catThumb;
    for (const CategoryEntry &c : cats) {
        // A change to drawCover alone does not alter this recipe; without a new "cat2" tag,
        // saveJpeg would keep the old picture.
        const QString recipe = QStringLiteral("cat2|%1|%2|%3").arg(c.id).arg(u8(c.name)).arg(c.color);
        const QString rel = coverRel(QStringLiteral("categories"), c.id, recipe);
        if (!saveJpeg(
                [&] {
                    return drawCover(u8(c.name), QStringLiteral("Categoria"), c.color, uint32_t(c.id * 31),
                                     kCoverSize);
                },
                rel))
            report.errors << QStringLiteral("cannot save ") + rel;
        keep.insert(rel);
        catThumb[c.id] = QStringLiteral("/media/") + rel;
    }
    std::map<int, QString> trackCover;
    for (const TrackEntry &t : allTracks) {
        const CategoryEntry &c = *catById.at(t.category);
        const QString title = u8(t.song.title);
        // Category name and colour appear on the cover, so changing either redraws the covers of
        // all its tracks.
        const QString recipe =
            QStringLiteral("track2|%1|%2|%3|%4").arg(t.song.id).arg(title, u8(c.name)).arg(c.color);
        const QString rel = coverRel(QStringLiteral("covers"), t.song.id, recipe);
        if (!saveJpeg([&] { return drawCover(title, u8(c.name), c.color, uint32_t(t.song.id), kCoverSize); },
                      rel))
            report.errors << QStringLiteral("cannot save ") + rel;
        keep.insert(rel);
        trackCover[t.song.id] = QStringLiteral("/media/") + rel;
    }
    std::map<int, VideoResult> videoOut;
    std::map<int, QString> videoCover;
    for (const VideoEntry &v : allVideos) {
        const CategoryEntry &c = *catById.at(v.category);
        const QString title = u8(v.title);
        const QString recipe = QStringLiteral("video2|%1|%2|%3").arg(v.id).arg(title).arg(c.color);
        const QString rel = coverRel(QStringLiteral("covers"), v.id, recipe);
        if (!saveJpeg(
                [&] { return drawBanner(title, subName[v.sub], c.color, uint32_t(v.id), QSize(640, 360)); },
                rel))
            report.errors << QStringLiteral("cannot save ") + rel;
        keep.insert(rel);
        videoCover[v.id] = QStringLiteral("/media/") + rel;
        VideoResult r;
        QString error;
        if (!makeVideo(v, c.color, &r, &error))
            report.errors << QStringLiteral("video %1: %2").arg(v.id).arg(error);
        // Videos are kept by a path prefix, because the names of the files under it are not known
        // here.
        if (!r.keepPrefix.isEmpty())
            keepPrefixes << r.keepPrefix;
        report.videosMade += r.made ? 1 : 0;
        // Stored after a failure too, but then the error check below returns before any row uses
        // it.
        videoOut[v.id] = r;
    }
    report.videos = int(allVideos.size());
    std::map<int, QString> liveCover;
    for (const LiveEntry &l : liveChannels()) {
        // The 900 keeps channel pictures apart from tracks and videos in the same folder, as long
        // as those ids stay below it.
        const QString rel =
            coverRel(QStringLiteral("covers"), 900 + l.id, QStringLiteral("live2|%1").arg(l.id));
        if (!saveJpeg([&] { return drawLivePoster(0xFFC62828, uint32_t(900 + l.id), QSize(640, 360)); }, rel))
            report.errors << QStringLiteral("cannot save ") + rel;
        keep.insert(rel);
        liveCover[l.id] = QStringLiteral("/media/") + rel;
        bool madeNow = false;
        QString error;
        if (!makeLiveLoop(l, 0xFFC62828, &madeNow, &error))
            report.errors << QStringLiteral("live %1: %2").arg(l.id).arg(error);
    }

    report.mainSeconds = timer.elapsed() / 1000.0;
    // After the join nobody else touches `workerErrors` and `made`, so they are read below without
    // the mutex. mainSeconds is taken before it, to leave out the waiting.
    for (std::thread &t : pool)
        t.join();
    report.audioSeconds = audioDone / 1000.0;
    report.variantsMade = made;
    report.errors += workerErrors;
    // On failure the rows stay as they were, and the files they name are still there because
    // cleanUp has not run. What was made now is found and skipped next time.
    if (!report.errors.isEmpty()) {
        report.ok = false;
        report.seconds = timer.elapsed() / 1000.0;
        return report;
    }

    // The catalogue rows, all at once.
    std::vector<int> audioIds, videoIds;
    {
        // One transaction, so requests see the old catalogue or the new one, never a mixture; an
        // exception rolls it back.
        WriteTxn tx;
        Stmt cat("INSERT INTO categories(id, parent_id, name, thumbnail, position) VALUES(?1, ?2, ?3, ?4, ?5)"
                 " ON CONFLICT(id) DO UPDATE SET parent_id = ?2, name = ?3, thumbnail = ?4, position = ?5");
        int pos = 0;
        for (const CategoryEntry &c : cats) {
            cat.reset();
            // Top-level categories have a null parent. Subcategories follow their parent, share
            // its thumbnail and count positions from 0 again.
            cat.args(c.id, nullptr, c.name, ss(catThumb[c.id]), pos++).run();
            int subPos = 0;
            for (const auto &[id, name] : c.subs) {
                cat.reset();
                cat.args(id, c.id, name, ss(catThumb[c.id]), subPos++).run();
            }
        }
        const std::string sql = upsertMediaSql();
        Stmt media(sql.c_str());
        Stmt clearKeys("DELETE FROM media_keys WHERE media_id = ?");
        Stmt key("INSERT INTO media_keys(media_id, shift, stream, chord) VALUES(?, ?, ?, ?)");
        // Interleave the styles so that the newest items come from every category.
        for (const PlannedTrack &p : plan) {
            const TrackEntry &t = *p.entry;
            const Song &s = t.song;
            // Age in hours before the epoch. Ids 1, 8 and 15 get ranks 0, 1 and 2, while id 2 gets
            // 6. Ids 1 to 42 fill 0 to 41 without repeats; id 43 would share rank 6 with id 2. The
            // sort further down repeats this formula and must change with it.
            const int rank = ((s.id - 1) % 7) * 6 + (s.id - 1) / 7;
            const QString category = u8(catById.at(t.category)->name);
            const QString search = foldForSearch(u8(s.title) + u' ' + category + u' ' + subName[t.sub]);
            // The base key goes into the media row itself and the other keys into media_keys.
            // Every song must therefore offer shift 0, or its stream stays empty.
            QString stream;
            for (const Variant &v : p.variants)
                if (v.shift == 0)
                    stream = QStringLiteral("/media/") + v.rel;
            media.reset();
            // Stream and download are the same file, and the duration is in milliseconds. The
            // starting view count depends only on the id: 1 gives 40 + 3919 = 3959.
            media.args(s.id, t.category, t.sub, s.title, "audio", nullptr, t.description, ss(trackCover[s.id]),
                       ss(stream), ss(stream), qint64(songSeconds(s) * 1000), 30000, 1, 1, 1,
                       qint64(40 + (s.id * 7919) % 4000), lyricsSheet(s), chordSheet(s, 0), t.featured ? 1 : 0,
                       epoch - qint64(rank) * 3600, ss(foldForSearch(u8(s.title))), ss(search))
                .run();
            // Deleted and written anew rather than updated, so keys a song no longer offers do not
            // linger.
            clearKeys.reset();
            clearKeys.args(s.id).run();
            for (const Variant &v : p.variants) {
                if (v.shift == 0)
                    continue;
                key.reset();
                key.args(s.id, v.shift, ss(QStringLiteral("/media/") + v.rel), chordSheet(s, v.shift)).run();
            }
            audioIds.push_back(s.id);
        }
        for (const VideoEntry &v : allVideos) {
            const VideoResult &r = videoOut[v.id];
            const QString category = u8(catById.at(v.category)->name);
            media.reset();
            // A video without a download path is marked as not downloadable. Dates count back 5000
            // s per id from 100, so id 103 lies 15000 s before the epoch; an id below 100 would be
            // dated after it.
            media.args(v.id, v.category, v.sub, v.title, "video", v.videoType, v.description, ss(videoCover[v.id]),
                       ss(r.stream), ss(r.download), qint64(r.durationMs), 0, 1, r.download.isEmpty() ? 0 : 1, 1,
                       qint64(100 + (v.id * 131) % 900), "", "", v.id % 2, epoch - qint64(v.id - 100) * 5000,
                       ss(foldForSearch(u8(v.title))), ss(foldForSearch(u8(v.title) + u' ' + category + u' ' + subName[v.sub])))
                .run();
            videoIds.push_back(v.id);
        }
        // The source is a route built from the channel id, not a file in the media folder.
        Stmt live("INSERT INTO livestreams(id, title, cover, source, type, description, is_free)"
                  " VALUES(?1, ?2, ?3, ?4, 'm3u8', ?5, 1) ON CONFLICT(id) DO UPDATE SET title = ?2, cover = ?3,"
                  " source = ?4, description = ?5");
        for (const LiveEntry &l : liveChannels()) {
            live.reset();
            live.args(l.id, l.title, ss(liveCover[l.id]), ss(QStringLiteral("/live/%1/index.m3u8").arg(l.id)), l.description)
                .run();
        }
        tx.commit();
    }
    // Puts the newest first, which seedSocial relies on when it gives the front item the long
    // thread.
    std::sort(audioIds.begin(), audioIds.end(), [&](int a, int b) {
        auto rank = [](int id) { return ((id - 1) % 7) * 6 + (id - 1) / 7; };
        return rank(a) < rank(b);
    });
    // The mark is set only after seedSocial has committed, so a failed attempt is repeated in
    // full, while a finished one is not added twice.
    if (!metaValue("social_seeded")) {
        seedSocial(audioIds, videoIds, epoch);
        setMetaValue("social_seeded", "1");
    }
    // Must follow the commit: until then the rows may still name files of the previous seed.
    cleanUp(keep, keepPrefixes);
    // Comes last, so an exception in an earlier step does not leave this version marked as
    // complete.
    setMetaValue("seed_complete", kSeedVersion);
    report.seconds = timer.elapsed() / 1000.0;
    return report;
}

} // namespace seed
} // namespace tvs
