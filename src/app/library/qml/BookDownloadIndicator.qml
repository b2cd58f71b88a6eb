// The progress ring of a running download: a white track, the arc from
// twelve o'clock clockwise, a white stop square in the middle.
import QtQuick
import QtQuick.Shapes

Item {
    id: ring
    property real progress: 0
    property bool reduceMotion: false
    readonly property real line: width * 0.15

    Shape {
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            strokeColor: "white"
            strokeWidth: ring.line
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            PathAngleArc {
                centerX: ring.width / 2; centerY: ring.height / 2
                radiusX: (ring.width - ring.line) / 2; radiusY: radiusX
                startAngle: 0; sweepAngle: 360
            }
        }
        ShapePath {
            strokeColor: "#24386E"
            strokeWidth: ring.line
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: ring.width / 2; centerY: ring.height / 2
                radiusX: (ring.width - ring.line) / 2; radiusY: radiusX
                startAngle: -90
                sweepAngle: 360 * Math.max(0, Math.min(1, ring.progress))
                Behavior on sweepAngle { enabled: !ring.reduceMotion; NumberAnimation { easing.type: Easing.OutQuad; duration: 250 } }
            }
        }
    }
    Rectangle {
        anchors.centerIn: parent
        width: parent.width * 0.5; height: parent.height * 0.5
        radius: parent.width / 15
        color: "white"
    }
}
