#pragma once

#include <QFrame>
#include <QIcon>
#include <QList>
#include <QSize>

#include <functional>
#include <memory>

class QScrollArea;
class QToolButton;

namespace tessellor {
class QNHighlighter;
}

namespace pagemoor {

// The grid of highlighter swatches that did not fit in the filter bar, shown
// in a popup under the bar's overflow button: six swatches a row, at most
// three rows in sight (the rest scroll), optionally ended by an "Add New
// Highlighter" button. A press on a swatch hands its highlighter to the
// owner and closes the popup; the pointer over a swatch is reported, while
// the popup is the active window, so that the owner can name it.
class FilterOverflowViewController : public QFrame
{
    Q_OBJECT
public:
    static constexpr int maxWidth = 266;
    static constexpr int buttonSize = 34;
    static constexpr int buttonSpacing = 12;
    static constexpr int maxVisibleRows = 3;

    explicit FilterOverflowViewController(QWidget *parent = nullptr);
    ~FilterOverflowViewController() override;

    // What the grid offers; set before each layout.
    QList<std::shared_ptr<tessellor::QNHighlighter>> highlighters;
    // Receives a chosen highlighter.
    std::function<void(const std::shared_ptr<tessellor::QNHighlighter> &)> onHighlighterSelected;
    // When set, the grid ends with the add button, whose press calls it.
    std::function<void()> onAddNew;
    // A swatch's tooltip and spoken name in place of "Filter by: %1".
    std::function<QString(const tessellor::QNHighlighter &)> buttonTooltip;

    // Rebuilds the grid from `highlighters` at index `from`, with a ring on
    // the swatch of `selected`; gives the size the popup's content needs.
    QSize layoutHighlighterButtons(int from, const std::shared_ptr<tessellor::QNHighlighter> &selected);
    // Shows the grid as a popup whose top left corner is at `globalTopLeft`.
    void popup(QPoint globalTopLeft);

    const QList<QToolButton *> &highlightButtons() const { return m_highlightButtons; }
    QToolButton *addButton() const { return m_addButton; }
    QScrollArea *scrollArea() const { return m_scrollArea; }
    // The highlighter of a swatch of the grid, or none.
    std::shared_ptr<tessellor::QNHighlighter> highlighterOf(const QObject *button) const;

signals:
    void highlighterEntered(const std::shared_ptr<tessellor::QNHighlighter> &highlighter);
    void highlighterLeft();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *makeHighlighterButton(const std::shared_ptr<tessellor::QNHighlighter> &highlighter, bool selected,
                                       const QRect &frame);
    void selectHighlighter(const std::shared_ptr<tessellor::QNHighlighter> &highlighter);

    QScrollArea *m_scrollArea = nullptr;
    QWidget *m_highlightersView = nullptr;
    QList<QToolButton *> m_highlightButtons;
    QList<std::shared_ptr<tessellor::QNHighlighter>> m_shown;
    QToolButton *m_addButton = nullptr;
};

// The swatch of a highlighter, 36 by 36: a disc of its colour in a darker
// rim, with a ring when it is `selected`; a highlighter the user follows
// carries its publisher's initials, a shared one (or a followed one with no
// initials) the sharing mark.
QIcon highlighterSwatch(const tessellor::QNHighlighter &highlighter, bool selected);
// A plus in a ring: the button that makes a new highlighter.
QIcon addHighlighterIcon();
// The initials of a publisher's name: the first letters of its first and
// last words; for a name of no words, its first two characters, upper-cased;
// none for an empty name.
QString publisherInitials(const QString &name);

} // namespace pagemoor
