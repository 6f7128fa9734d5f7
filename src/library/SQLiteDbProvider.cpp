/*
 * Runs SQL on one SQLite file from a dedicated thread and hands the answers back as futures.
 * Public calls wrap their work in a job; post() queues it to m_context, whose event loop runs jobs
 * one at a time in the order they were issued. run() first goes through ensureOpen(), so the file
 * is opened and its schema brought up to date by the first job that needs it. The handle and the
 * remembered open error are touched inside those jobs, which is why they need no lock. A job that
 * waited for the future of another job would block the thread both depend on.
 */
#include "library/SQLiteDbProvider.h"

#include "library/Schema.h"
#include "shell/Logging.h"

#include <QDir>
#include <QHash>
#include <QVarLengthArray>
#include <QFileInfo>
#include <QStandardPaths>
#include <QPromise>
#include <QThread>

#include <algorithm>

#include <sqlite3.h>

namespace {

// The text belongs to the handle's latest failure, so it must be taken before another call on that
// handle and before it is closed. A null handle is what SQLite leaves when it could not even
// allocate one.
QString sqliteError(sqlite3 *db, const QString &what)
{
    return what + QStringLiteral(": ") + QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
}

// Binds and steps a prepared statement; rows are collected when wanted.
Result<int> bindAndStep(sqlite3 *db, sqlite3_stmt *stmt, const QVariantList &binds, DbRows *rows);

// Prepares, binds and steps one statement; rows are collected when wanted.
Result<int> runStatement(sqlite3 *db, const QString &sql, const QVariantList &binds, DbRows *rows)
{
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK)
        return Error{sqliteError(db, QStringLiteral("prepare"))};
    // Finalizes on return, after bindAndStep has built its result, so an error text is read from
    // the handle before finalizing can change it. A failed prepare leaves the statement null and
    // has nothing to release.
    struct Finalizer
    {
        sqlite3_stmt *s;
        ~Finalizer() { sqlite3_finalize(s); }
    } finalizer{stmt};
    return bindAndStep(db, stmt, binds, rows);
}

// The statements of one transaction, each text prepared once however often it runs.
class PreparedCache
{
public:
    explicit PreparedCache(sqlite3 *db) : m_db(db) {}
    ~PreparedCache()
    {
        for (sqlite3_stmt *s : std::as_const(m_statements))
            sqlite3_finalize(s);
    }
    Result<int> run(const QString &sql, const QVariantList &binds)
    {
        // A long transaction repeats one shared text: skip hashing it for every row.
        sqlite3_stmt *stmt = nullptr;
        // Comparing addresses is sound because m_lastSql shares the buffer: it can be neither
        // freed and reused nor changed in place while held here. For 500 rows with one shared
        // text, only the first run reaches the hash. An equal text in another buffer misses here
        // and is found in the hash instead.
        if (m_lastStmt && sql.constData() == m_lastSql.constData() && sql.size() == m_lastSql.size())
            stmt = m_lastStmt;
        else
            stmt = m_statements.value(sql);
        if (!stmt) {
            const QByteArray utf8 = sql.toUtf8();
            if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK)
                return Error{sqliteError(m_db, QStringLiteral("prepare"))};
            m_statements.insert(sql, stmt);
        }
        m_lastSql = sql;
        m_lastStmt = stmt;
        // A statement must be rewound before it accepts new values. Clearing then sets every
        // parameter to NULL, so a shorter bind list cannot inherit values from the previous row,
        // nor text pointers whose buffers ended with the previous bindAndStep.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return bindAndStep(m_db, stmt, binds, nullptr);
    }

private:
    sqlite3 *m_db;
    QHash<QString, sqlite3_stmt *> m_statements;
    QString m_lastSql;
    sqlite3_stmt *m_lastStmt = nullptr;
};

