#pragma once

#include "app/style/RotorItemProtocol.h"

#include <QLineEdit>

#include <memory>
#include <optional>

class QAction;

namespace pagemoor {

class EditingEvents;
class OuterBorderSearchFieldCell;

// The kit's search field: a line edit with a search icon and a clear
// button that paints its own background, border and corners, and reports
// text changes and the keys a suggestion list needs (Escape, Down, Up, Tab)
// as signals. Escape does not clear the text; Tab still moves focus on.
class BasicSearchField : public QLineEdit, public RotorItemProtocol
{
    Q_OBJECT

public:
    explicit BasicSearchField(QWidget *parent = nullptr);
    ~BasicSearchField() override;

    QColor borderColor() const;
    void setBorderColor(const QColor &color);
    QColor myBackgroundColor() const;
    void setMyBackgroundColor(const QColor &color) { m_backgroundColor = color; }
    // The magnifier at the field's leading edge; it is clickable.
    QAction *searchButtonAction() const { return m_searchButtonAction; }
    qreal cornerRadius = 0;
    qreal borderWidth = 0;

    // With a cell, the focus ring covers the whole field under Full Keyboard Access only.
    void setCell(std::unique_ptr<OuterBorderSearchFieldCell> cell);
    const OuterBorderSearchFieldCell *cell() const { return m_cell.get(); }

    QString rotorLabel() const override;
    QObject *rotorTargetElement() const override { return const_cast<BasicSearchField *>(this); }

signals:
    // Editing began, the text changed, or editing ended.
    void textChangedEvent();
    void editCanceled();
    void downArrowPressed();
    void upArrowPressed();
    void tabPressed();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QAction *m_searchButtonAction = nullptr;
    std::optional<QColor> m_borderColor;
    std::optional<QColor> m_backgroundColor;
    EditingEvents *m_editing = nullptr;
    std::unique_ptr<OuterBorderSearchFieldCell> m_cell;
};

} // namespace pagemoor
