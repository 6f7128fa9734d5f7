/*
 * Compares the theme last announced with the one now in force and signals just the styles that
 * differ. The getters work from the current theme on each call, so the stored copy serves the
 * comparison alone.
 */
#include "shell/TextStyles.h"

#include "shell/AppStateNotifier.h"

#include <QVarLengthArray>

#include <utility>

TextStyles::TextStyles(AppStateNotifier *state, QObject *parent)
    : QObject(parent), m_state(state), m_shownTheme(themeInForce())
{
    if (state)
        connect(state, &AppStateNotifier::themeDataChanged, this, &TextStyles::onThemeDataChanged);
}

TextStyles *TextStyles::create(QQmlEngine *, QJSEngine *)
{
    return new TextStyles(qmlSharedModel<AppStateNotifier>());
}

ThemeData TextStyles::themeInForce() const
{
    // White stands in when there is no notifier, or when it has been destroyed and the guarded
    // pointer has become null.
    return m_state ? m_state->themeData() : AppTheme::appThemeData(AppTheme::White);
}

TextStyle TextStyles::mediumOf(const ThemeData &t)
{
    TextStyle s = t.titleMedium;
    // Differs from the subhead style in its pixel size alone.
    s.font.setPixelSize(18);
    return s;
}

void TextStyles::onThemeDataChanged()
{
    using Signal = void (TextStyles::*)();
    using Style = TextStyle (*)(const ThemeData &);
    static constexpr std::pair<Style, Signal> styles[] = {
        {&TextStyles::body1Of, &TextStyles::body1Changed},
        {&TextStyles::mediumOf, &TextStyles::mediumChanged},
        {&TextStyles::subheadOf, &TextStyles::subheadChanged},
        {&TextStyles::headlineOf, &TextStyles::headlineChanged},
        {&TextStyles::captionOf, &TextStyles::captionChanged},
        {&TextStyles::titleOf, &TextStyles::titleChanged},
        {&TextStyles::display1Of, &TextStyles::display1Changed},
    };
    const ThemeData was = std::exchange(m_shownTheme, themeInForce());
    // All comparisons finish before the first signal goes out, so a handler that causes another
    // theme change can't disturb them.
    QVarLengthArray<Signal, 7> moved;
    for (const auto &[style, signal] : styles) {
        if (!(style(m_shownTheme) == style(was)))
            moved.append(signal);
    }
    for (const Signal signal : moved)
        Q_EMIT(this->*signal)();
    // Sent once, after the single signals, however many styles moved.
    if (!moved.isEmpty())
        Q_EMIT changed();
}