Result<int> bindAndStep(sqlite3 *db, sqlite3_stmt *stmt, const QVariantList &binds, DbRows *rows)
{
    // Room for 64 texts without a heap allocation for the list, enough for a downloads row of 45
    // columns. Growing beyond that moves the QByteArray objects but not their character data, so
    // pointers already bound stay valid.
    QVarLengthArray<QByteArray, 64> texts;
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant &v = binds.at(i);
        int rc = SQLITE_OK;
        const int idx = i + 1;
        // In Qt 6 a variant holding a null QString is not itself null: it is stored as empty text.
        // To store NULL, pass an invalid variant.
        if (v.isNull() || !v.isValid()) {
            rc = sqlite3_bind_null(stmt, idx);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
                // Flags are stored reversed, true as 0, to match decodeFlag. This applies to a
                // bool bound in a WHERE clause too; a plain 0 or 1 passed as int is stored
                // unchanged.
                rc = sqlite3_bind_int(stmt, idx, SQLiteDbProvider::encodeFlag(v.toBool()));
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Long:
                rc = sqlite3_bind_int64(stmt, idx, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt, idx, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                // The local copy ends with this case, before the step, so SQLite has to take its
                // own.
                rc = sqlite3_bind_blob(stmt, idx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QString: {
                // Kept alive until the step, so SQLite need not copy it once more.
                texts.append(static_cast<const QString *>(v.constData())->toUtf8());
                const QByteArray &t = texts.last();
                rc = sqlite3_bind_text(stmt, idx, t.constData(), int(t.size()), SQLITE_STATIC);
                break;
            }
            default: {
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text(stmt, idx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
            }
        }
        // More values than placeholders fail here, before anything runs. Fewer values are not an
        // error: the remaining placeholders stay NULL.
        if (rc != SQLITE_OK)
            return Error{sqliteError(db, QStringLiteral("bind"))};
    }

    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            return Error{sqliteError(db, QStringLiteral("step"))};
        if (!rows)
            continue;
        // Keyed by column name: when two result columns share a name, the later non-NULL value
        // wins. Give joined columns an alias to keep both.
        DbRow row;
        const int n = sqlite3_column_count(stmt);
        for (int c = 0; c < n; ++c) {
            const QString name = QString::fromUtf8(sqlite3_column_name(stmt, c));
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                row.insert(name, qlonglong(sqlite3_column_int64(stmt, c)));
                break;
            case SQLITE_FLOAT:
                row.insert(name, sqlite3_column_double(stmt, c));
                break;
            case SQLITE_TEXT:
                row.insert(name, QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                                   sqlite3_column_bytes(stmt, c)));
                break;
            case SQLITE_BLOB:
                row.insert(name, QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, c)),
                                            sqlite3_column_bytes(stmt, c)));
                break;
            default:
                break; // NULL: the field is absent
            }
        }
        rows->append(row);
    }
    return sqlite3_changes(db);
}

} // namespace

// Neither the thread nor the context gets a parent: a QObject with a parent cannot be moved to
// another thread. The file is not touched until the first job.
SQLiteDbProvider::SQLiteDbProvider(const QString &filePath, QObject *parent)
    : QObject(parent), m_filePath(filePath), m_thread(new QThread), m_context(new QObject)
{
    m_thread->setObjectName(QStringLiteral("tonvela-db"));
    m_context->moveToThread(m_thread);
    m_thread->start();
}

SQLiteDbProvider::~SQLiteDbProvider()
{
    // Statements already issued run first; then the handle closes on its own thread.
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            closeHandle();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    // Blocks the caller until the queued jobs are done, which keeps the captured `this` valid.
    // Once the thread has ended, its context can be deleted from here.
    m_thread->wait();
    delete m_context;
    delete m_thread;
}

QString SQLiteDbProvider::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/.tonvela/tonvela_database.db");
}

// 0 is true and any other whole number is false, so 0 and " 0 " give true, 1 and 2 give false, and
// "yes" or an empty text is an error.
Result<bool> SQLiteDbProvider::decodeFlag(const QVariant &stored)
{
    if (!stored.isValid() || stored.isNull())
        return Error{QStringLiteral("flag column is NULL")};
    bool ok = false;
    const qlonglong n = stored.toString().trimmed().toLongLong(&ok);
    if (!ok)
        return Error{QStringLiteral("flag column is not a number: ") + stored.toString()};
    return n == 0;
}

// Must run on the database thread. Closing rolls back a transaction that is still open.
void SQLiteDbProvider::closeHandle()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

