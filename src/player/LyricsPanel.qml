import QtQuick
import Tonvela

// The chord sheet and lyrics of the key being played, scrolling with the
// audio; dragging shows the marker of the line at the middle.
Rectangle {
    id: panel
    color: Qt.rgba(0, 0, 0, 0.87)
    property alias reader: reader

    LyricsReader {
        id: reader
        objectName: "lyricsReader"
        anchors.fill: parent
        // The sung line, read as text; its name changes once per line, which
        // screen readers speak without taking the focus.
        Accessible.role: Accessible.StaticText
        Accessible.name: reader.currentLineText
        model: AudioPlayerModel.lyricModel
        lyricUi: AudioPlayerModel.lyricUi
        // The output's track time to the frame, plus the offset. (qmllint 6.4 has no qint64 type.)
        position: AudioPlayerModel.rehearsal.lyricsTime // qmllint disable type
        markerDelegate: Component {
            LyricsMarker {}
        }
    }
}
