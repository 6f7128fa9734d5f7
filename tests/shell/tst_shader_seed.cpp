// The shader cache a first start begins with: what the build compiled, copied
// once into the program's own cache, and the driver pointed at it.
#include "app/App.h"
#include "shell/ShaderSeed.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sched.h>

namespace {

// Makes the missing parent folders first, and replaces a file already there. A QVERIFY failing
// here returns from this helper only: the test is marked failed, but its caller runs on.
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened reads as empty, so a comparison tells the two apart only where the
// expected bytes are not empty.
QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file under `dir`, relative, with its bytes.
QMap<QString, QByteArray> tree(const QString &dir)
{
    // A map sorts by path, so two trees compare equal whatever order the file system lists them
    // in. Empty folders do not show up, since only files are entered.
    QMap<QString, QByteArray> files;
    // Hidden and system entries are asked for so that stray dot files and broken links count as
    // differences too.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(dir).relativeFilePath(path), read(path));
    }
    return files;
}

// A seed laid out as the driver leaves its cache: an index and entries in folders.
QMap<QString, QByteArray> makeSeed(const QString &dir)
{
    // The keys are relative to `dir`, the form tree() returns, so a test can compare the returned
    // map directly with the tree of a copied cache.
    const QMap<QString, QByteArray> files{
        {QStringLiteral("mesa_shader_cache/index"), QByteArray(1300, '\0')},
        {QStringLiteral("mesa_shader_cache/08/840db906e2a255dc81455de68e47c3206ac533"), QByteArray("first entry")},
        {QStringLiteral("mesa_shader_cache/fa/7372157cc591599b6de7146caf03f141b0cee2"), QByteArray(70000, 'x')},
    };
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        write(dir + QLatin1Char('/') + it.key(), it.value());
    return files;
}

// Cleared before the tests of App::prepareShaderCache(), whose outcome depends on the environment:
// a value inherited from the shell or left by an earlier case would change it.
const char *const kCacheVariables[] = {"MESA_SHADER_CACHE_DIR", "MESA_GLSL_CACHE_DIR", "MESA_SHADER_CACHE_DISABLE",
                                       "MESA_GLSL_CACHE_DISABLE"};

} // namespace

