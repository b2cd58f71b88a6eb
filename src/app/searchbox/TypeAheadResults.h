#pragma once

#include "base/PassthroughSubject.h"
#include "base/Unit.h"
#include "app/views/containers/ViewController.h"

#include <memory>
#include <variant>

#include <QString>

namespace tessellor {
class QNBookLocation;
}

namespace pagemoor {

class BookViewModel;

// Fills the one "%1" of a format with `text` in one pass, so a text that
// holds "%1", "%2" or a percent sign itself shows as typed.
inline QString fillFormat(const QString &format, const QString &text)
{
    const qsizetype at = format.indexOf(QStringLiteral("%1"));
    return at < 0 ? format : format.left(at) + text + format.mid(at + 2);
}

// One suggestion of a search box's drop-down. The two lines are rich text
// made by the owner (the words typed set in bold); any text of the book in
// them is escaped.
struct TypeAheadResults
{
    // What a row stands for: a place in the open book, or a book of the library.
    struct Location
    {
        std::shared_ptr<const tessellor::QNBookLocation> location;
    };
    struct Book
    {
        std::shared_ptr<BookViewModel> bookViewModel;
    };
    using ResultType = std::variant<Location, Book>;

    QString topLine;
    QString bottomLine;
    ResultType resultType;
};

// The base of one row of a search box's drop-down. Rows tell the box what
// happened through their subjects; the box shows at most five.
class TypeAheadResultViewController : public ViewController
{
    Q_OBJECT

public:
    using ViewController::ViewController;

    // Shows the entry.
    virtual void configure(const TypeAheadResults &result) { Q_UNUSED(result) }
    // Lays the row out for its entry and returns its height (0 here).
    virtual int rowHeight() { return 0; }

    base::PassthroughSubject<base::Unit> pressed;
    base::PassthroughSubject<base::Unit> escapePressed;
    base::PassthroughSubject<base::Unit> tabPressed;
    base::PassthroughSubject<base::Unit> backTabPressed;
    // The arrows: the box moves the keyboard focus to the row below or above
    // (down is not sent from the last row).
    base::PassthroughSubject<base::Unit> downArrowPressed;
    base::PassthroughSubject<base::Unit> upArrowPressed;
    // The row of the last entry keeps the focus on the down arrow.
    bool isLastFocusableItem = false;
};

} // namespace pagemoor
