#include "Accounts.h"
#include "Api.h"
#include "Config.h"
#include "Crypto.h"
#include "Db.h"
#include "Endpoints.h"
#include "Google.h"

#include <httplib.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace tvs {

namespace {

[[noreturn]] void refuse(const QString &message)
{
    throw ApiError{200, message};
}

std::optional<User> findUser(const QString &email, QString *passwordHash = nullptr)
{
    Stmt q("SELECT email, name, password_hash FROM users WHERE email = ?");
    q.args(ss(email));
    if (!q.step())
        return std::nullopt;
    if (passwordHash)
        *passwordHash = qs(q.text(2));
    return User{qs(q.text(0)), qs(q.text(1))};
}

QString newSession(const QString &email)
{
    const QString token = randomToken();
    WriteTxn tx;
    Stmt q("INSERT INTO sessions(token_hash, email, created) VALUES(?, ?, ?)");
    q.args(ss(sha256Hex(token)), ss(email), nowSeconds()).run();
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
    QString hash;
    const auto user = findUser(email, &hash);
    // One answer for an unknown address and a wrong password, so addresses cannot be probed.
    if (!user || hash.isEmpty() || !verifyPassword(password, hash))
        refuse(QStringLiteral("E-mail ou senha incorretos"));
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

    if (auto user = findUser(email)) {
        {
            WriteTxn tx;
            Stmt q("UPDATE users SET google_sub = ? WHERE email = ?");
            q.args(ss(claims->subject), ss(email)).run();
            tx.commit();
        }
        return signedIn(*user);
    }
    {
        WriteTxn tx;
        Stmt q("INSERT INTO users(email, name, password_hash, google_sub, created) VALUES(?, ?, NULL, ?, ?)");
        q.args(ss(email), ss(name.left(100)), ss(claims->subject), nowSeconds()).run();
        tx.commit();
    }
    return signedIn(User{email, name.left(100)});
}

QJsonObject loginUser(const Params &p, const Ctx &)
{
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
    const QString hash = hashPassword(password);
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
    QFile f(dir + QStringLiteral("/reset-%1-%2.txt")
                      .arg(QDateTime::currentMSecsSinceEpoch())
                      .arg(sha256Hex(email).left(8)));
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString link = ctx.base + QStringLiteral("/account/reset?token=") + token;
    f.write((QStringLiteral("Para: %1\nAssunto: Redefinição de senha do Tonvela\n\n"
                            "Para escolher uma nova senha, abra:\n%2\n\nO link vale por uma hora.\n")
                 .arg(email, link))
                .toUtf8());
}

QJsonObject resetPassword(const Params &p, const Ctx &ctx)
{
    const QString email = p.text(QStringLiteral("email")).trimmed().toLower();
    if (email.isEmpty())
        refuse(QStringLiteral("Você precisa preencher todos os campos"));
    if (!validEmail(email))
        refuse(QStringLiteral("Você precisa inserir um endereço de e-mail válido"));
    QString hash;
    if (findUser(email, &hash) && !hash.isEmpty()) {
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
    const QString hash = hashPassword(password);
    WriteTxn tx;
    Stmt q("SELECT email FROM password_resets WHERE token_hash = ? AND expires > ?");
    q.args(ss(sha256Hex(token)), nowSeconds());
    if (!q.step())
        return page(400, QStringLiteral("Este link expirou ou já foi usado."), false);
    const std::string email = q.text(0);
    Stmt u("UPDATE users SET password_hash = ? WHERE email = ?");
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
        Stmt q("SELECT 1 FROM sessions WHERE token_hash = ? AND email = ?");
        q.args(ss(sha256Hex(token.value_or(QString()))), ss(email));
        if (!token || !q.step())
            refuse(QStringLiteral("Sessão expirada. Faça login novamente"));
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
    addEndpoint(server, "loginUser", Method::Post, loginUser);
    addEndpoint(server, "registerUser", Method::Post, registerUser);
    addEndpoint(server, "resetPassword", Method::Post, resetPassword);
    addEndpoint(server, "deleteaccount", Method::Post, deleteAccount);
    server.Get("/account/reset", resetForm);
    server.Post("/account/reset", resetSubmit);
}

} // namespace tvs
