#pragma once

#include "tessellor/annotations/QNBookTextRange.h"
#include "tessellor/bookview/PdfPagesWidget.h"
#include "tessellor/bookview/QNPopupMenuLocation.h"
#include "tessellor/bookview/ViewerBookViewController.h"

#include <QElapsedTimer>
#include <QPolygonF>

class QScrollArea;

namespace tessellor {

// The book view of a PDF book: rendered pages, one or two facing, one at a
// time or scrolled on continuously, fitted to the width or height of the view
// or zoomed. Its places carry the share of the page above them
// ("pdf:page=N;y=F"): the line of a place shows at the top of the view. The
// reader selects text by dragging over it or a word by double-clicking it,
// copies and highlights it; the
// highlights are the book's annotations, drawn over the text.
class PdfBookViewController : public ViewerBookViewController
{
    Q_OBJECT
public:
    PdfBookViewController(std::shared_ptr<const BookViewSource> book, QWidget *parent);
    ~PdfBookViewController() override;

    // Shows the first page, or `location`, at once; the reports follow on a
    // later turn of the event loop, so that a delegate set right after the
    // start hears them.
    void start(const std::optional<BookViewLocation> &location = std::nullopt) override;
    bool isLoading() const override { return m_starting; }
    int pageCount() const;
    // The first page of the row at the top of the view.
    int currentPage() const;
    QList<int> visiblePages() const;

    void navigate(const BookViewLocation &to) override;
    void nextPage() override;
    void previousPage() override;
    bool hasPreviousPage() const override { return currentRow() > 0; }
    bool hasNextPage() const override;
    std::optional<BookViewLocation> currentLocation() const override;
    // The pages above the place and its share of its own; 1 once the
    // document's end shows.
    std::optional<double> shareRead() const override;

    bool canResizeText() const override { return false; }
    int textSize() const override { return -1; }
    void setTextSize(int) override {}
    int minTextSize() const override { return -1; }
    int maxTextSize() const override { return -1; }
    bool canScale() const override { return true; }
    double scale() const override;
    void setScale(double scale) override;
    double minScale() const override { return 0.25; }
    double maxScale() const override { return 4.0; }
    bool canFitToWidth() const override { return true; }
    bool canFitToHeight() const override { return true; }
    void fitToWidth() override;
    void fitToHeight() override;
    bool isFitToWidth() const override { return m_fit == Fit::width; }
    bool isFitToHeight() const override { return m_fit == Fit::height; }
    bool canSetFacingPages() const override { return true; }
    bool preferFacingPages() const override { return m_facing; }
    void setPreferFacingPages(bool prefer) override;
    // Whether, facing, the first page stands alone (a cover), as the document
    // asks or a printed book opens.
    bool firstPageStandsAlone() const { return m_firstPageAlone; }
    bool canSetContinuousScroll() const override { return true; }
    bool continuousScroll() const override { return m_continuous; }
    void setContinuousScroll(bool continuous) override;
    bool isBookReflowable() const override { return false; }
    QNBookContentControls *contentControls() override { return nullptr; }

    void search(const QString &) override {}
    void clearTextSelection() override;
    void setScrollBarVisibility(bool hideVertical, bool hideHorizontal) override;
    void refreshPlaceholder() override;

    // Selection and highlights.
    void getSelectionTextAsync(QNTaskDelegateForString *delegate) override;
    void highlightSelectedText(const QString &context) override;
    void copySelectedText() override;
    QString selectedText() const;
    std::optional<QNBookTextRange> selectedRange() const;
    // The highlights drawn on the pages shown (tests and tools).
    int drawnHighlightCount() const { return m_drawnHighlights; }

    QString pageLabel(const BookViewLocation &location) const override;
    QString chapterTitle(const BookViewLocation &) const override { return {}; }
    // The page of a label; a label several pages share gives the first of
    // them after the page shown, else the first of the book.
    std::optional<BookViewLocation> locationOfPageLabel(const QString &label) const override;

