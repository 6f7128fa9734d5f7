#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>

// A picture of one colour as PNG bytes, as a test service answers for a cover.
QByteArray pngOf(const QColor &colour, QSize size = QSize(16, 16));
