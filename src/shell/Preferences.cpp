/*
 * Gives typed access to an INI file through QSettings. The number and bool getters parse the
 * value's text, so a value set in this run and one read back from disk as a string are treated
 * alike. Setters and remove() store first and then emit changed(), so a listener that reads the
 * key sees the new state.
 */
#include "shell/Preferences.h"

#include <QSettings>
#include <QStandardPaths>

Preferences::Preferences(const QString &filePath, QObject *parent)
    : QObject(parent), m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

// Defined here because the header only forward-declares QSettings, and the unique_ptr needs the
// full type to delete it.
Preferences::~Preferences()
{
    m_settings->sync();
}

QString Preferences::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Tonvela/tonvela.ini");
}

std::optional<int> Preferences::getInt(const QString &key) const
{
    const QVariant v = m_settings->value(key);
    if (!v.isValid())
        return std::nullopt;
    bool ok = false;
    // The whole text must be an integer: " 7 " gives 7, while "1.5" gives no value rather than 1.
    const int i = v.toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(i) : std::nullopt;
}

std::optional<bool> Preferences::getBool(const QString &key) const
{
    const QVariant v = m_settings->value(key);
    if (!v.isValid())
        return std::nullopt;
    const QString s = v.toString().trimmed().toLower();
    // Only these two words count, in any letter case; "1" or "yes" gives no value.
    if (s == u"true")
        return true;
    if (s == u"false")
        return false;
    return std::nullopt;
}

std::optional<double> Preferences::getReal(const QString &key) const
{
    const QVariant v = m_settings->value(key);
    if (!v.isValid())
        return std::nullopt;
    bool ok = false;
    // Parsing ignores the user's locale, so the decimal sign is a dot: "0.5" is read, "0,5" is
    // not.
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

std::optional<QString> Preferences::getString(const QString &key) const
{
    const QVariant v = m_settings->value(key);
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

void Preferences::setInt(const QString &key, int value)
{
    m_settings->setValue(key, value);
    // Emitted even when the value equals the old one.
    Q_EMIT changed(key);
}

void Preferences::setBool(const QString &key, bool value)
{
    m_settings->setValue(key, value);
    Q_EMIT changed(key);
}

void Preferences::setReal(const QString &key, double value)
{
    m_settings->setValue(key, value);
    Q_EMIT changed(key);
}

void Preferences::setString(const QString &key, const QString &value)
{
    m_settings->setValue(key, value);
    Q_EMIT changed(key);
}

void Preferences::remove(const QString &key)
{
    // QSettings also removes the keys below this one, so "a" takes "a/b" along; changed() names
    // only the given key.
    m_settings->remove(key);
    Q_EMIT changed(key);
}

bool Preferences::contains(const QString &key) const
{
    return m_settings->contains(key);
}

void Preferences::sync()
{
    m_settings->sync();
}

QString Preferences::filePath() const
{
    return m_settings->fileName();
}
