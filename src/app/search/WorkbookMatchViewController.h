// One suggestion of the in-book search box's drop-down: a contents entry
// whose title holds the typed text. The row shows a small contents icon, the
// entry's title (the typed text in bold, at most three lines) and, below it,
// the entry's page; it lights up under the pointer, walks the drop-down with
// the arrows, leaves it with Tab, and a click or Return picks it.
#pragma once

#include "app/controls/buttons/SearchTypeAheadButton.h"
#include "app/searchbox/TypeAheadResults.h"
#include "base/CancellableSet.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace pagemoor {

class WorkbookMatchViewController : public TypeAheadResultViewController
{
    Q_OBJECT
public:
    // At most this many lines of the title.
    static constexpr int titleLines = 3;
    // What the row adds to its title's height.
    static constexpr int rowPadding = 25;

    using TypeAheadResultViewController::TypeAheadResultViewController;

    void configure(const TypeAheadResults &result) override;
    // The height of the row for its title; 0 before a configure.
    int rowHeight() override;

    // The row's view: the button takes the keyboard and the clicks.
    SearchTypeAheadButton *resultsButton();
    const std::optional<TypeAheadResults> &result() const { return m_result; }
    // The row's text as a screen reader reads it: title, ", ", page.
    QString rowText() const;

    // The box sets it to the height of the row's slot.
    std::function<void(int)> heightConstraint;

    // The contents icon, tinted.
    static QImage contentsIcon(const QColor &tint);
    // Rich text of a line (as the coordinator makes it) as runs to draw.
    static AttributedString attributed(const QString &html);

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    void setupSubscriptions();

    QPointer<SearchTypeAheadButton> m_resultsButton;
    std::optional<TypeAheadResults> m_result;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