// Some tests change what the whole process shares: environment variables, processor affinity, the
// folder beside the program. Scope guards undo most of that, because a failing QCOMPARE or QVERIFY
// returns from the test at once and would skip plain clean-up code at its end.
class TestShaderSeed : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The tests empty the program's cache folder: never the user's own, even when run
    // outside the isolated home CTest gives them.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Only a cache folder that does not exist counts as fresh. One that exists is refused even
    // when empty, and a failure to make it is reported as not seeded.
    void seedsOnlyAFreshCache_data()
    {
        QTest::addColumn<bool>("withSeed");
        QTest::addColumn<QString>("before"); // "": no cache; "empty": an empty folder; "file": its parent is a file
        QTest::addColumn<bool>("seeded");
        QTest::newRow("first start") << true << QString() << true;
        QTest::newRow("cache already there, even empty") << true << QStringLiteral("empty") << false;
        QTest::newRow("no seed beside the program") << false << QString() << false;
        QTest::newRow("cache folder cannot be made") << true << QStringLiteral("file") << false;
    }
    void seedsOnlyAFreshCache()
    {
        QFETCH(bool, withSeed);
        QFETCH(QString, before);
        QFETCH(bool, seeded);
        QTemporaryDir root;
        const QString seedDir = root.filePath(QStringLiteral("seed"));
        // Without a seed the folder is not made at all, so seedOnce() is given a path that does
        // not exist.
        const QMap<QString, QByteArray> seedFiles = withSeed ? makeSeed(seedDir) : QMap<QString, QByteArray>{};
        QString cacheDir = root.filePath(QStringLiteral("cache/Tonvela/shaders"));
        if (before == QLatin1String("empty"))
            QVERIFY(QDir().mkpath(cacheDir));
        // A regular file stands where the parent folder should be, so making the cache folder
        // fails whatever rights the test runs with, root's included.
        if (before == QLatin1String("file")) {
            write(root.filePath(QStringLiteral("blocked")), "not a folder");
            cacheDir = root.filePath(QStringLiteral("blocked/shaders"));
        }

        QCOMPARE(ShaderSeed::seedOnce(seedDir, cacheDir), seeded);

        // The "file" row matches none of these branches: its cache path lies below a regular file,
        // so no tree can be there to compare.
        if (seeded)
            QCOMPARE(tree(cacheDir), seedFiles);
        else if (before.isEmpty())
            QVERIFY(!QFileInfo::exists(cacheDir));
        else if (before == QLatin1String("empty"))
            QVERIFY(tree(cacheDir).isEmpty());
        // Nothing half-copied is left beside the cache.
        const QStringList beside = QDir(QFileInfo(cacheDir).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // Matches the text anywhere in a sibling's name, so a leftover such as "shaders.seeding-1"
        // would be found. In the "file" row the parent is no folder and the list is empty.
        QVERIFY2(beside.filter(QStringLiteral(".seeding-")).isEmpty(), qPrintable(beside.join(u' ')));
        // A second start leaves what is there alone.
        QVERIFY(!ShaderSeed::seedOnce(seedDir, cacheDir));
    }

    void linksInTheSeedAreNotFollowed()
    {
        QTemporaryDir root;
        const QString seedDir = root.filePath(QStringLiteral("seed"));
        const QMap<QString, QByteArray> seedFiles = makeSeed(seedDir);
        write(root.filePath(QStringLiteral("elsewhere/secret")), "not the driver's");
        // One link leads to a file and the next to a folder, both outside the seed, since a copy
        // could follow either kind by a different route.
        QVERIFY(QFile::link(root.filePath(QStringLiteral("elsewhere/secret")), seedDir + QStringLiteral("/mesa_shader_cache/ab")));
        QVERIFY(QFile::link(root.filePath(QStringLiteral("elsewhere")), seedDir + QStringLiteral("/mesa_shader_cache/cd")));
        const QString cacheDir = root.filePath(QStringLiteral("cache"));

        QVERIFY(ShaderSeed::seedOnce(seedDir, cacheDir));
        // `seedFiles` was filled before the links were added, so equality means that neither the
        // links nor the bytes behind them reached the cache.
        QCOMPARE(tree(cacheDir), seedFiles);
        // Nor is a seed folder that is itself a link.
        QVERIFY(QFile::link(seedDir, root.filePath(QStringLiteral("linked-seed"))));
        QVERIFY(!ShaderSeed::seedOnce(root.filePath(QStringLiteral("linked-seed")), root.filePath(QStringLiteral("cache2"))));
    }

    // Qt's program cache is shared with every Qt program: only what it lacks is added.
    void addsOnlyWhatASharedCacheLacks()
    {
        QTemporaryDir root;
        const QString seedDir = root.filePath(QStringLiteral("programs"));
        write(seedDir + QStringLiteral("/0621e0970d7157fef42f5ac0635c9aff58343607"), "seeded first");
        write(seedDir + QStringLiteral("/20a3ef79c9e4df41fd41c4f6f5de4ded7ba9c4bb"), "seeded second");
        write(seedDir + QStringLiteral("/nested/77e560c0c1c4e996635d473a264371cf3612b2e4"), "not at the top");
        write(root.filePath(QStringLiteral("elsewhere")), "not a program");
        QVERIFY(QFile::link(root.filePath(QStringLiteral("elsewhere")), seedDir + QStringLiteral("/cdd5f32479372fc43e0e838f1d7f02bfc18186c3")));
        const QString cacheDir = root.filePath(QStringLiteral("cache/qtshadercache-abi"));
        write(cacheDir + QStringLiteral("/20a3ef79c9e4df41fd41c4f6f5de4ded7ba9c4bb"), "linked by another program");

        // Of the four names at the top of the seed, one is already in the cache, one is a folder
        // and one is a link, which leaves one to add. The name present in both has different bytes
        // on each side, so an overwrite would show in the comparison below.
        QCOMPARE(ShaderSeed::addMissing(seedDir, cacheDir), 1);
        const QMap<QString, QByteArray> expected{
            {QStringLiteral("0621e0970d7157fef42f5ac0635c9aff58343607"), QByteArray("seeded first")},
            {QStringLiteral("20a3ef79c9e4df41fd41c4f6f5de4ded7ba9c4bb"), QByteArray("linked by another program")},
        };
        QCOMPARE(tree(cacheDir), expected); // nothing half-copied beside them either
        QCOMPARE(ShaderSeed::addMissing(seedDir, cacheDir), 0);

        // A cache folder not there yet is made; without a seed nothing is.
        const QString fresh = root.filePath(QStringLiteral("fresh/qtshadercache-abi"));
        // Nothing is there to be kept this time, so both regular files at the top are added; the
        // nested one and the link are still left out.
        QCOMPARE(ShaderSeed::addMissing(seedDir, fresh), 2);
        QCOMPARE(tree(fresh).size(), 2);
        QCOMPARE(ShaderSeed::addMissing(root.filePath(QStringLiteral("no-seed")), root.filePath(QStringLiteral("untouched"))), 0);
        QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("untouched"))));
    }

    // The driver keys its code by the processors the program may run on.
    void processorCountFollowsAffinity()
    {
        // Process id 0 asks about the calling thread. Its mask may hold fewer processors than the
        // machine has, for instance in a container.
        cpu_set_t all;
        CPU_ZERO(&all);
        QCOMPARE(sched_getaffinity(0, sizeof(all), &all), 0);
        const int available = CPU_COUNT(&all);
        QCOMPARE(ShaderSeed::processorCount(), available);
        if (available < 2)
            QSKIP("one processor only");
        // Without this the later tests would stay confined to two processors. `all` is declared
        // before the guard, so it is still alive when the guard runs.
        const auto restore = qScopeGuard([&] { sched_setaffinity(0, sizeof(all), &all); });
        cpu_set_t two;
        CPU_ZERO(&two);
        // Picks the first two processors out of the allowed mask instead of assuming 0 and 1,
        // which may not be allowed: with 3, 5 and 7 available it takes 3 and 5.
        for (int cpu = 0, picked = 0; cpu < CPU_SETSIZE && picked < 2; ++cpu) {
            if (CPU_ISSET(cpu, &all)) {
                CPU_SET(cpu, &two);
                ++picked;
            }
        }
        QCOMPARE(sched_setaffinity(0, sizeof(two), &two), 0);
        // With more than two available, a count remembered from the first call would fail here.
        QCOMPARE(ShaderSeed::processorCount(), 2);
    }

    void theProgramsCacheUnlessTheEnvironmentNamesOne_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("ours");
        QTest::newRow("nothing set") << QByteArray() << QByteArray() << true;
        QTest::newRow("a cache named") << QByteArray("MESA_SHADER_CACHE_DIR") << QByteArray("/elsewhere") << false;
        QTest::newRow("the old name") << QByteArray("MESA_GLSL_CACHE_DIR") << QByteArray("/elsewhere") << false;
        QTest::newRow("cache off") << QByteArray("MESA_SHADER_CACHE_DISABLE") << QByteArray("true") << false;
    }
    void theProgramsCacheUnlessTheEnvironmentNamesOne()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        QFETCH(bool, ours);
        for (const char *name : kCacheVariables)
            qunsetenv(name);
        // Also clears the MESA_SHADER_CACHE_DIR that prepareShaderCache() sets itself in the
        // "nothing set" row, which the next row would otherwise start with.
        const auto clean = qScopeGuard([] {
            for (const char *name : kCacheVariables)
                qunsetenv(name);
        });
        if (!variable.isEmpty())
            qputenv(variable.constData(), value);
        const QString dir = App::shaderCacheDir();
        QVERIFY(!dir.isEmpty());
        // An earlier run may have left this folder, and an existing one is not seeded.
        QDir(dir).removeRecursively();

        // A seed for this processor count beside the program, as the build leaves it.
        const QString seedRoot = QCoreApplication::applicationDirPath() + QStringLiteral("/shader-seed");
        QDir(seedRoot).removeRecursively(); // left by a run cut short
        const auto removeSeed = qScopeGuard([seedRoot] { QDir(seedRoot).removeRecursively(); });
        // Seeds lie in folders named by processor count. With 8 processors this makes
        // shader-seed/8, and below it shader-seed/9, programs-8 and programs-9; only the two for 8
        // may be used.
        const QMap<QString, QByteArray> seedFiles =
            makeSeed(seedRoot + QLatin1Char('/') + QString::number(ShaderSeed::processorCount()));
        const QString otherCount = seedRoot + QLatin1Char('/') + QString::number(ShaderSeed::processorCount() + 1);
        makeSeed(otherCount);
        // makeSeed() writes the same files for both counts, so this extra one is what gives away a
        // copy from the wrong folder.
        write(otherCount + QStringLiteral("/mesa_shader_cache/ff/another-processor-count"), "other");
        // And the programs Qt linked, for this count and another.
        const QString count = QString::number(ShaderSeed::processorCount());
        write(seedRoot + QStringLiteral("/programs-") + count + QStringLiteral("/0621e0970d7157fef42f5ac0635c9aff58343607"), "linked");
        write(seedRoot + QStringLiteral("/programs-") + QString::number(ShaderSeed::processorCount() + 1)
                  + QStringLiteral("/20a3ef79c9e4df41fd41c4f6f5de4ded7ba9c4bb"),
              "another count");
        const QString programs = App::programBinaryCacheDir();
        QVERIFY(programs.endsWith(QStringLiteral("/qtshadercache-") + QSysInfo::buildAbi()));
        QDir(programs).removeRecursively();
        const QMap<QString, QByteArray> linked{{QStringLiteral("0621e0970d7157fef42f5ac0635c9aff58343607"), "linked"}};

        App::prepareShaderCache();

        if (ours) {
            // The environment holds bytes, so the path is compared in the encoding used for file
            // names.
            QCOMPARE(qgetenv("MESA_SHADER_CACHE_DIR"), QFile::encodeName(dir));
            QCOMPARE(tree(dir), seedFiles);
            QCOMPARE(tree(programs), linked);
            // Later starts add nothing: what Qt's cache holds then is its own.
            QVERIFY(QFile::remove(programs + QStringLiteral("/0621e0970d7157fef42f5ac0635c9aff58343607")));
            App::prepareShaderCache();
            QVERIFY(tree(programs).isEmpty());
        } else {
            // A folder the user named stays as it was. In the other rows the variable must still
            // be unset, which qgetenv() returns as an empty array.
            QCOMPARE(qgetenv("MESA_SHADER_CACHE_DIR"), variable == "MESA_SHADER_CACHE_DIR" ? value : QByteArray());
            QVERIFY(!QFileInfo::exists(dir));
            QVERIFY(!QFileInfo::exists(programs));
        }
    }

    // With Qt's program cache turned off there is nowhere to add programs to.
    void noProgramCacheWhenQtsIsOff_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::newRow("Qt's shader cache off") << QByteArray("QT_DISABLE_SHADER_DISK_CACHE");
        QTest::newRow("the scene graph's cache off") << QByteArray("QSG_RHI_DISABLE_DISK_CACHE");
    }
    void noProgramCacheWhenQtsIsOff()
    {
        QFETCH(QByteArray, variable);
        // Shows that a path is given before the variable is set, so the empty one below is due to
        // the variable alone.
        QVERIFY(!App::programBinaryCacheDir().isEmpty());
        qputenv(variable.constData(), "1");
        const auto clean = qScopeGuard([variable] { qunsetenv(variable.constData()); });
        QVERIFY(App::programBinaryCacheDir().isEmpty());
    }

    // Without a seed the folder is still made, whole: the driver makes only its last part.
    void cacheFolderMadeWithoutASeed()
    {
        for (const char *name : kCacheVariables)
            qunsetenv(name);
        const QString dir = App::shaderCacheDir();
        // Removes the parent as well, so prepareShaderCache() has more than the last folder to
        // make.
        QDir(QFileInfo(dir).path()).removeRecursively();
        App::prepareShaderCache();
        QCOMPARE(qgetenv("MESA_SHADER_CACHE_DIR"), QFile::encodeName(dir));
        QVERIFY(QFileInfo(dir).isDir());
        // No seed lies beside the program here, because the test that puts one there removes it
        // when it ends.
        QVERIFY(tree(dir).isEmpty());
        qunsetenv("MESA_SHADER_CACHE_DIR");
    }
};

// The guiless main creates a QCoreApplication, which applicationDirPath() needs, and no display is
// required.
QTEST_GUILESS_MAIN(TestShaderSeed)
#include "tst_shader_seed.moc"
