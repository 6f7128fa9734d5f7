#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// Named routes: every screen opens every other through this table.
namespace Routes {

struct Route
{
    QString name;
    // QML file of the screen, empty while that screen does not exist yet.
    QString screen;
};

const QList<Route> &table();
// The screen file for a name; names outside the table (and screens not built
// yet) open the main window.
QUrl pageFor(const QString &name);
QString screenFor(const QString &name);

inline const QString home = QStringLiteral("/home");

} // namespace Routes
