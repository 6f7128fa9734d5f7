/*
 * Gives each thread its own SQLite connection and puts statements and write transactions on top of
 * it. Db::conn() opens the connection on first use, and Stmt keeps that handle for its lifetime,
 * so a statement stays on the thread that made it. WriteTxn holds one process-wide mutex from
 * BEGIN to COMMIT or ROLLBACK, while plain reads do not touch that mutex. SQLite failures in these
 * wrappers mostly surface as DbError.
 */
#include "Db.h"

#include <sqlite3.h>

#include <memory>

namespace tvs {

namespace {

std::string g_path;

// The path is kept beside the handle so that conn() can notice a later setPath() and reopen.
struct Conn
{
    sqlite3 *db = nullptr;
    std::string path;
    ~Conn()
    {
        // sqlite3_close_v2 puts off the real close while statements on the handle are still
        // unfinalized.
        if (db)
            sqlite3_close_v2(db);
    }
};

thread_local std::unique_ptr<Conn> t_conn;

[[noreturn]] void fail(sqlite3 *db, const char *what)
{
    throw DbError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no connection"));
}

} // namespace

void Db::setPath(const std::string &path)
{
    g_path = path;
}

const std::string &Db::path()
{
    return g_path;
}

sqlite3 *Db::conn()
{
    if (t_conn && t_conn->path == g_path)
        return t_conn->db;
    auto c = std::make_unique<Conn>();
    c->path = g_path;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    // SQLite may hand back a handle even when opening fails. fail() copies its message first, then
    // unwinding closes it through ~Conn.
    if (sqlite3_open_v2(g_path.c_str(), &c->db, flags, nullptr) != SQLITE_OK)
        fail(c->db, "open");
    sqlite3_busy_timeout(c->db, 10000);
    // foreign_keys is a per-connection setting, so it has to be set on each new connection.
    sqlite3_exec(c->db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;", nullptr,
                 nullptr, nullptr);
    t_conn = std::move(c);
    return t_conn->db;
}

void Db::exec(const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(conn(), sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "exec failed";
        sqlite3_free(err);
        throw DbError(msg);
    }
}

// The id belongs to the connection, so call this on the thread that did the insert.
long long Db::lastInsertId()
{
    return sqlite3_last_insert_rowid(conn());
}

int Db::changes()
{
    return sqlite3_changes(conn());
}

std::mutex &Db::writeLock()
{
    static std::mutex m;
    return m;
}

Stmt::Stmt(const char *sql) : m_db(Db::conn())
{
    if (sqlite3_prepare_v2(m_db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
        fail(m_db, "prepare");
}

Stmt::~Stmt()
{
    sqlite3_finalize(m_stmt);
}

Stmt &Stmt::bind(int index, long long value)
{
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

Stmt &Stmt::bind(int index, std::string_view value)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away before
    // step().
    if (sqlite3_bind_text(m_stmt, index, value.data(), int(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

Stmt &Stmt::bind(int index, std::nullptr_t)
{
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

Stmt &Stmt::bind(int index, const std::optional<std::string> &value)
{
    return value ? bind(index, std::string_view(*value)) : bind(index, nullptr);
}

Stmt &Stmt::bind(int index, double value)
{
    if (sqlite3_bind_double(m_stmt, index, value) != SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

bool Stmt::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(m_db, "step");
}

int Stmt::run()
{
    while (step()) {
    }
    return sqlite3_changes(m_db);
}

void Stmt::reset()
{
    // sqlite3_reset alone keeps the old values; clearing them makes a parameter that is not bound
    // again read as NULL.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

long long Stmt::i64(int col) const
{
    return sqlite3_column_int64(m_stmt, col);
}

double Stmt::real(int col) const
{
    return sqlite3_column_double(m_stmt, col);
}

std::string Stmt::text(int col) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
    // The length is asked for after the text, so it counts the UTF-8 bytes. NULL becomes an empty
    // string; optText() keeps the two apart.
    return p ? std::string(p, size_t(sqlite3_column_bytes(m_stmt, col))) : std::string();
}

std::optional<std::string> Stmt::optText(int col) const
{
    if (isNull(col))
        return std::nullopt;
    return text(col);
}

bool Stmt::isNull(int col) const
{
    return sqlite3_column_type(m_stmt, col) == SQLITE_NULL;
}

namespace {
thread_local bool t_inWrite = false;
}

WriteTxn::WriteTxn()
{
    // A second write on the same thread would wait on itself for ever.
    if (t_inWrite)
        throw DbError("nested write transaction");
    m_lock = std::unique_lock(Db::writeLock());
    t_inWrite = true;
    try {
        Db::exec("BEGIN IMMEDIATE");
    } catch (...) {
        // The destructor does not run when a constructor throws, so the flag is cleared here;
        // m_lock, already built, unlocks itself.
        t_inWrite = false;
        throw;
    }
}

WriteTxn::~WriteTxn()
{
    // A failed COMMIT leaves m_done false and ends here too. The mutex is still held, since
    // members are destroyed after this body.
    if (!m_done)
        sqlite3_exec(Db::conn(), "ROLLBACK", nullptr, nullptr, nullptr);
    t_inWrite = false;
}

void WriteTxn::commit()
{
    Db::exec("COMMIT");
    m_done = true;
}

} // namespace tvs
