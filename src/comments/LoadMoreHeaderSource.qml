import QtQuick
import Tonvela

// Hands a list the component of its "Carregue mais" header. Qt 6.4 does not
// create a ListView header declared in a bound component file, so it is
// declared here, in a file that is not one.
QtObject {
    readonly property Component component: Component {
        LoadMoreHeader {}
    }
}