// Opening is attempted once per object: a success is reused through m_db, and a failure is kept
// and returned to later jobs without trying the disk again.
Result<Done> SQLiteDbProvider::ensureOpen()
{
    if (m_db)
        return Done{};
    if (m_openError)
        return *m_openError;

    // Takes a finished message because it closes the handle the text came from. The signal is
    // queued so that listeners are called on this object's thread, not the database thread.
    auto fail = [this](const QString &message) -> Result<Done> {
        closeHandle();
        m_openError = Error{message};
        qCCritical(lcDatabase) << "open =" << message;
        QMetaObject::invokeMethod(this, [this, message] { Q_EMIT openFailed(message); }, Qt::QueuedConnection);
        return *m_openError;
    };

    const QFileInfo info(m_filePath);
    if (!QDir().mkpath(info.absolutePath()))
        return fail(QStringLiteral("cannot create folder ") + info.absolutePath());

    ++m_openCount;
    // NOMUTEX drops SQLite's own locking of the connection, which holds only as long as m_db is
    // used from a single thread. A failed open may still return a handle, which fail() closes.
    const int rc = sqlite3_open_v2(m_filePath.toUtf8().constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        return fail(sqliteError(m_db, m_filePath));
    // Waits up to 5 seconds for another connection's lock before reporting busy. It is set first
    // so that the journal switch and BEGIN below benefit too.
    sqlite3_busy_timeout(m_db, 5000);

    DbRows mode;
    // Has to come before BEGIN, since SQLite cannot switch to WAL inside a transaction.
    if (auto r = runStatement(m_db, QStringLiteral("PRAGMA journal_mode = WAL"), {}, &mode); !r.ok())
        return fail(m_filePath + QStringLiteral(": ") + r.error().message);
    (void)runStatement(m_db, QStringLiteral("PRAGMA synchronous = NORMAL"), {}, nullptr);
    // The schema is made or brought up to date in one transaction: one commit instead of
    // one per table (a quarter of a new library's opening), and a failure part-way
    // leaves the file as it was (closing the handle rolls it back).
    if (auto r = runStatement(m_db, QStringLiteral("BEGIN IMMEDIATE"), {}, nullptr); !r.ok())
        return fail(m_filePath + QStringLiteral(": ") + r.error().message);
    // The version is set on every open and never read back; its failure is not reported.
    (void)runStatement(m_db, QStringLiteral("PRAGMA user_version = %1").arg(Schema::userVersion), {}, nullptr);
    // These run on every open, so each must also succeed on a library that already has its tables.
    for (const QString &create : Schema::createStatements()) {
        if (auto r = runStatement(m_db, create, {}, nullptr); !r.ok())
            return fail(m_filePath + QStringLiteral(": ") + r.error().message);
    }
    // Runs after the CREATE statements so that every table exists. A column already listed by
    // table_info is skipped; an older table gets it through ALTER. Names are joined into the text
    // because SQL placeholders cannot stand for identifiers.
    for (const Schema::AddedColumn &added : Schema::addedColumns()) {
        DbRows info;
        const QString table = QLatin1String(added.table);
        if (auto r = runStatement(m_db, QStringLiteral("PRAGMA table_info(") + table + u')', {}, &info); !r.ok())
            return fail(m_filePath + QStringLiteral(": ") + r.error().message);
        const QString column = QLatin1String(added.column.name);
        if (std::none_of(info.cbegin(), info.cend(), [&](const QVariantMap &c) { return c.value(QStringLiteral("name")) == column; })) {
            const QString alter = QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD COLUMN ") + column +
                                  u' ' + QLatin1String(added.column.type);
            if (auto r = runStatement(m_db, alter, {}, nullptr); !r.ok())
                return fail(m_filePath + QStringLiteral(": ") + r.error().message);
        }
    }
    if (auto r = runStatement(m_db, QStringLiteral("COMMIT"), {}, nullptr); !r.ok())
        return fail(m_filePath + QStringLiteral(": ") + r.error().message);
    qCInfo(lcDatabase) << "opened =" << m_filePath;
    return Done{};
}

template <typename R>
QFuture<R> SQLiteDbProvider::post(std::function<R()> job)
{
    // Shared so that the promise outlives this call and stays with the queued job until it has
    // delivered its result.
    auto promise = std::make_shared<QPromise<R>>();
    QFuture<R> future = promise->future();
    promise->start();
    QMetaObject::invokeMethod(
        m_context,
        [promise, job = std::move(job)] {
            promise->addResult(job());
            promise->finish();
        },
        Qt::QueuedConnection);
    return future;
}

template <typename R>
QFuture<R> SQLiteDbProvider::run(std::function<R(sqlite3 *)> job)
{
    // R must be constructible from an Error: when the file cannot be opened, the job is skipped
    // and its future carries the open error.
    return post<R>([this, job = std::move(job)]() -> R {
        if (auto opened = ensureOpen(); !opened.ok())
            return R(opened.error());
        return job(m_db);
    });
}

QFuture<Result<Done>> SQLiteDbProvider::database()
{
    return post<Result<Done>>([this] { return ensureOpen(); });
}

QFuture<Result<DbRows>> SQLiteDbProvider::query(const QString &sql, const QVariantList &binds)
{
    return run<Result<DbRows>>(
        [sql, binds](sqlite3 *db) -> Result<DbRows> {
            DbRows rows;
            if (auto r = runStatement(db, sql, binds, &rows); !r.ok())
                return r.error();
            return rows;
        });
}

QFuture<Result<qint64>> SQLiteDbProvider::insert(const QString &sql, const QVariantList &binds)
{
    return run<Result<qint64>>(
        [sql, binds](sqlite3 *db) -> Result<qint64> {
            if (auto r = runStatement(db, sql, binds, nullptr); !r.ok())
                return r.error();
            // Read within the same job, so no other insert on this handle can come between. A
            // statement that inserts nothing, such as an ignored duplicate, yields the rowid of an
            // earlier insert.
            return qint64(sqlite3_last_insert_rowid(db));
        });
}

QFuture<Result<int>> SQLiteDbProvider::execute(const QString &sql, const QVariantList &binds)
{
    return run<Result<int>>([sql, binds](sqlite3 *db) { return runStatement(db, sql, binds, nullptr); });
}

QFuture<Result<Done>> SQLiteDbProvider::transaction(const QList<DbStatement> &statements)
{
    return transaction(std::function<QList<DbStatement>()>([statements] { return statements; }));
}

QFuture<Result<Done>> SQLiteDbProvider::transaction(std::function<QList<DbStatement>()> build)
{
    return run<Result<Done>>(
        [build = std::move(build)](sqlite3 *db) -> Result<Done> {
            // Built on the database thread, so `build` must not touch objects that belong to the
            // caller's thread. It runs before BEGIN, so the write lock is not held meanwhile.
            const QList<DbStatement> statements = build();
            // IMMEDIATE takes the write lock at once, so a busy file fails here rather than
            // part-way through the statements.
            if (auto r = runStatement(db, QStringLiteral("BEGIN IMMEDIATE"), {}, nullptr); !r.ok())
                return r.error();
            std::optional<Error> failed;
            {
                // Finalized before the transaction ends.
                PreparedCache prepared(db);
                for (const DbStatement &s : statements) {
                    // Stops at the first failure: if the third of five statements fails, the last
                    // two never run and the first two are rolled back.
                    if (auto r = prepared.run(s.sql, s.binds); !r.ok()) {
                        failed = r.error();
                        break;
                    }
                }
            }
            if (failed) {
                (void)runStatement(db, QStringLiteral("ROLLBACK"), {}, nullptr);
                return *failed;
            }
            // A commit that fails as busy leaves the transaction open. Without the rollback, the
            // next BEGIN on this handle would fail.
            if (auto r = runStatement(db, QStringLiteral("COMMIT"), {}, nullptr); !r.ok()) {
                (void)runStatement(db, QStringLiteral("ROLLBACK"), {}, nullptr);
                return r.error();
            }
            return Done{};
        });
}

// Adds a row and replaces none. To switch users, issue deleteUserData() first; it need not be
// awaited, since jobs run in order.
QFuture<Result<qint64>> SQLiteDbProvider::insertUser(const Userdata &user)
{
    return insert(QStringLiteral("INSERT INTO userdata (email, name, token) VALUES (?, ?, ?)"),
                  {user.email, user.name, user.token});
}

// An empty optional means no user is stored, which is distinct from a failed read. With several
// rows the first one returned is used, and the query asks for no order.
QFuture<Result<std::optional<Userdata>>> SQLiteDbProvider::getUserData()
{
    return run<Result<std::optional<Userdata>>>(
        [](sqlite3 *db) -> Result<std::optional<Userdata>> {
            DbRows rows;
            if (auto r = runStatement(db, QStringLiteral("SELECT email, name, token FROM userdata"), {}, &rows); !r.ok())
                return r.error();
            if (rows.isEmpty())
                return std::optional<Userdata>();
            return std::optional<Userdata>(Userdata::fromMap(rows.first()));
        });
}

void SQLiteDbProvider::deleteUserData()
{
    // Dropping the future neither cancels the delete nor waits for it. A getUserData() issued
    // afterwards still runs after it.
    auto f = execute(QStringLiteral("DELETE FROM userdata"));
    Q_UNUSED(f);
}
