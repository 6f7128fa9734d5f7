#pragma once

#include <QStringList>

// The OpenGL driver's libraries, loaded on a thread of their own while the window
// is being made. Relocating a software rasterizer and its compiler is one of the
// largest single pieces of a start, and on the window's own thread it waits until
// the window asks for its context, with the other processor idle meanwhile.
// Which libraries: those the last start's OpenGL had loaded (a list kept in the
// cache), or on a first start those the build saw (shader-seed/gl-libraries).
namespace DriverPreload {

// An absolute path to a GLX vendor library ("libGLX_<vendor>.so...") or a DRI
// driver (".../dri/<name>_dri.so").
bool isDriverLibrary(const QString &path);

// The driver libraries loaded in this process now.
QStringList loaded();

// The paths, one a line, of the list at `file` that are driver libraries and may
// be loaded: regular files that only their owner may change.
QStringList read(const QString &file);

// Writes `paths` as the list at `file`, whole or not at all, unless it holds them
// already. True when the file holds them afterwards.
bool write(const QString &file, const QStringList &paths);

// Starts loading `paths` on a thread of its own; each stays loaded at least until
// release().
void start(const QStringList &paths);

// Once the window's OpenGL has loaded what it uses: lets go of the libraries
// start() loaded, so that those the driver did not take are unloaded again.
// Waits for start()'s thread. Returns how many libraries start() had loaded.
int release();

} // namespace DriverPreload
