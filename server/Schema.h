/*
 * Declares the database setup and access to named values.
 */
#pragma once

#include <optional>
#include <string>

namespace tvs {

void createSchema();
std::optional<std::string> metaValue(const char *key);
void setMetaValue(const char *key, const std::string &value);

} // namespace tvs
