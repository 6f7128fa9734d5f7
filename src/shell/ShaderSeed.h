#pragma once

class QString;

// The shaders the build compiled for this machine's software OpenGL, copied into
// the program's own shader cache before its first start draws anything: there
// Mesa compiles each kind of drawing with LLVM at its first use, about a third of
// a first start's time to the home feed.
namespace ShaderSeed {

// How many processors this thread may run on. Mesa's software rasterizer keys the
// code it compiles by it, so the build keeps one seed per count.
int processorCount();

// Copies the tree at `seedDir` to `cacheDir` when `cacheDir` does not exist yet,
// through a staging folder renamed into place, so a copy cut short leaves nothing
// the next start would take for a seeded cache. Symbolic links are not followed.
// True when the cache was seeded.
bool seedOnce(const QString &seedDir, const QString &cacheDir);

// Copies each plain file at the top of `seedDir` that `cacheDir` lacks into it,
// making `cacheDir` if need be; files already there are left alone, and each copy is
// renamed into place whole. For a cache other programs share, where only what is
// missing may be added. Returns how many files were added.
int addMissing(const QString &seedDir, const QString &cacheDir);

} // namespace ShaderSeed
