#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QString>

namespace pagemoor {

// One row of the library window's sidebar: a picture and a title in a
// rounded row. A page row shows whether its page is the one shown; under the
// pointer a row takes the brand colour; with the keyboard on it (and full
// keyboard access on) a ring lies around it, also over the selected look.
// Return and Space press it like a click. GUI thread only.
class SidebarRowButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Style {
        page,    // Home, Search, the catalogue
        shelf,   // My Library, Favorites: no picture, up to two lines
        service, // My Account, Help, Feedback, Sign Out
        store,   // centred on a white row
    };
    static constexpr int rowHeight = 42;

    SidebarRowButton(Style style, QWidget *parent = nullptr);

    Style style() const { return m_style; }
    void setImageName(const QString &name);
    QString imageName() const { return m_imageName; }
    // The tooltip and the accessible description: none when it says no
    // more than the title.
    void setHelpText(const QString &text);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isHovered() const { return m_hovered; }
    bool showsFocusRing() const;
    // The colours the row is drawn in now.
    QColor fillColor() const;
    QColor textColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QRect textRect(int width) const;
    int titleLines() const { return m_style == Style::shelf ? 2 : 1; }

    Style m_style;
    QString m_imageName;
    bool m_selected = false;
    bool m_hovered = false;
};

} // namespace pagemoor
