#pragma once

#include "app/controls/text/AttributedString.h"
#include "app/views/lists/BasicOutlineChapterProtocol.h"
#include "app/views/lists/BasicTableCellView.h"

#include "base/CancellableSet.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace pagemoor {

class BasicBox;
class BasicView;
class DisclosureButton;
class TOCButton;

// One row of the contents outline: a chevron when the entry has chapters
// below it, the entry's title with its page label at the right edge, a
// marker bar at the trailing edge when the entry holds the reader's current
// page, and a thin line along the bottom. The row is indented by the
// entry's level. It knows nothing of the contents: the panel hands it texts,
// looks, flags and six callbacks, and the row turns clicks, hover, keys and
// screen-reader activation into calls of those callbacks. Rows are reused by
// the outline for many entries; every configuration replaces everything of
// the one before. GUI thread only.
class TOCItemCellView : public BasicTableCellView, public BasicOutlineChapterProtocol
{
    Q_OBJECT
public:
    // The fixed parts of a row, in points.
    static constexpr int disclosureSize = 26;
    static constexpr int titleLeading = 8;
    static constexpr int titleTrailing = 15;
    static constexpr int currentPageColumnWidth = 4;
    // Everything of a row's width that is not the title button, past the indent.
    static constexpr int fixedWidth = disclosureSize + titleLeading + titleTrailing + currentPageColumnWidth;

    explicit TOCItemCellView(QWidget *parent = nullptr);
    ~TOCItemCellView() override;

    void configure(const QString &title, const TextAttributes &titleAttributes, const QString &pageLabel,
                   const TextAttributes &pageLabelAttributes, qreal indent, qreal titleHeight, bool isCurrentPage,
                   std::optional<bool> expanded, std::function<void()> actionMethod,
                   std::function<void(DisclosureButton *)> toggleExpandedMethod, std::function<void()> tabMethod,
                   std::function<void()> backtabMethod, std::function<void()> downArrowMethod,
                   std::function<void()> upArrowMethod);

    // The outline opened or closed the row's entry itself.
    void setExpanded(bool expanded) override;
    // The chevron's tooltip and name follow its state.
    virtual void updateDisclosureTexts();
    virtual void setupSubscriptions();

    // The row takes the reader's dark or light look at its next configuration.
    void setDark(bool dark) { m_dark = dark; }

    BasicView *theView() const;
    BasicView *innerView() const;
    DisclosureButton *disclosureButton() const;
    TOCButton *titleButton() const;
    BasicBox *currentPageLine() const;
    BasicView *bottomLine() const;
    const QString &titleText() const { return m_titleText; }
    qreal indent() const { return m_indent; }
    qreal titleHeightConstant() const { return m_titleHeight; }
    bool adjustOnFirstDraw() const { return m_adjustOnFirstDraw; }
    qreal disclosureTopConstant() const { return m_disclosureTop; }

signals:
    // A control of the row took the keyboard ("chevron" or "title").
    void controlFocused(const QString &control);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutParts();
    void press();
    void toggle();
    void refocusDisclosure();

    QPointer<BasicView> m_theView;
    QPointer<BasicView> m_innerView;
    QPointer<DisclosureButton> m_disclosureButton;
    QPointer<TOCButton> m_titleButton;
    QPointer<BasicBox> m_currentPageLine;
    QPointer<BasicView> m_bottomLine;

    std::function<void()> m_actionMethod;
    std::function<void(DisclosureButton *)> m_toggleExpandedMethod;
    std::function<void()> m_tabMethod;
    std::function<void()> m_backtabMethod;
    std::function<void()> m_downArrowMethod;
    std::function<void()> m_upArrowMethod;
    QString m_titleText;
    qreal m_indent = 0;
    qreal m_titleHeight = 40;
    qreal m_disclosureTop = 0;
    bool m_adjustOnFirstDraw = true;
    QColor colour(const char *name) const;

    QColor m_rowBackground;
    bool m_dark = false;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
