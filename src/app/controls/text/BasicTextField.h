#pragma once

#include "app/controls/text/AttributedString.h"
#include "app/style/PaletteColors.h"
#include "app/style/RotorItemProtocol.h"

#include <QLineEdit>

#include <optional>

namespace pagemoor {

class ClickTiming;
class EditingEvents;

// The kit's text field, used as a label and as an editable field. As a
// label (not editable) it can refuse keyboard focus and turns a click into
// one `pressed` one double-click interval later, a double click into one
// at once. Editing publishes the text and its changes, and can take Escape
// and Return for itself. It paints an optional border with rounded corners.
// Text is always plain: nothing from outside is read as markup.
class BasicTextField : public QLineEdit, public RotorItemProtocol
{
    Q_OBJECT

public:
    enum class Editing { editable, labelOnly };

    explicit BasicTextField(QWidget *parent = nullptr);
    explicit BasicTextField(const QString &text, Editing editing, QWidget *parent = nullptr);
    ~BasicTextField() override;

    bool isEditable() const { return !isReadOnly(); }
    void setEditing(Editing editing);

    bool acceptsFirst() const { return m_acceptsFirst; }
    void setAcceptsFirst(bool accepts);

    QColor borderColor() const { return m_borderColor.value_or(PaletteColors::defaultBackground()); }
    // Also turns the painted border ("layer") on.
    void setBorderColor(const QColor &color);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius) { m_cornerRadius = radius; update(); }
    qreal borderWidth() const { return m_borderWidth; }
    void setBorderWidth(qreal width) { m_borderWidth = width; update(); }
    bool wantsLayer() const { return m_wantsLayer; }
    void setWantsLayer(bool wants) { m_wantsLayer = wants; update(); }

    bool overrideEscapeHandling = false;
    bool overrideEnterHandling = false;

    // Shows the text; a non-empty value's first run also sets the field's
    // font and text colour for later plain values.
    void setAttributedStringValue(const AttributedString &value);
    QColor textColor() const;
    void setTextColor(const QColor &color);

    // Publishes `pressed`.
    void takeAction();
    bool clickPending() const;

    // Hidden fields leave the accessibility tree; shown ones are a text
    // field when editable and static text otherwise.
    bool isAccessibilityElement() const { return !isHidden(); }
    QString accessibilityRole() const;

    QString rotorLabel() const override { return text(); }
    QObject *rotorTargetElement() const override { return const_cast<BasicTextField *>(this); }

signals:
    // Accessibility focus is not available on this platform; keyboard focus
    // changes are published instead.
    void focusChange(bool focused);
    void pressed();
    void textEnterPressed();
    // Editing began, the text changed, or editing ended.
    void textChangedEvent();
    void editCanceled();
    // The text at each of those moments.
    void textValue(const QString &text);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // The styled border over the field.
    void paintBorder(QPainter &painter) const;

private:
    bool m_acceptsFirst = true;
    std::optional<QColor> m_borderColor;
    qreal m_cornerRadius = 0;
    qreal m_borderWidth = 0;
    bool m_wantsLayer = false;
    ClickTiming *m_clicks = nullptr;
    EditingEvents *m_editing = nullptr;
};

} // namespace pagemoor