    QScrollArea *scrollArea() const { return m_scroll; }
    PdfPagesWidget *pagesWidget() const { return m_pages; }
    const std::shared_ptr<PdfDocument> &document() const { return m_document; }

    // Read aloud: the book's text by page and paragraph, and the sentence
    // spoken now, tinted (a page of -1 takes the tint away).
    std::shared_ptr<QNSpeechTextSource> speechTextSource() override;
    void setSpokenMark(int page, const QList<QPolygonF> &bounds);

protected:
    void show(const BookViewLocation &location) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void animatedResizeEnded() override;
    void annotationsReplaced() override;

private:
    enum class Fit { none, width, height };
    struct PageSelection
    {
        int page = -1;
        int start = 0; // the first character's index
        int end = 0; // the index after the last character
        QList<QPolygonF> bounds;
        QString text;
    };

    void buildRows();
    int currentRow() const;
    // Lays out what shows, keeping the reader's place when asked.
    void render(bool keepPlace);
    // The scale at which the rows `shown`, of `points` at most, fit the view.
    double fittedScale(const QList<QList<int>> &shown, const QSizeF &points) const;
    // Brings a place's line to the top of the view (now, or once the view
    // is laid out).
    void scrollTo(const BookViewLocation &place);
    void applyPlace();
    void onScrolled();
    void reportNavigation();
    void reportEdges();
    BookViewLocation rowStart(int row) const;
    QStringList &labels() const;

    // Selection.
    bool onMouse(QEvent *event);
    QPointF snapped(int page, const QPointF &point, bool isEnd) const;
    QList<QRectF> lineRects(int page) const;
    void select(int fromPage, const QPointF &from, int toPage, const QPointF &to);
    // A double-click selects the word under it.
    void selectWord(int page, const QPointF &point);
    void setSelection(QList<PageSelection> selection, bool report);
    QNPopupMenuLocation menuLocation(const QList<PdfPagesWidget::Mark> &marks) const;
    void followMenu();
    void dismissMenu();
    void tapped(const QPointF &at);
    // Highlights.
    void updateMarks();
    void drawMarks();
    QList<QPolygonF> textBounds(int page, int from, int to) const;

    std::shared_ptr<PdfDocument> m_document;
    QScrollArea *m_scroll = nullptr;
    PdfPagesWidget *m_pages = nullptr;
    QList<QList<int>> m_rows;
    QList<int> m_rowOf; // by page
    int m_row = 0; // the row shown, one at a time
    bool m_facing = false;
    bool m_firstPageAlone = true;
    bool m_continuous = false;
    bool m_starting = false;
    Fit m_fit = Fit::width;
    double m_scale = 1.0;
    double m_shownScale = 1.0;
    QColor m_background = Qt::white;
    // The place last gone to, exact, until the reader scrolls away from it;
    // `m_placePending` while the view has yet to be laid out for it.
    std::optional<BookViewLocation> m_place;
    bool m_placePending = false;
    int m_scrolling = 0; // scrolls of the view's own
    mutable std::optional<QStringList> m_labels;
    mutable QHash<int, QList<QRectF>> m_lines;

    QList<PageSelection> m_selection;
    int m_pressPage = -1;
    QPointF m_pressPoint;
    QPointF m_pressPosition;
    bool m_dragging = false;
    // The left button went down in the view and is not up yet; when a click
    // in the view last ended.
    bool m_leftPressed = false;
    QElapsedTimer m_clickEnded;
    std::optional<QNPopupMenuLocation> m_menu;
    std::optional<qint32> m_menuHighlight;
    QMetaObject::Connection m_highlightsConnection;
    QHash<qint32, QList<PdfPagesWidget::Mark>> m_highlightMarks;
    QList<PdfPagesWidget::Mark> m_highlightMarkList;
    int m_drawnHighlights = 0;
    std::shared_ptr<QNSpeechTextSource> m_speechTextSource;
};

} // namespace tessellor
