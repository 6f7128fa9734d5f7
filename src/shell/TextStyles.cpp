#include "shell/TextStyles.h"

#include "shell/AppStateNotifier.h"

TextStyles::TextStyles(AppStateNotifier *state, QObject *parent) : QObject(parent), m_state(state)
{
    if (state)
        connect(state, &AppStateNotifier::changed, this, &TextStyles::changed);
}

TextStyles *TextStyles::create(QQmlEngine *, QJSEngine *)
{
    return new TextStyles(qmlSharedModel<AppStateNotifier>());
}

ThemeData TextStyles::theme() const
{
    return m_state ? m_state->themeData() : AppTheme::appThemeData(AppTheme::White);
}

TextStyle TextStyles::body1() const { return theme().bodyMedium; }

TextStyle TextStyles::medium() const
{
    TextStyle s = theme().titleMedium;
    s.font.setPixelSize(18);
    return s;
}

TextStyle TextStyles::subhead() const { return theme().titleMedium; }

TextStyle TextStyles::headline() const { return theme().headlineSmall; }

TextStyle TextStyles::caption() const { return theme().bodySmall; }

TextStyle TextStyles::title() const { return theme().titleLarge; }

TextStyle TextStyles::display1() const { return theme().headlineMedium; }
