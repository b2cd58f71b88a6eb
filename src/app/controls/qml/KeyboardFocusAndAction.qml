import QtQuick
import Pagemoor.Controls

// The keyboard side of a control: placed behind the control and filling it,
// it takes Tab focus, reports it (isFocused is true only while Full Keyboard
// Access is on), turns Return and Space into keyPress, offers Tab to
// tabPress before moving on, and brings the control into sight. It draws
// nothing, takes no clicks and is hidden from assistive technology.
Item {
    id: root

    // Written here: the control draws its focus ring from it.
    property bool isFocused: false
    // The owner sets it to ask for keyboard focus; it reads false again once
    // the request was handled (on the next turn of the event loop).
    property bool requestFocus: false
    // function(direction) -> bool; true when the owner handled the key.
    property var tabPress: null

    signal keyPress()
    signal focusGained()
    signal blur()

    anchors.fill: parent
    z: -1
    activeFocusOnTab: true
    Accessible.ignored: true

    function scheduleScrollToVisible() {
        Qt.callLater(function() {
            if (!root)
                return;
            var r = Qt.rect(0, 0, root.width, root.height);
            if (r.width <= 0 || r.height <= 0)
                r = Qt.rect(0, 0, 1, 1);
            // Innermost scroller first, then every one around it.
            for (var p = root.parent; p; p = p.parent) {
                if (p.contentItem !== undefined && p.contentY !== undefined && p.flick !== undefined) {
                    var inContent = root.mapToItem(p.contentItem, r.x, r.y - 40, r.width, r.height + 80);
                    if (inContent.y < p.contentY)
                        p.contentY = Math.max(0, inContent.y);
                    else if (inContent.y + inContent.height > p.contentY + p.height)
                        p.contentY = Math.min(Math.max(0, p.contentHeight - p.height),
                                              inContent.y + inContent.height - p.height);
                }
            }
            ControlsEnvironment.scrollHostToVisible(root, r);
        });
    }

    onActiveFocusChanged: {
        if (activeFocus) {
            if (ControlsEnvironment.fullKeyboardAccess) {
                isFocused = true;
                focusGained();
                scheduleScrollToVisible();
            } else {
                isFocused = false;
            }
        } else {
            isFocused = false;
            blur();
        }
    }

    onRequestFocusChanged: {
        if (!requestFocus)
            return;
        Qt.callLater(function() {
            if (root.Window.window)
                root.forceActiveFocus(Qt.OtherFocusReason);
            root.requestFocus = false;
        });
    }

    Keys.onPressed: function(event) {
        if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) {
            var backward = event.key === Qt.Key_Backtab || (event.modifiers & Qt.ShiftModifier);
            event.accepted = true;
            if (tabPress && tabPress(backward ? KeyboardTab.backward : KeyboardTab.forward))
                return;
            if (root.Window.window)
                ControlsEnvironment.moveFocus(root, !backward);
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Space) {
            event.accepted = true;
            keyPress();
        }
    }
}
