#pragma once

#include <QObject>
#include <QString>
#include <QLatin1String>

#include <memory>
#include <optional>

class QSettings;

// The user's key-value preferences (theme, onboarding flag, player settings,
// remembered keys), kept in an INI file in the user's config folder.
class Preferences : public QObject
{
    Q_OBJECT
public:
    explicit Preferences(const QString &filePath = defaultFilePath(), QObject *parent = nullptr);
    ~Preferences() override;

    static QString defaultFilePath();

    // Absent keys and values of another kind give no value.
    std::optional<int> getInt(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;
    std::optional<double> getReal(const QString &key) const;
    std::optional<QString> getString(const QString &key) const;

    void setInt(const QString &key, int value);
    void setBool(const QString &key, bool value);
    void setReal(const QString &key, double value);
    void setString(const QString &key, const QString &value);
    void remove(const QString &key);
    bool contains(const QString &key) const;

    // Writes pending changes to disk.
    void sync();

    QString filePath() const;

Q_SIGNALS:
    void changed(const QString &key);

private:
    std::unique_ptr<QSettings> m_settings;
};

namespace PrefKeys {
inline constexpr QLatin1String themePreference{"theme_preference"};
inline constexpr QLatin1String userSeenOnboardingPage{"user_seen_onboarding_page"};
inline constexpr QLatin1String repeatMode{"_isRepeatMode"};
inline constexpr QLatin1String autoPlayMedia{"set_auto_play_media"};
inline constexpr QLatin1String lyricsAlignment{"getLyricsAlignment"};
inline constexpr QLatin1String lyricsColors{"getLyricsColors"};
inline constexpr QLatin1String chordsColors{"getChordsColors"};
inline constexpr QLatin1String lyricFont{"lyricFont"};
} // namespace PrefKeys
