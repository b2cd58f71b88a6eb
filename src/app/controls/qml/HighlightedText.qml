import QtQuick
import Pagemoor.Controls

// A text with every occurrence of `highlight` (any case) in bold. Both
// texts are shown as text, never as markup.
Text {
    property string fullText
    property string highlight

    textFormat: Text.StyledText
    text: ControlsEnvironment.highlightedText(fullText, highlight)
}
