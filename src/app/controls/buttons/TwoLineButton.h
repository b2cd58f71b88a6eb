#pragma once

#include "app/controls/buttons/BasicButton.h"

namespace pagemoor {

// A text button whose title may wrap to two lines; once told to, it keeps
// its own height at 32 points for one line or 48 for two. The height is
// worked out whenever the title, font or width change, never while painting.
class TwoLineButton : public BasicButton
{
    Q_OBJECT

public:
    explicit TwoLineButton(QWidget *parent = nullptr);
    explicit TwoLineButton(const QString &title, QWidget *parent = nullptr);

    qreal indent = 15;

    // Sets the title and measures it again.
    void setTitle(const QString &title);
    // From now on the button keeps its height at 32 or 48.
    void setHeightConstraint();
    bool hasHeightConstraint() const { return m_constrained; }
    // The title's height within two lines at the current width.
    qreal measuredTitleHeight() const;
    // 48 when the title needs two lines, else 32.
    int heightConstant() const { return measuredTitleHeight() > 32 ? 48 : 32; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont titleFont() const;
    void applyHeightConstraint();
    bool m_constrained = false;
};

} // namespace pagemoor
