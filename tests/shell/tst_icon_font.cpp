// The process's font configuration, as the program sets it up: built beside the
// program (build/src), where its configuration file is.
#include "app/App.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRawFont>
#include <QTest>

#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace {

const char kTrueType[] = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

// The files fontconfig offers for a family.
QStringList filesOf(const char *family)
{
    QStringList files;
    FcPattern *pattern = FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, family, nullptr);
    FcObjectSet *wanted = FcObjectSetBuild(FC_FILE, nullptr);
    if (FcFontSet *set = FcFontList(nullptr, pattern, wanted)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8 *file = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
                files << QString::fromUtf8(reinterpret_cast<const char *>(file));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(wanted);
    FcPatternDestroy(pattern);
    files.sort();
    return files;
}

} // namespace

class TestIconFont : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!QFile::exists(QString::fromUtf8(kTrueType)))
            QSKIP("the icon font's TrueType file is not installed");
        QVERIFY2(!qEnvironmentVariableIsSet("FONTCONFIG_FILE"), "run without FONTCONFIG_FILE set");
    }

    // Set up as at start: the icon font comes only as its TrueType file, and the
    // system's own configuration (its fonts, the text face) still holds.
    void iconFontIsTheTrueTypeFile()
    {
        App::prepareProcess();
        const QString conf = QString::fromLocal8Bit(qgetenv("FONTCONFIG_FILE"));
        QCOMPARE(QFileInfo(conf).fileName(), QStringLiteral("tonvela-fonts.conf"));
        QVERIFY(QFile::exists(conf));

        QVERIFY(FcInit());
        QCOMPARE(filesOf("Material Icons"), QStringList{QString::fromUtf8(kTrueType)});
        const QStringList text = filesOf("DejaVu Sans");
        QVERIFY2(!text.isEmpty(), "the system's fonts are gone");
        QVERIFY(std::all_of(text.cbegin(), text.cend(), [](const QString &f) { return f.endsWith(QLatin1String(".ttf")); }));
    }

    // Qt, reading the same configuration, still finds the icon font and its glyphs.
    void qtFindsTheIcons()
    {
        int argc = 1;
        char name[] = "tst_icon_font";
        char *argv[] = {name, nullptr};
        QGuiApplication app(argc, argv);
        QFont font(QStringLiteral("Material Icons"));
        font.setPixelSize(24);
        const QRawFont raw = QRawFont::fromFont(font);
        QCOMPARE(raw.familyName(), QStringLiteral("Material Icons"));
        // The "search" glyph the screens use.
        QVERIFY(raw.supportsCharacter(QChar(0xe8b6)));
    }
};

QTEST_APPLESS_MAIN(TestIconFont)
#include "tst_icon_font.moc"
