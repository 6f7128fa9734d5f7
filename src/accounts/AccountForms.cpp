/*
 * Checks the text of the account forms and reads the service's JSON answers. The form checks
 * return the first problem found, so their order decides which message the user sees. Answers are
 * meant to be read in steps: `refused` first, then `message` for the text to show or
 * `userFromLogin` for the user. Nothing here keeps state between calls.
 */
#include "accounts/AccountForms.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace AccountForms {

bool isValidEmail(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral("^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*"
                       "@(?:[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?\\.)+[A-Za-z]{2,63}$"));
    return text.size() <= 254 && re.match(text).hasMatch();
}

QString checkSignIn(const QString &email, const QString &password)
{
    if (email.isEmpty() || password.isEmpty())
        return QString::fromUtf16(kFillAll);
    if (!isValidEmail(email))
        return QString::fromUtf16(kInvalidEmail);
    return {};
}

QString checkRegistration(const QString &name, const QString &email, const QString &password,
                          const QString &repeated)
{
    // An empty `repeated` is not caught here; it fails the comparison below and gives the "differ"
    // message.
    if (name.isEmpty() || email.isEmpty() || password.isEmpty())
        return QString::fromUtf16(kFillAll);
    if (!isValidEmail(email))
        return QString::fromUtf16(kInvalidEmail);
    if (password != repeated)
        return QString::fromUtf16(kPasswordsDiffer);
    return {};
}

QString checkReset(const QString &email)
{
    if (email.isEmpty())
        return QString::fromUtf16(kFillAll);
    if (!isValidEmail(email))
        return QString::fromUtf16(kInvalidEmail);
    return {};
}

bool refused(const QJsonObject &answer)
{
    return answer.value(QLatin1String("status")).toString() == u"error";
}

QString message(const QJsonObject &answer)
{
    return answer.value(QLatin1String("message")).toString();
}

Result<Userdata> userFromLogin(const QJsonObject &answer)
{
    const QJsonValue user = answer.value(QLatin1String("user"));
    if (!user.isObject())
        return Error{QStringLiteral("the answer has no \"user\" object")};
    const QJsonObject o = user.toObject();
    const QJsonValue email = o.value(QLatin1String("email"));
    // Trimming serves the test alone: "  " is rejected, but an accepted address is stored as
    // received.
    if (!email.isString() || email.toString().trimmed().isEmpty())
        return Error{QStringLiteral("\"user\" has no \"email\" text")};
    const QJsonValue name = o.value(QLatin1String("name"));
    // `toString()` turns a number into an empty text, so a wrong type is rejected here instead of
    // passing as a missing name.
    if (!name.isString() && !name.isNull() && !name.isUndefined())
        return Error{QStringLiteral("\"user\" has a \"name\" that is not a text")};
    const QJsonValue token = o.value(QLatin1String("token"));
    if (!token.isString() && !token.isNull() && !token.isUndefined())
        return Error{QStringLiteral("\"user\" has a \"token\" that is not a text")};
    return Userdata{email.toString(), name.toString(), token.toString()};
}

} // namespace AccountForms
