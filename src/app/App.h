#pragma once

#include <QString>

#include <memory>

class SQLiteDbProvider;
class Alerts;
class ModelRegistry;
class QOpenGLContext;
class QQuickWindow;

namespace App {
// What must be set before the application object exists: the style, the
// texture atlas, the scene graph without a depth buffer, transient pictures, the
// font configuration beside the program and the allocator's start-up thresholds
// (large blocks kept in the heaps) and the program's own shader cache.
void prepareProcess();
// Where the OpenGL driver keeps the program's compiled shaders, unless the
// environment names another cache or turns it off; empty without a cache folder.
QString shaderCacheDir();
// Points the driver at shaderCacheDir, seeded on its first use from what the build
// compiled beside the program; that first use also adds the build's linked programs
// that Qt's own cache (programBinaryCacheDir) lacks. Part of prepareProcess.
void prepareShaderCache();
// Where Qt keeps the linked OpenGL programs of every Qt program of the user; empty
// when the environment turns that cache off.
QString programBinaryCacheDir();
// Once the start has settled: large blocks go back to the system when freed, and
// the free heap pages the start left go back now. Nothing where the environment
// sets either threshold.
void settleHeap();
// Whether the environment sets glibc's mmap or trim threshold: then the start's
// tuning and settleHeap leave both alone.
bool heapTunedByEnvironment();
// settleHeap a few seconds from now, on the application object's thread: run calls
// it as its event loop starts, and so must anything else that calls prepareProcess.
void settleHeapLater();
// The OpenGL context every window's context shares with, which the web engine
// needs. Given the first window, before its first frame, that window's own
// context once it is made (null returned); otherwise one made here, kept until
// after the last window, and kept even when OpenGL is missing (the engine then
// composites in software). Null when one exists already.
std::shared_ptr<QOpenGLContext> shareGlContexts(QQuickWindow *window = nullptr);
// Where a start keeps the list of the OpenGL driver's libraries it loaded; empty
// without a cache folder.
QString driverListFile();
// With an application object on the xcb platform and OpenGL for Qt Quick: the
// driver's libraries loaded on a thread of their own (DriverPreload), by the last
// start's list or, on a first start, the one the build left beside the program.
void preloadDriver();
// The image formats' plugins loaded on a pooled thread. Qt loads every one of them
// at the first picture read from a file (it asks each whether it reads the file),
// and that picture is the warm-up's, on the window's thread at a start.
void preloadImageFormats();
// Once the window draws: the preloaded libraries let go of (those the driver did
// not take are unloaded) and the list of what it loaded kept for the next start.
void keepDriverList();
// The program: start-up sequence, window, event loop.
int run(int argc, char **argv);
// Opens and closes an in-memory database so a broken SQLite fails before any screen.
// Returns an empty text on success, the message to print otherwise.
QString checkSqlite();
// The five shared models with their production factories.
void registerSharedModels(ModelRegistry &registry);
// Tells the user, once, when the library file cannot be opened.
void reportLibraryFailures(SQLiteDbProvider &db, Alerts &alerts);
} // namespace App
