/*
 * Builds the White and Dark themes in code and serves them by enum value. buildWhite() and
 * buildDark() fill a ThemeData field by field with the help of style() and withAlpha(), and
 * appThemeData() keeps both results for the life of the process.
 */
#include "shell/AppTheme.h"
#include "shell/MyColors.h"

#include <QMetaEnum>

// Compares six of the fields, which is enough to tell the two built themes apart, since dark alone
// already differs. AppStateNotifier uses the result to decide whether to send themeDataChanged.
bool ThemeData::operator==(const ThemeData &o) const
{
    return dark == o.dark && primary == o.primary && background == o.background && text == o.text &&
           titleLarge == o.titleLarge && bodyMedium == o.bodyMedium;
}

QString AppTheme::name(Value v)
{
    // valueToKey() gives the bare enumerator, so Dark becomes "AppTheme.Dark"; a number outside
    // the enum has no key and leaves just the prefix.
    return QStringLiteral("AppTheme.") + QLatin1String(QMetaEnum::fromType<Value>().valueToKey(v));
}

namespace {

QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

const QString kWorkSans = QStringLiteral("Work Sans");

TextStyle style(double size, QFont::Weight weight, QColor color, const QString &family = {})
{
    TextStyle s;
    // With no family given the application's default font stays. Otherwise the two later names are
    // fallbacks for a missing font or glyph.
    if (!family.isEmpty())
        s.font.setFamilies({family, QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
    // Pixels rather than points, so the size does not follow the screen's DPI setting. The cast
    // drops fractions.
    s.font.setPixelSize(int(size));
    s.font.setWeight(weight);
    s.color = color;
    return s;
}

ThemeData buildWhite()
{
    const QColor black87 = withAlpha(Qt::black, 0.87), black54 = withAlpha(Qt::black, 0.54);
    ThemeData t;
    t.dark = false;
    t.primary = MyColors::primary();
    t.background = Qt::white;
    t.appBarBackground = MyColors::primary();
    t.appBarForeground = Qt::white;
    t.dialogTitle = Qt::black;
    t.card = Qt::white;
    t.icon = black87;
    t.bottomBar = Qt::white;
    t.divider = withAlpha(Qt::black, 0.12);
    t.text = black87;
    t.displayLarge = style(96, QFont::Light, black54);
    t.displayMedium = style(60, QFont::Light, black54);
    t.displaySmall = style(48, QFont::Normal, black54);
    t.headlineMedium = style(34, QFont::Normal, black54, kWorkSans);
    t.headlineSmall = style(24, QFont::Normal, black87);
    // White in the light theme too, matching appBarForeground; on this theme's white background or
    // cards the text would not show.
    t.titleLarge = style(20, QFont::Medium, Qt::white, kWorkSans);
    t.titleMedium = style(16, QFont::Normal, black87);
    t.titleSmall = style(18, QFont::Medium, withAlpha(Qt::white, 0.70), kWorkSans);
    t.bodyLarge = style(16, QFont::Normal, black87);
    t.bodyMedium = style(14, QFont::Normal, black87);
    t.bodySmall = style(12, QFont::Normal, black54);
    t.labelSmall = style(10, QFont::Normal, Qt::black);
    return t;
}

ThemeData buildDark()
{
    const QColor white = Qt::white;
    ThemeData t;
    t.dark = true;
    t.primary = QColor(0x21, 0x21, 0x21);
    t.background = QColor(0x30, 0x30, 0x30);
    // The app bar keeps the colour it has in the light theme, although primary is a grey here.
    t.appBarBackground = MyColors::primary();
    t.appBarForeground = Qt::white;
    t.dialogTitle = Qt::white;
    t.card = QColor(0x42, 0x42, 0x42);
    t.icon = Qt::white;
    t.bottomBar = QColor(0x1A, 0x1A, 0x1A);
    t.divider = QColor(0x42, 0x42, 0x42); // grey 800
    t.text = Qt::white;
    t.displayLarge = style(96, QFont::Light, white, kWorkSans);
    t.displayMedium = style(60, QFont::Light, white, kWorkSans);
    t.displaySmall = style(48, QFont::Normal, white, kWorkSans);
    t.headlineMedium = style(34, QFont::Normal, white, kWorkSans);
    t.headlineSmall = style(24, QFont::Normal, withAlpha(white, 0.87));
    t.titleLarge = style(20, QFont::Medium, white, kWorkSans);
    t.titleMedium = style(16, QFont::Normal, white, kWorkSans);
    t.titleSmall = style(18, QFont::Medium, white, kWorkSans);
    t.bodyLarge = style(16, QFont::Normal, white, kWorkSans);
    t.bodyMedium = style(14, QFont::Normal, white, kWorkSans);
    t.bodySmall = style(12, QFont::Normal, white);
    t.labelSmall = style(10, QFont::Normal, white);
    return t;
}

} // namespace

const ThemeData &AppTheme::appThemeData(Value v)
{
    // Both themes are built on the first call, whichever is asked for, and initialisation of local
    // statics is thread-safe. Returned references therefore stay valid, and any value other than
    // Dark gives White.
    static const ThemeData white = buildWhite();
    static const ThemeData dark = buildDark();
    return v == Dark ? dark : white;
}
