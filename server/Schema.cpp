/*
 * Brings the SQLite database up to the layout the service expects and stores single named values
 * in its meta table. Setup runs under the write lock in a fixed order: missing tables and indexes
 * first, then columns that an older table lacks, then the index that needs one of those columns.
 * Each step leaves alone what is already there, so the setup can run at every start. The meta
 * functions need their table, so the setup has to come before them.
 */
#include "Schema.h"
#include "Db.h"

namespace tvs {

namespace {

// Databases made by earlier versions get the columns added since.
void addColumn(const char *table, const char *column, const char *declaration)
{
    // The table name is pasted into the SQL text, and so are all three pieces in the ALTER TABLE
    // below, so they must be plain literals from this code. Only the column name looked for here
    // is bound as a value.
    Stmt q((std::string("SELECT 1 FROM pragma_table_info('") + table + "') WHERE name = ?").c_str());
    q.args(column);
    // A row means the column exists. SQLite has no IF NOT EXISTS for ADD COLUMN and fails on a
    // duplicate, hence this check. A NOT NULL column needs a non-null default in its declaration,
    // as rows may already exist.
    if (!q.step())
        Db::exec((std::string("ALTER TABLE ") + table + " ADD COLUMN " + column + " " + declaration).c_str());
}

} // namespace

void createSchema()
{
    // Held to the end of the function, which also covers addColumn: it checks and then alters
    // without taking the lock itself.
    std::lock_guard lock(Db::writeLock());
    // IF NOT EXISTS leaves an existing table as it is, so a column added to this text would not
    // reach older databases; it needs an addColumn call too. Reports point at a comment or a reply
    // depending on kind, so item_id has no foreign key and a report outlives its item.
    // AUTOINCREMENT on those two tables keeps the id of a deleted row from being given to a new
    // one, which the old report would then seem to be about.
    Db::exec(R"SQL(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS categories(
    id INTEGER PRIMARY KEY,
    parent_id INTEGER REFERENCES categories(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    thumbnail TEXT NOT NULL DEFAULT '',
    position INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS media(
    id INTEGER PRIMARY KEY,
    category_id INTEGER NOT NULL REFERENCES categories(id),
    subcategory_id INTEGER REFERENCES categories(id),
    title TEXT NOT NULL,
    type TEXT NOT NULL CHECK(type IN ('audio', 'video')),
    video_type TEXT,
    description TEXT NOT NULL DEFAULT '',
    cover TEXT NOT NULL,
    stream TEXT NOT NULL,
    download TEXT NOT NULL DEFAULT '',
    duration INTEGER NOT NULL,
    preview_duration INTEGER NOT NULL DEFAULT 0,
    can_preview INTEGER NOT NULL DEFAULT 0,
    can_download INTEGER NOT NULL DEFAULT 0,
    is_free INTEGER NOT NULL DEFAULT 0,
    views_count INTEGER NOT NULL DEFAULT 0,
    lyrics TEXT NOT NULL DEFAULT '',
    chord TEXT NOT NULL DEFAULT '',
    featured INTEGER NOT NULL DEFAULT 0,
    created INTEGER NOT NULL,
    search_title TEXT NOT NULL,
    search_text TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS media_by_category ON media(category_id, subcategory_id);
CREATE TABLE IF NOT EXISTS media_keys(
    media_id INTEGER NOT NULL REFERENCES media(id) ON DELETE CASCADE,
    shift INTEGER NOT NULL CHECK(shift BETWEEN -4 AND 3 AND shift <> 0),
    stream TEXT NOT NULL,
    chord TEXT NOT NULL,
    PRIMARY KEY(media_id, shift));
CREATE TABLE IF NOT EXISTS livestreams(
    id INTEGER PRIMARY KEY,
    title TEXT NOT NULL,
    cover TEXT NOT NULL,
    source TEXT NOT NULL,
    type TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    is_free INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS users(
    email TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    password_hash TEXT,
    google_sub TEXT,
    created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sessions(
    token_hash TEXT PRIMARY KEY,
    email TEXT NOT NULL REFERENCES users(email) ON DELETE CASCADE,
    created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS password_resets(
    token_hash TEXT PRIMARY KEY,
    email TEXT NOT NULL REFERENCES users(email) ON DELETE CASCADE,
    expires INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS likes(
    media_id INTEGER NOT NULL REFERENCES media(id) ON DELETE CASCADE,
    email TEXT NOT NULL REFERENCES users(email) ON DELETE CASCADE,
    created INTEGER NOT NULL,
    PRIMARY KEY(media_id, email));
CREATE TABLE IF NOT EXISTS comments(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    media_id INTEGER NOT NULL REFERENCES media(id) ON DELETE CASCADE,
    email TEXT NOT NULL REFERENCES users(email) ON DELETE CASCADE,
    content TEXT NOT NULL,
    date INTEGER NOT NULL,
    edited INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS comments_by_media ON comments(media_id, id);
CREATE TABLE IF NOT EXISTS replies(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    comment_id INTEGER NOT NULL REFERENCES comments(id) ON DELETE CASCADE,
    email TEXT NOT NULL REFERENCES users(email) ON DELETE CASCADE,
    content TEXT NOT NULL,
    date INTEGER NOT NULL,
    edited INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS replies_by_comment ON replies(comment_id, id);
CREATE TABLE IF NOT EXISTS reports(
    kind TEXT NOT NULL CHECK(kind IN ('comments', 'replies')),
    item_id INTEGER NOT NULL,
    email TEXT NOT NULL REFERENCES users(email) ON DELETE CASCADE,
    reason TEXT NOT NULL,
    date INTEGER NOT NULL,
    PRIMARY KEY(kind, item_id, email));
CREATE TABLE IF NOT EXISTS backup_playlists(
    email TEXT NOT NULL REFERENCES users(email) ON DELETE CASCADE,
    playlistid INTEGER NOT NULL,
    name TEXT,
    type TEXT,
    position INTEGER NOT NULL,
    PRIMARY KEY(email, playlistid));
CREATE TABLE IF NOT EXISTS backup_items(
    email TEXT NOT NULL REFERENCES users(email) ON DELETE CASCADE,
    kind TEXT NOT NULL CHECK(kind IN ('playlist', 'bookmarks', 'downloads')),
    position INTEGER NOT NULL,
    media_id INTEGER NOT NULL,
    playlistid INTEGER,
    itmhttp INTEGER,
    itmlink TEXT,
    itmlyrics TEXT,
    itmchord TEXT);
CREATE INDEX IF NOT EXISTS backup_items_by_user ON backup_items(email, kind, position);
)SQL");
    // 1 once the owner of the address showed it is theirs (a reset link, a Google sign-in).
    addColumn("users", "email_verified", "INTEGER NOT NULL DEFAULT 0");
    // Sessions expire unless used; NULL (older rows) counts from their creation.
    addColumn("sessions", "last_used", "INTEGER");
    // Must follow the addColumn calls, since last_used is not in the CREATE TABLE above. A query
    // has to use the same COALESCE expression to profit from this index.
    Db::exec("CREATE INDEX IF NOT EXISTS sessions_by_use ON sessions(COALESCE(last_used, created))");
}

// An empty optional means the key has no row; a stored empty string comes back as a value.
std::optional<std::string> metaValue(const char *key)
{
    Stmt q("SELECT value FROM meta WHERE key = ?");
    q.args(key);
    if (q.step())
        return q.text(0);
    return std::nullopt;
}

void setMetaValue(const char *key, const std::string &value)
{
    // Taken here, so callers need not hold the write lock.
    std::lock_guard lock(Db::writeLock());
    // The key is the primary key, so a second write replaces the first value.
    Stmt q("INSERT OR REPLACE INTO meta(key, value) VALUES(?, ?)");
    q.args(key, value).run();
}

} // namespace tvs
