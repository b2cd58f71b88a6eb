#pragma once

#include <QColor>
#include <QObject>
#include <QRectF>

class QQmlEngine;
class QQmlPropertyMap;
class QQuickItem;

namespace pagemoor {

// What the kit's QML controls read from the application: the asset colours
// of the current appearance (by asset name, e.g. colors.PaletteBrandSecondary),
// the Full Keyboard Access and Reduce Motion settings, and the keyboard focus
// moves that cross the border of their host widget. One per QML engine, as
// the singleton ControlsEnvironment of the module Pagemoor.Controls.
class ControlsEnvironment : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *colors READ colors CONSTANT)
    Q_PROPERTY(bool fullKeyboardAccess READ fullKeyboardAccess NOTIFY fullKeyboardAccessChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool dark READ dark NOTIFY colorsChanged)
    Q_PROPERTY(int defaultPadding READ defaultPaddingValue CONSTANT)
    Q_PROPERTY(QColor blackAlpha30 READ blackAlpha30 CONSTANT)

public:
    explicit ControlsEnvironment(QObject *parent = nullptr);

    QObject *colors() const;
    bool fullKeyboardAccess() const;
    bool reduceMotion() const;
    bool dark() const;
    // The space a control leaves around its label by default.
    static constexpr int defaultPadding = 8;
    int defaultPaddingValue() const { return defaultPadding; }
    QColor blackAlpha30() const;

    // Moves keyboard focus from `from` to the next (or previous) control:
    // within the QML scene, or out of its host widget at either end.
    Q_INVOKABLE void moveFocus(QQuickItem *from, bool forward);
    // Scrolls the host widget's enclosing scroll areas so `rect` of `item`
    // (grown by 40 px above and below) is in sight.
    Q_INVOKABLE void scrollHostToVisible(QQuickItem *item, const QRectF &rect);
    Q_INVOKABLE QString highlightedText(const QString &text, const QString &highlight) const;
    // An "image://tinted/..." URL for an icon of the application's resources.
    Q_INVOKABLE QString tintedImage(const QString &resourcePath, const QColor &color) const;

signals:
    void fullKeyboardAccessChanged();
    void reduceMotionChanged();
    void colorsChanged();

private:
    void refreshColors();

    QQmlPropertyMap *m_colors = nullptr;
};

// Registers the module Pagemoor.Controls (the singleton and the QML
// controls) once, and gives `engine` the image provider of tinted icons.
void installControlsQml(QQmlEngine *engine);

} // namespace pagemoor
