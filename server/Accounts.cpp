#include "Accounts.h"
#include "Api.h"
#include "Config.h"
#include "Crypto.h"
#include "Db.h"
#include "Endpoints.h"
#include "Google.h"
#include "RateLimit.h"

#include <httplib.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <atomic>
#include <chrono>
#include <semaphore>
#include <thread>

namespace tvs {

namespace {

[[noreturn]] void refuse(const QString &message)
{
    throw ApiError{200, message};
}

using namespace std::chrono_literals;

// A session is good for 30 days after its last use.
constexpr qint64 kSessionLifetime = 30 * 24 * 3600;
// Its last use is written at most this often, not on every call.
constexpr qint64 kSessionTouch = 3600;

// Sign-in and reset attempts: per client address (40 at once, then one every
// 2 s), wrong passwords per e-mail (5, then one a minute) and reset mails per
// e-mail (3, then one every 20 minutes). Counted for unknown e-mails too, so
// the limits tell nothing about which addresses have accounts.
RateLimit g_perAddress(40, 2000ms);
RateLimit g_guessesPerEmail(5, 60000ms);
RateLimit g_resetsPerEmail(3, 1200000ms);

[[noreturn]] void refuseTooMany()
{
    refuse(QStringLiteral("Muitas tentativas. Aguarde alguns minutos e tente de novo."));
}

void limitAddress(const Ctx &ctx)
{
    if (!g_perAddress.take(ctx.remote))
        refuseTooMany();
}

// PBKDF2 is slow on purpose. At most one runs per core, and only a few requests
// may wait for one: past that the call is refused at once, so a crowd of
// guessers or registrations holds neither every core nor every request thread.
constexpr int kPasswordWorkInFlight = 4;

template <class F> auto passwordWork(F work)
{
    static std::counting_semaphore<256> cores(std::ptrdiff_t(std::clamp(std::thread::hardware_concurrency(), 1u, 256u)));
    static std::atomic<int> inFlight{0};
    if (inFlight.fetch_add(1) >= kPasswordWorkInFlight) {
        inFlight.fetch_sub(1);
        refuse(QStringLiteral("Servidor ocupado. Tente de novo em instantes."));
    }
    struct Leave
    {
        ~Leave()
        {
            cores.release();
            inFlight.fetch_sub(1);
        }
    };
    cores.acquire();
    Leave leave;
    return work();
}

bool checkPassword(const QString &password, const QString &stored)
{
    return passwordWork([&] { return verifyPassword(password, stored); });
}

// Checked when an address has no password, so that a sign-in takes as long
// whether or not the account exists.
const QString &dummyHash()
{
    static const QString hash = hashPassword(randomToken());
    return hash;
}

std::optional<User> findUser(const QString &email, QString *passwordHash = nullptr, bool *verified = nullptr)
{
    Stmt q("SELECT email, name, password_hash, email_verified FROM users WHERE email = ?");
    q.args(ss(email));
    if (!q.step())
        return std::nullopt;
    if (passwordHash)
        *passwordHash = qs(q.text(2));
    if (verified)
        *verified = q.i64(3) != 0;
    return User{qs(q.text(0)), qs(q.text(1))};
}

QString newSession(const QString &email)
{
    const QString token = randomToken();
    const qint64 now = nowSeconds();
    WriteTxn tx;
    Stmt q("INSERT INTO sessions(token_hash, email, created, last_used) VALUES(?, ?, ?, ?)");
    q.args(ss(sha256Hex(token)), ss(email), now, now).run();
    Stmt old("DELETE FROM sessions WHERE COALESCE(last_used, created) < ?");
    old.args(now - kSessionLifetime).run();
    tx.commit();
    return token;
}

QJsonObject signedIn(const User &user)
{
    return QJsonObject{{QStringLiteral("status"), QStringLiteral("success")},
                       {QStringLiteral("message"), QStringLiteral("Login realizado com sucesso")},
                       {QStringLiteral("user"),
                        QJsonObject{{QStringLiteral("email"), user.email},
                                    {QStringLiteral("name"), user.name},
                                    {QStringLiteral("token"), newSession(user.email)}}}};
}

QJsonObject passwordLogin(const Params &p)
{
    const QString email = p.text(QStringLiteral("email")).trimmed().toLower();
    const QString password = p.text(QStringLiteral("password"));
    if (email.isEmpty() || password.isEmpty())
        refuse(QStringLiteral("Você precisa preencher todos os campos"));
    // Taken before checking, so parallel guesses cannot all pass; a right password gives it back.
    const std::string key = ss(email);
    if (!g_guessesPerEmail.take(key))
        refuseTooMany();
    QString hash;
    const auto user = findUser(email, &hash);
    const bool hasPassword = user && !hash.isEmpty();
    const bool matches = checkPassword(password, hasPassword ? hash : dummyHash());
    // One answer, and the same work, for an unknown address and a wrong password.
    if (!hasPassword || !matches)
        refuse(QStringLiteral("E-mail ou senha incorretos"));
    g_guessesPerEmail.giveBack(key);
    return signedIn(*user);
}

QJsonObject googleLogin(const Params &p)
{
    const QString token = p.optText(QStringLiteral("id_token")).value_or(QString());
    if (token.isEmpty())
        refuse(QStringLiteral("Falha no login com o Google: token ausente"));
    QString why;
    const auto claims = verifyIdToken(token, &why);
    if (!claims)
        refuse(QStringLiteral("Falha no login com o Google: ") + why);
    const QString claimed = p.email();
    if (!claimed.isEmpty() && claimed != claims->email.toLower())
        refuse(QStringLiteral("Falha no login com o Google: o e-mail não corresponde à conta"));
    const QString email = claims->email.toLower();
    if (email.isEmpty())
        refuse(QStringLiteral("Não foi possível obter o e-mail da conta Google"));
    QString name = p.optText(QStringLiteral("name")).value_or(claims->name).trimmed();
    if (name.isEmpty())
        name = email.section(u'@', 0, 0);

    const bool googleVerified = claims->emailVerified.value_or(false);
    QString hash;
    bool accountVerified = false;
    if (auto user = findUser(email, &hash, &accountVerified)) {
        // A password account is joined to a Google identity only when both sides
        // showed they own the address: Google says so, and the account's owner
        // used a reset link sent to it. Otherwise they stay apart and this
        // sign-in is refused: whoever registered the address with a password
        // first could be someone else, and would keep a way in.
        if (!hash.isEmpty() && !(googleVerified && accountVerified))
            refuse(QStringLiteral("Este e-mail já tem uma conta com senha. Entre com a senha; para usar também o "
                                  "Google, redefina a senha pelo link enviado ao e-mail e tente de novo."));
        {
            WriteTxn tx;
            Stmt q("UPDATE users SET google_sub = ?, email_verified = MAX(email_verified, ?) WHERE email = ?");
            q.args(ss(claims->subject), googleVerified ? 1 : 0, ss(email)).run();
            tx.commit();
        }
        return signedIn(*user);
    }
    {
        WriteTxn tx;
        Stmt q("INSERT INTO users(email, name, password_hash, google_sub, created, email_verified) "
               "VALUES(?, ?, NULL, ?, ?, ?)");
        q.args(ss(email), ss(name.left(100)), ss(claims->subject), nowSeconds(), googleVerified ? 1 : 0).run();
        tx.commit();
    }
    return signedIn(User{email, name.left(100)});
}

QJsonObject loginUser(const Params &p, const Ctx &ctx)
{
    limitAddress(ctx);
    const QString type = p.optText(QStringLiteral("type")).value_or(QString());
    if (type == u"google")
        return googleLogin(p);
    if (!type.isEmpty())
        refuse(QStringLiteral("Tipo de login não suportado"));
    return passwordLogin(p);
}

QJsonObject registerUser(const Params &p, const Ctx &)
{
    const QString email = p.text(QStringLiteral("email")).trimmed().toLower();
    const QString name = p.text(QStringLiteral("name")).trimmed();
    const QString password = p.text(QStringLiteral("password"));
    if (email.isEmpty() || name.isEmpty() || password.isEmpty())
        refuse(QStringLiteral("Você precisa preencher todos os campos"));
    if (!validEmail(email))
        refuse(QStringLiteral("Você precisa inserir um endereço de e-mail válido"));
    if (name.size() > 100)
        refuse(QStringLiteral("O nome pode ter no máximo 100 caracteres"));
    if (password.size() < 6)
        refuse(QStringLiteral("A senha precisa ter pelo menos 6 caracteres"));
    if (password.size() > 1024)
        refuse(QStringLiteral("A senha é longa demais"));
    if (findUser(email))
        refuse(QStringLiteral("Este e-mail já está cadastrado"));
    const QString hash = passwordWork([&] { return hashPassword(password); });
    WriteTxn tx;
    Stmt q("INSERT OR IGNORE INTO users(email, name, password_hash, created) VALUES(?, ?, ?, ?)");
    const int added = q.args(ss(email), ss(name), ss(hash), nowSeconds()).run();
    tx.commit();
    if (added == 0)
        refuse(QStringLiteral("Este e-mail já está cadastrado"));
    return statusBody("success", QStringLiteral("Cadastro realizado com sucesso! Faça login para continuar."));
}

// No mail is sent from here: the message lands in an outbox folder beside the database.
void writeResetMail(const Ctx &ctx, const QString &email, const QString &token)
{
    const QString dir = QFileInfo(qs(config().dbPath)).absolutePath() + QStringLiteral("/outbox");
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A new file each time, never one written in the same millisecond; the owner's only from the start.
    QFile f(dir + QStringLiteral("/reset-%1-%2-%3.txt")
                      .arg(QDateTime::currentMSecsSinceEpoch())
                      .arg(sha256Hex(email).left(8), randomToken(6)));
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return;
    const QString link = ctx.base + QStringLiteral("/account/reset?token=") + token;
    f.write((QStringLiteral("Para: %1\nAssunto: Redefinição de senha do Tonvela\n\n"
                            "Para escolher uma nova senha, abra:\n%2\n\nO link vale por uma hora.\n")
                 .arg(email, link))
                .toUtf8());
}

QJsonObject resetPassword(const Params &p, const Ctx &ctx)
{
    limitAddress(ctx);
    const QString email = p.text(QStringLiteral("email")).trimmed().toLower();
    if (email.isEmpty())
        refuse(QStringLiteral("Você precisa preencher todos os campos"));
    if (!validEmail(email))
        refuse(QStringLiteral("Você precisa inserir um endereço de e-mail válido"));
    // Over the limit the answer is the usual one and no mail is written: the
    // limit must not tell which addresses have accounts either.
    const bool mayMail = g_resetsPerEmail.take(ss(email));
    QString hash;
    if (mayMail && findUser(email, &hash) && !hash.isEmpty()) {
        const QString token = randomToken();
        {
            WriteTxn tx;
            Stmt q("INSERT INTO password_resets(token_hash, email, expires) VALUES(?, ?, ?)");
            q.args(ss(sha256Hex(token)), ss(email), nowSeconds() + 3600).run();
            tx.commit();
        }
        writeResetMail(ctx, email, token);
    }
    // The same answer whether or not the address has an account.
    return statusBody("success", QStringLiteral("Se houver uma conta com este e-mail, enviamos as instruções "
                                                "para redefinir a senha."));
}

QJsonObject deleteAccount(const Params &p, const Ctx &)
{
    const User user = requireUser(p);
    WriteTxn tx;
    Stmt q("DELETE FROM users WHERE email = ?");
    q.args(ss(user.email)).run();
    tx.commit();
    return statusBody("success", QStringLiteral("Conta excluída com sucesso"));
}

QString htmlEscape(const QString &s)
{
    return s.toHtmlEscaped();
}

std::string resetPage(const QString &token, const QString &note)
{
    QString html = QStringLiteral("<!doctype html><html lang=\"pt-BR\"><head><meta charset=\"utf-8\">"
                                  "<title>Tonvela - nova senha</title></head><body>"
                                  "<h1>Escolha uma nova senha</h1>");
    if (!note.isEmpty())
        html += QStringLiteral("<p>") + htmlEscape(note) + QStringLiteral("</p>");
    if (!token.isEmpty())
        html += QStringLiteral("<form method=\"post\" action=\"/account/reset\">"
                               "<input type=\"hidden\" name=\"token\" value=\"") +
                htmlEscape(token) +
                QStringLiteral("\"><label>Nova senha <input type=\"password\" name=\"password\" minlength=\"6\">"
                               "</label> <button type=\"submit\">Salvar</button></form>");
    html += QStringLiteral("</body></html>");
    return ss(html);
}

void resetForm(const httplib::Request &req, httplib::Response &res)
{
    res.set_content(resetPage(qs(req.get_param_value("token")), {}), "text/html; charset=utf-8");
}

void resetSubmit(const httplib::Request &req, httplib::Response &res)
{
    const QString token = qs(req.get_param_value("token"));
    const QString password = qs(req.get_param_value("password"));
    auto page = [&](int status, const QString &note, bool keepForm) {
        res.status = status;
        res.set_content(resetPage(keepForm ? token : QString(), note), "text/html; charset=utf-8");
    };
    if (password.size() < 6 || password.size() > 1024)
        return page(400, QStringLiteral("A senha precisa ter pelo menos 6 caracteres."), true);
    // A made-up token costs no password hashing.
    {
        Stmt known("SELECT 1 FROM password_resets WHERE token_hash = ? AND expires > ?");
        known.args(ss(sha256Hex(token)), nowSeconds());
        if (!known.step())
            return page(400, QStringLiteral("Este link expirou ou já foi usado."), false);
    }
    const QString hash = hashPassword(password);
    WriteTxn tx;
    Stmt q("SELECT email FROM password_resets WHERE token_hash = ? AND expires > ?");
    q.args(ss(sha256Hex(token)), nowSeconds());
    if (!q.step())
        return page(400, QStringLiteral("Este link expirou ou já foi usado."), false);
    const std::string email = q.text(0);
    // The link reached the mailbox: the address is its owner's.
    Stmt u("UPDATE users SET password_hash = ?, email_verified = 1 WHERE email = ?");
    u.args(ss(hash), email).run();
    Stmt d("DELETE FROM password_resets WHERE email = ?");
    d.args(email).run();
    Stmt s("DELETE FROM sessions WHERE email = ?");
    s.args(email).run();
    tx.commit();
    page(200, QStringLiteral("Senha alterada. Você já pode entrar no Tonvela com a nova senha."), false);
}

} // namespace

bool validEmail(const QString &email)
{
    // One per thread: request threads check addresses at once.
    static thread_local const QRegularExpression re(
        QStringLiteral("^[A-Za-z0-9._%+'-]+@[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?"
                       "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)+$"));
    return email.size() <= 254 && re.match(email).hasMatch();
}

User requireUser(const Params &params)
{
    const QString email = params.email();
    if (email.isEmpty())
        refuse(QStringLiteral("Faça login para continuar"));
    const auto user = findUser(email);
    if (!user)
        refuse(QStringLiteral("Conta não encontrada. Faça login novamente"));
    const auto token = params.optText(QStringLiteral("token"));
    if (token || config().requireToken) {
        const std::string tokenHash = ss(sha256Hex(token.value_or(QString())));
        const qint64 now = nowSeconds();
        qint64 lastUsed = 0;
        {
            Stmt q("SELECT COALESCE(last_used, created) FROM sessions WHERE token_hash = ? AND email = ?");
            q.args(tokenHash, ss(email));
            if (token && q.step())
                lastUsed = q.i64(0);
        }
        if (lastUsed < now - kSessionLifetime)
            refuse(QStringLiteral("Sessão expirada. Faça login novamente"));
        if (lastUsed < now - kSessionTouch) {
            WriteTxn tx;
            Stmt touch("UPDATE sessions SET last_used = ? WHERE token_hash = ?");
            touch.args(now, tokenHash).run();
            tx.commit();
        }
    }
    return *user;
}

void ensureAccount(const QString &email, const QString &name, const QString &password)
{
    const QString hash = password.isEmpty() ? QString() : hashPassword(password);
    WriteTxn tx;
    Stmt q("INSERT OR IGNORE INTO users(email, name, password_hash, created) VALUES(?, ?, NULL, ?)");
    q.args(ss(email), ss(name), nowSeconds()).run();
    if (!hash.isEmpty()) {
        Stmt u("UPDATE users SET password_hash = ? WHERE email = ?");
        u.args(ss(hash), ss(email)).run();
    }
    tx.commit();
}

void registerAccounts(httplib::Server &server)
{
    dummyHash(); // made now, so that no sign-in pays for it
    {
        WriteTxn tx;
        Stmt old("DELETE FROM sessions WHERE COALESCE(last_used, created) < ?");
        old.args(nowSeconds() - kSessionLifetime).run();
        tx.commit();
    }
    addEndpoint(server, "loginUser", Method::Post, loginUser);
    addEndpoint(server, "registerUser", Method::Post, registerUser);
    addEndpoint(server, "resetPassword", Method::Post, resetPassword);
    addEndpoint(server, "deleteaccount", Method::Post, deleteAccount);
    server.Get("/account/reset", resetForm);
    server.Post("/account/reset", resetSubmit);
}

} // namespace tvs
