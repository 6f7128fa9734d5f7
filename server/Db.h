#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace tvs {

struct DbError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// One connection per thread on the service's database file (WAL), so the
// request threads read in parallel; writers take a process-wide lock.
class Db
{
public:
    static void setPath(const std::string &path);
    static const std::string &path();
    // The calling thread's connection, opened on first use.
    static sqlite3 *conn();
    static void exec(const char *sql);
    static long long lastInsertId();
    static int changes();
    static std::mutex &writeLock();
};

// A prepared statement whose values are always bound, never spliced.
class Stmt
{
public:
    explicit Stmt(const char *sql);
    ~Stmt();
    Stmt(const Stmt &) = delete;
    Stmt &operator=(const Stmt &) = delete;

    Stmt &bind(int index, long long value);
    Stmt &bind(int index, long value) { return bind(index, (long long)value); }
    Stmt &bind(int index, int value) { return bind(index, (long long)value); }
    Stmt &bind(int index, std::string_view value);
    Stmt &bind(int index, const std::string &value) { return bind(index, std::string_view(value)); }
    Stmt &bind(int index, const char *value) { return bind(index, std::string_view(value)); }
    Stmt &bind(int index, std::nullptr_t);
    Stmt &bind(int index, const std::optional<std::string> &value);
    Stmt &bind(int index, double value);

    template <class... A> Stmt &args(const A &...values)
    {
        int i = 1;
        (bind(i++, values), ...);
        return *this;
    }

    // True while a row is available.
    bool step();
    // Runs to completion; returns the number of rows changed.
    int run();
    // Ready to run again with new values.
    void reset();

    long long i64(int col) const;
    double real(int col) const;
    std::string text(int col) const;
    std::optional<std::string> optText(int col) const;
    bool isNull(int col) const;

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

// BEGIN IMMEDIATE under the write lock; rolls back unless committed.
class WriteTxn
{
public:
    WriteTxn();
    ~WriteTxn();
    void commit();

private:
    std::unique_lock<std::mutex> m_lock;
    bool m_done = false;
};

} // namespace tvs
