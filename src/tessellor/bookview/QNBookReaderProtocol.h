#pragma once

#include "tessellor/annotations/QNHighlightToken.h"
#include "tessellor/bookview/BookViewLocation.h"
#include "tessellor/bookview/QNAppearance.h"
#include "tessellor/bookview/QNBookContentControls.h"

#include <QList>
#include <QString>

#include <memory>

namespace tessellor {

class QNContentPointOfInterestSet;
class QNSpeechTextSource;

// What a reader window asks of the book view. Every call is synchronous and
// made on the GUI thread; queries answer at once from the view's own state.
class QNBookReaderProtocol
{
public:
    virtual ~QNBookReaderProtocol() = default;

    // Navigation; each call is followed by a didNavigate report.
    virtual void navigate(const BookViewLocation &to) = 0;
    virtual void nextPage() = 0;
    virtual void previousPage() = 0;
    virtual bool hasPreviousPage() const = 0;
    virtual bool hasNextPage() const = 0;
    // Whether the book's last screen shows, in a book of more than one: all
    // that is left of the book is on it, whatever lies at its top.
    bool showsLastScreen() const { return !hasNextPage() && hasPreviousPage(); }
    virtual std::optional<BookViewLocation> currentLocation() const = 0;

    // History of jumps.
    virtual bool canGoBack() const = 0;
    virtual void back() = 0;
    virtual QList<BookViewLocation> backNavigationList() const = 0;
    virtual QList<BookViewLocation> forwardNavigationList() const = 0;
    virtual void clearNavigationHistory() = 0;
    virtual void clearNavigationHistoryOnScroll(bool clear) = 0;
    virtual void clearNavigationHistoryOnPageTurn(bool clear) = 0;

    // Display.
    virtual bool canResizeText() const = 0;
    virtual int textSize() const = 0; // -1 when none is set
    virtual void setTextSize(int size) = 0;
    virtual int minTextSize() const = 0;
    virtual int maxTextSize() const = 0;
    virtual bool canScale() const = 0;
    virtual double scale() const = 0;
    virtual void setScale(double scale) = 0;
    virtual double minScale() const = 0;
    virtual double maxScale() const = 0;
    virtual bool canFitToWidth() const = 0;
    virtual bool canFitToHeight() const = 0;
    virtual void fitToWidth() = 0;
    virtual void fitToHeight() = 0;
    virtual bool isFitToWidth() const = 0;
    virtual bool isFitToHeight() const = 0;
    virtual bool canSetFacingPages() const = 0;
    virtual bool preferFacingPages() const = 0;
    virtual void setPreferFacingPages(bool prefer) = 0;
    virtual bool canSetContinuousScroll() const = 0;
    virtual bool continuousScroll() const = 0;
    virtual void setContinuousScroll(bool continuous) = 0;
    virtual bool isBookReflowable() const = 0;

    // The publisher's content controls, or none.
    virtual QNBookContentControls *contentControls() = 0;
    virtual QNAppearance *appearance() = 0;

    // Marks every match of the text; the empty text clears the marks.
    virtual void search(const QString &with) = 0;
    virtual void clearTextSelection() = 0;
    virtual void refreshPlaceholder() = 0;

    // Selection and highlights. Highlights the selection with the user's
    // active highlighter; the highlightCreated report that follows carries
    // `context`. Nothing happens without a selection or an active highlighter.
    virtual void highlightSelectedText(const QString &context) = 0;
    // Put the selection's, or a highlight's whole, text on the clipboard.
    virtual void copySelectedText() = 0;
    virtual void copyHighlightText(QNHighlightToken highlightToken) = 0;
    // While on, a finished selection is highlighted at once, with the
    // context "fastHighlight".
    virtual bool fastHighlightMode() const = 0;
    virtual void setFastHighlightMode(bool on) = 0;
    // What the view marks in the page besides the text, or none.
    virtual QNContentPointOfInterestSet *contentPointOfInterestSet() = 0;
    // Where read aloud takes the book's text from and marks it, one for the
    // view's life; none where the view has no text to speak.
    virtual std::shared_ptr<QNSpeechTextSource> speechTextSource() { return nullptr; }
};

} // namespace tessellor
