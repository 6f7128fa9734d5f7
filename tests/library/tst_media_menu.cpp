/*
 * Checks which entries a media item's menu offers, and in what order, for each place the menu can
 * open from. A table of rows sets the item's type, its download flags, the place and the bookmark
 * state; one test function builds the item from a row and compares the whole list.
 * MediaMenu::entries() gets everything as arguments, so no database or registry is set up.
 */
#include "api/Media.h"
#include "library/MediaMenu.h"

#include <QTest>

// Lets Place be used as a column type in the test data, which is handled by meta type. It has to
// stand at global scope, ahead of the first use.
Q_DECLARE_METATYPE(MediaMenu::Place)

using namespace Qt::Literals::StringLiterals;

class TestMediaMenu : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void entriesByPlace_data()
    {
        QTest::addColumn<QString>("mediaType");
        QTest::addColumn<QString>("videoType");
        QTest::addColumn<bool>("canDownload");
        QTest::addColumn<bool>("http");
        QTest::addColumn<MediaMenu::Place>("place");
        QTest::addColumn<bool>("bookmarked");
        QTest::addColumn<QStringList>("expected");

        // The values are positional: the first flag means the downloads list, the second a
        // playlist, and neither means an ordinary tile. Reordering the fields of Place would swap
        // the cases silently.
        const MediaMenu::Place tile{};
        const MediaMenu::Place downloads{true, false};
        const MediaMenu::Place playlist{false, true};
        QTest::newRow("catalogue audio")
            << u"audio"_s << u"mp4_video"_s << true << true << tile << false
            << QStringList{u"Download"_s, u"Adicionar a Playlist"_s, u"Favoritos"_s, u"Compartilhar"_s};
        QTest::newRow("bookmarked audio offers the way back")
            << u"audio"_s << u"mp4_video"_s << true << true << tile << true
            << QStringList{u"Download"_s, u"Adicionar a Playlist"_s, u"Não Favorito"_s, u"Compartilhar"_s};
        QTest::newRow("audio that cannot be downloaded")
            << u"audio"_s << u"mp4_video"_s << false << true << tile << false
            << QStringList{u"Adicionar a Playlist"_s, u"Favoritos"_s, u"Compartilhar"_s};
        // The item is marked as downloadable, yet the video type alone is enough to drop the
        // download entry.
        QTest::newRow("youtube video: no download, no playlist")
            << u"video"_s << u"youtube_video"_s << true << true << tile << false
            << QStringList{u"Favoritos"_s, u"Compartilhar"_s};
        // With http false in the downloads list, deletion takes the place of the download. The
        // favourite entry is absent although the item is bookmarked.
        QTest::newRow("finished download")
            << u"audio"_s << u"mp4_video"_s << false << false << downloads << true
            << QStringList{u"Deletar"_s, u"Adicionar a Playlist"_s, u"Compartilhar"_s};
        // Same place as the row above, but http is still true, so the menu is that of a catalogue
        // item.
        QTest::newRow("restored download not yet on this machine")
            << u"audio"_s << u"mp4_video"_s << true << true << downloads << false
            << QStringList{u"Download"_s, u"Adicionar a Playlist"_s, u"Favoritos"_s, u"Compartilhar"_s};
        QTest::newRow("playlist entry from the server")
            << u"audio"_s << u"mp4_video"_s << true << true << playlist << false
            << QStringList{u"Download"_s, u"Remover da playlist"_s, u"Favoritos"_s, u"Compartilhar"_s};
        QTest::newRow("playlist entry already downloaded")
            << u"audio"_s << u"mp4_video"_s << false << false << playlist << false
            << QStringList{u"Remover da playlist"_s, u"Favoritos"_s, u"Compartilhar"_s};
        // The capital letter costs the item its playlist entry, while the download entry does not
        // depend on this type.
        QTest::newRow("type compared exactly")
            << u"Audio"_s << u"mp4_video"_s << true << true << tile << false
            << QStringList{u"Download"_s, u"Favoritos"_s, u"Compartilhar"_s};
    }

    void entriesByPlace()
    {
        QFETCH(QString, mediaType);
        QFETCH(QString, videoType);
        QFETCH(bool, canDownload);
        QFETCH(bool, http);
        QFETCH(MediaMenu::Place, place);
        QFETCH(bool, bookmarked);
        QFETCH(QStringList, expected);
        Media item;
        item.id = 7;
        item.mediaType = mediaType;
        item.videoType = videoType;
        item.canDownload = canDownload;
        item.http = http;
        // Compares complete lists, so a missing, extra or misplaced entry fails the row.
        QCOMPARE(MediaMenu::entries(item, place, bookmarked), expected);
    }
};

QTEST_GUILESS_MAIN(TestMediaMenu)
#include "tst_media_menu.moc"
