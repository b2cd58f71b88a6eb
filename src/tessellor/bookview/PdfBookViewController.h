#pragma once

#include "tessellor/bookview/ViewerBookViewController.h"

class QPdfDocument;
class QScrollArea;

namespace tessellor {

class PdfPagesWidget;

// The book view of a PDF book: rendered pages, one or two facing, fitted to
// the width or height of the view or zoomed.
class PdfBookViewController : public ViewerBookViewController
{
    Q_OBJECT
public:
    PdfBookViewController(std::shared_ptr<const BookViewSource> book, QWidget *parent);
    ~PdfBookViewController() override;

    void start(const std::optional<BookViewLocation> &location = std::nullopt) override;
    int pageCount() const;
    int currentPage() const { return m_page; }
    QList<int> visiblePages() const;

    void navigate(const BookViewLocation &to) override;
    void nextPage() override;
    void previousPage() override;
    bool hasPreviousPage() const override { return m_page > 0; }
    bool hasNextPage() const override;
    std::optional<BookViewLocation> currentLocation() const override;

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
    bool canSetContinuousScroll() const override { return false; }
    bool continuousScroll() const override { return false; }
    void setContinuousScroll(bool) override {}
    bool isBookReflowable() const override { return false; }
    QNBookContentControls *contentControls() override { return nullptr; }

    void search(const QString &) override {}
    void clearTextSelection() override {}
    void setScrollBarVisibility(bool hideVertical, bool hideHorizontal) override;
    void refreshPlaceholder() override;

    QString pageLabel(const BookViewLocation &location) const override;
    QString chapterTitle(const BookViewLocation &) const override { return {}; }
    std::optional<BookViewLocation> locationOfPageLabel(const QString &label) const override;

    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    void show(const BookViewLocation &location) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void animatedResizeEnded() override;

private:
    enum class Fit { none, width, height };
    void render();
    void reportNavigation();
    int spreadStart(int page) const;

    QPdfDocument *m_document = nullptr;
    QScrollArea *m_scroll = nullptr;
    PdfPagesWidget *m_pages = nullptr;
    int m_page = 0;
    bool m_facing = false;
    Fit m_fit = Fit::width;
    double m_scale = 1.0;
    double m_shownScale = 1.0;
    QColor m_background = Qt::white;
};

} // namespace tessellor
