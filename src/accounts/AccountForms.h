#pragma once

#include "shell/Result.h"
#include "shell/Userdata.h"

#include <QString>

class QJsonObject;

// The account forms' checks and the reading of the service's account answers.
// Each check gives the message to show, or an empty text when the form passes.
namespace AccountForms {

inline constexpr auto kFillAll = u"Você precisa preencher todos os campos";
inline constexpr auto kInvalidEmail = u"Você precisa inserir um endereço de e-mail válido";
inline constexpr auto kPasswordsDiffer = u"As senhas não coincidem";
inline constexpr auto kProcessing = u"Processando ... Por favor aguarde...";
// Shown when the service could not be reached or answered out of protocol.
inline constexpr auto kNoConnection =
    u"Não foi possível falar com o servidor. Verifique sua conexão e tente novamente.";
inline constexpr auto kBadAnswer = u"O servidor enviou uma resposta inválida. Tente novamente mais tarde.";

// The syntax of an address: ASCII local part and domain, a dot in the domain,
// no spaces or control characters, at most 254 characters.
bool isValidEmail(const QString &text);

// `email` is already trimmed; the password is taken as typed.
QString checkSignIn(const QString &email, const QString &password);
// Nothing is trimmed.
QString checkRegistration(const QString &name, const QString &email, const QString &password,
                          const QString &repeated);
QString checkReset(const QString &email);

// An answer with "status" "error" is a refusal; any other status, or none, is success.
bool refused(const QJsonObject &answer);
QString message(const QJsonObject &answer);
// The signed-in user of a successful sign-in answer: its "user" object with an
// "email" text, a "name" text (null or absent reads as empty) and the session
// "token" when the service gives one.
Result<Userdata> userFromLogin(const QJsonObject &answer);

} // namespace AccountForms
