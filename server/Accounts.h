#pragma once

#include <QString>

namespace tvs {

bool validEmail(const QString &email);
// Creates the demo account, or sets its password when one is given.
void ensureAccount(const QString &email, const QString &name, const QString &password);

} // namespace tvs
