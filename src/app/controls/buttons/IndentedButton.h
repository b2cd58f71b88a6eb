#pragma once

#include "app/controls/buttons/BasicButton.h"

namespace pagemoor {

// A title drawn with fixed side indents (27 points when bordered, else 20),
// vertically centred. An empty title draws nothing at all.
class IndentedButton : public BasicButton
{
    Q_OBJECT

public:
    enum class Border { none, bordered };

    explicit IndentedButton(QWidget *parent = nullptr);
    explicit IndentedButton(const QString &title, QWidget *parent = nullptr);

    qreal offset = 20;
    Border border() const { return m_border; }
    void setBorder(Border border) { m_border = border; update(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Border m_border = Border::none;
};

} // namespace pagemoor
