// What a start loads ahead on threads of their own: the OpenGL driver's libraries
// (which files qualify, the list a start keeps, and that only what something else
// took stays) and the image formats' plugins.
#include "app/App.h"
#include "shell/DriverPreload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QProcess>
#include <QTest>
#include <QThreadPool>

#include <cstring>

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

namespace {

// Makes the parent folders and replaces what the file held. The mode is set by chmod after writing
// because the umask may strip bits at creation, so 0666 would otherwise not reliably come out as
// 0666.
void write(const QString &path, const QByteArray &bytes, mode_t mode = 0644)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QCOMPARE(chmod(QFile::encodeName(path).constData(), mode), 0);
}

// Gives 0 when the file cannot be read by stat. Comparing two results tells a file left alone, or
// rewritten in place, from one replaced by another.
ino_t inodeOf(const QString &path)
{
    struct stat st;
    return stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

// The slots share one process, and loaded libraries belong to the whole process, so a slot that
// loads the fake driver has to leave it unloaded for the next row.
class TestDriverPreload : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void whichFilesAreDriverLibraries_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("driver");
        QTest::newRow("a DRI driver") << "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so" << true;
        QTest::newRow("a GLX vendor library") << "/lib/x86_64-linux-gnu/libGLX_mesa.so.0" << true;
        QTest::newRow("another vendor") << "/usr/lib/x86_64-linux-gnu/libGLX_nvidia.so.525.1" << true;
        QTest::newRow("relative") << "dri/swrast_dri.so" << false;
        QTest::newRow("the GLX dispatcher, linked anyway") << "/usr/lib/x86_64-linux-gnu/libGLX.so.0" << false;
        QTest::newRow("no vendor name") << "/usr/lib/libGLX_.so" << false;
        QTest::newRow("a driver name outside a dri folder") << "/tmp/swrast_dri.so" << false;
        QTest::newRow("no driver name") << "/usr/lib/dri/_dri.so" << false;
        // Its last folder and file name would pass on their own: the path resolves to
        // /usr/tmp/dri/evil_dri.so. Only the ".." steps set it apart from an accepted driver.
        QTest::newRow("a climb out of the folder") << "/usr/lib/dri/../../tmp/dri/evil_dri.so" << false;
        QTest::newRow("any other library") << "/usr/lib/x86_64-linux-gnu/libQt6Gui.so.6" << false;
        QTest::newRow("empty") << QString() << false;
    }
    void whichFilesAreDriverLibraries()
    {
        QFETCH(QString, path);
        QFETCH(bool, driver);
        QCOMPARE(DriverPreload::isDriverLibrary(path), driver);
    }

    // Nine lines go in and two come out, in the order listed. The repeated good path and its copy
    // padded with spaces add no further entry.
    void aListKeepsOnlyLibrariesThatMayBeLoaded()
    {
        QTemporaryDir root;
        const QString good = root.filePath(QStringLiteral("lib/dri/good_dri.so"));
        const QString vendor = root.filePath(QStringLiteral("lib/libGLX_test.so.0.0.0"));
        const QString linkToVendor = root.filePath(QStringLiteral("lib/libGLX_test.so.0"));
        const QString shared = root.filePath(QStringLiteral("lib/dri/shared_dri.so"));
        const QString folder = root.filePath(QStringLiteral("lib/dri/folder_dri.so"));
        write(good, "driver");
        write(vendor, "vendor");
        QVERIFY(QFile::link(vendor, linkToVendor));
        // The path has the same form as the good driver's; what rules it out is the mode, which
        // lets any user write to it.
        write(shared, "anyone may change this", 0666);
        // A folder under a driver's name: the path qualifies and exists, but it is not a file that
        // can be loaded.
        QVERIFY(QDir().mkpath(folder));
        const QString list = root.filePath(QStringLiteral("gl-libraries"));
        write(list, (QStringList{good, QString(), shared, root.filePath(QStringLiteral("lib/dri/gone_dri.so")), folder,
                                 QStringLiteral("/usr/lib/x86_64-linux-gnu/libQt6Gui.so.6"), linkToVendor, good,
                                 QStringLiteral("  ") + good + QStringLiteral("  ")})
                        .join(u'\n')
                        .toUtf8());

        // The link is kept under its own path, not replaced by the libGLX_test.so.0.0.0 it points
        // to.
        QCOMPARE(DriverPreload::read(list), (QStringList{good, linkToVendor}));

        // Not a list at all, or none.
        write(list, QByteArray(64 * 1024, 'x'));
        // The 65536 bytes hold no line break, so they form one long line that is no driver's path.
        QVERIFY(DriverPreload::read(list).isEmpty());
        QVERIFY(DriverPreload::read(root.filePath(QStringLiteral("missing"))).isEmpty());
    }

    void aListIsWrittenOnlyWhenItChanges()
    {
        QTemporaryDir root;
        const QString list = root.filePath(QStringLiteral("gl-libraries"));
        const QStringList libraries{QStringLiteral("/lib/x86_64-linux-gnu/libGLX_mesa.so.0"),
                                    QStringLiteral("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so")};
        QVERIFY(DriverPreload::write(list, libraries));
        QFile f(list);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("/lib/x86_64-linux-gnu/libGLX_mesa.so.0\n"
                                         "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so\n"));
        f.close();
        const ino_t before = inodeOf(list);
        // True means the list on disk is as asked, not that anything was written: the inode stays
        // the same.
        QVERIFY(DriverPreload::write(list, libraries));
        QCOMPARE(inodeOf(list), before);
        // Dropping the first library makes the content differ. The new inode then shows that
        // another file took the old one's place, as rewriting in place would keep the number.
        QVERIFY(DriverPreload::write(list, libraries.mid(1)));
        QVERIFY(inodeOf(list) != before);
        // A plain file where a folder is needed makes the write fail whatever rights the test runs
        // with, which permission bits would not do for root.
        write(root.filePath(QStringLiteral("blocked")), "a file, not a folder");
        QVERIFY(!DriverPreload::write(root.filePath(QStringLiteral("blocked/gl-libraries")), libraries));
    }

    // What start() loaded stays only while something else holds it too.
    void releaseUnloadsWhatNothingElseTook_data()
    {
        QTest::addColumn<bool>("heldElsewhere");
        QTest::newRow("the driver took it") << true;
        QTest::newRow("nothing took it") << false;
    }
    void releaseUnloadsWhatNothingElseTook()
    {
        QFETCH(bool, heldElsewhere);
        const QString fake = QStringLiteral(TONVELA_FAKE_DRIVER);
        // Checked first so that a build path that does not qualify as a driver's fails here with
        // the path shown, not as a timeout further down.
        QVERIFY2(DriverPreload::isDriverLibrary(fake), qPrintable(fake));
        QVERIFY(!DriverPreload::loaded().contains(fake));

        // The loading happens on another thread, hence the polling below. The missing library must
        // not keep the one before it from loading.
        DriverPreload::start({fake, QStringLiteral("/nowhere/dri/missing_dri.so")});
        QTRY_VERIFY(DriverPreload::loaded().contains(fake));
        // Stands in for the driver taking the library: a second dlopen adds a reference of its
        // own. It has to come before release(), while the library is still loaded.
        void *held = heldElsewhere ? dlopen(QFile::encodeName(fake).constData(), RTLD_NOW | RTLD_LOCAL) : nullptr;
        QCOMPARE(bool(held), heldElsewhere);

        // One of the two paths was loaded, so the count is 1. It is the same in both rows, as it
        // counts what the preload let go of, not what left memory.
        QCOMPARE(DriverPreload::release(), 1);
        QCOMPARE(DriverPreload::loaded().contains(fake), heldElsewhere);
        if (held)
            dlclose(held);
        // With the last reference closed the library is gone, which also gives the next row its
        // clean start.
        QVERIFY(!DriverPreload::loaded().contains(fake));
        // A second release finds nothing left, so no reference is dropped twice.
        QCOMPARE(DriverPreload::release(), 0);
    }

    // Qt loads every image format's plugin at the first picture read from a file; a
    // start has them loaded on a pooled thread beforehand.
    void imageFormatPluginsLoadedOnAPooledThread()
    {
        // Counts the mapped objects whose path lies in an imageformats folder. The inner lambda
        // captures nothing because it is passed as a C callback, so the count travels through the
        // data pointer.
        const auto pluginsLoaded = [] {
            int count = 0;
            dl_iterate_phdr(
                [](dl_phdr_info *info, size_t, void *data) {
                    if (std::strstr(info->dlpi_name, "/imageformats/"))
                        ++*static_cast<int *>(data);
                    // Zero carries on to the next object; any other value would end the walk.
                    return 0;
                },
                &count);
            return count;
        };
        // Without this starting point, the last check could pass on plugins that were already
        // there.
        QCOMPARE(pluginsLoaded(), 0);
        App::preloadImageFormats();
        QVERIFY(QThreadPool::globalInstance()->waitForDone(20000));
        QVERIFY(pluginsLoaded() > 0);
    }

    // A start may end before anything lets go of the preload (options refused):
    // the program still exits as it meant to.
    void aStartEndingEarlyExitsCleanly()
    {
        // Runs this same program again, with a variable that sends main() down its early exit. It
        // is set only in the child's environment, so this process is not affected.
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TONVELA_PRELOAD_AND_EXIT"), QStringLiteral("3"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(20000));
        // Checked before the code, which means something only after a normal exit; a crash while
        // the library is loading shows up here.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 3);
    }
};

// Written out instead of using a QTest macro so the child can return before any application object
// or test exists. An unset variable reads as 0, which leads to the ordinary test run.
int main(int argc, char **argv)
{
    // The child of aStartEndingEarlyExitsCleanly: it returns while the thread may still load.
    if (const int code = qEnvironmentVariableIntValue("TONVELA_PRELOAD_AND_EXIT")) {
        DriverPreload::start({QStringLiteral(TONVELA_FAKE_DRIVER)});
        return code;
    }
    QCoreApplication app(argc, argv);
    TestDriverPreload test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_driver_preload.moc"
