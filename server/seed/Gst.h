#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace tvs::seed {

// Runs gst-launch-1.0 with the pipeline description `args`. `feed`, when set,
// writes the process's standard input (raw frames) and returns false to give up.
bool gstLaunch(const QStringList &args, QString *error, int timeoutMs = 300000,
               const std::function<bool(const std::function<bool(const QByteArray &)> &)> &feed = {});

QString recipeHash(const QString &recipe);
QString mediaDir();
// Atomic publish: `tmp` becomes `final` (files or folders).
bool publish(const QString &tmp, const QString &final);

} // namespace tvs::seed
