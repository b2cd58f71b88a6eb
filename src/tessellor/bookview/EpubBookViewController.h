#pragma once

#include "tessellor/bookview/BookLocator.h"
#include "tessellor/bookview/ViewerBookViewController.h"

#include <QTimer>
#include <QVariantMap>

class QLabel;
class QWebChannel;
class QWebEngineProfile;
class QWebEngineView;

namespace tessellor {

class BookPage;
class BookPageBridge;
class EpubAnnotationLayer;
class BookRequestInterceptor;
class BookSchemeHandler;

// The book view of a reflowable book: one section at a time in a web engine
// page of its own off-the-record profile, scrolled (the default), paginated
// in columns, or scrolled on from section to section.
class EpubBookViewController : public ViewerBookViewController
{
    Q_OBJECT
public:
    enum class Layout { scrolled, paginated, continuous };
    Q_ENUM(Layout)

    EpubBookViewController(std::shared_ptr<const BookViewSource> book, QWidget *parent);
    ~EpubBookViewController() override;

    // Opens the book at its first section, or at `location`.
    void start(const std::optional<BookViewLocation> &location = std::nullopt) override;

    void navigate(const BookViewLocation &to) override;
    void nextPage() override;
    void previousPage() override;
    bool hasPreviousPage() const override;
    bool hasNextPage() const override;
    std::optional<BookViewLocation> currentLocation() const override { return m_start; }
    // The start of the next page, or none when the section ends on this one.
    std::optional<BookViewLocation> currentPageEnd() const { return m_end; }

    bool canResizeText() const override { return true; }
    int textSize() const override { return m_textSize; }
    void setTextSize(int size) override;
    int minTextSize() const override { return 1; }
    int maxTextSize() const override { return 11; }
    bool canScale() const override { return true; }
    double scale() const override { return m_scale; }
    void setScale(double scale) override;
    double minScale() const override { return 0.5; }
    double maxScale() const override { return 3.0; }
    bool canFitToWidth() const override { return false; }
    bool canFitToHeight() const override { return false; }
    void fitToWidth() override {}
    void fitToHeight() override {}
    bool isFitToWidth() const override { return false; }
    bool isFitToHeight() const override { return false; }
    bool canSetFacingPages() const override { return true; }
    bool preferFacingPages() const override { return m_facing; }
    void setPreferFacingPages(bool prefer) override;
    bool canSetContinuousScroll() const override { return true; }
    bool continuousScroll() const override { return m_continuous; }
    void setContinuousScroll(bool continuous) override;
    bool isBookReflowable() const override { return true; }
    QNBookContentControls *contentControls() override { return &m_controls; }

    void search(const QString &with) override;
    void clearTextSelection() override;
    void refreshPlaceholder() override;

    // Selection, highlights and the marks in the page.
    void getSelectionTextAsync(QNTaskDelegateForString *delegate) override;
    void highlightSelectedText(const QString &context) override;
    void copySelectedText() override;
    QNContentPointOfInterestSet *contentPointOfInterestSet() override;
    EpubAnnotationLayer *annotationLayer() const { return m_annotationLayer; }

    QString pageLabel(const BookViewLocation &location) const override { return m_locator.pageLabel(location); }
    QString chapterTitle(const BookViewLocation &location) const override { return m_locator.chapterTitle(location); }
    std::optional<BookViewLocation> locationOfPageLabel(const QString &label) const override
    {
        return m_locator.locationOfPageLabel(label);
    }

    Layout layout() const;
    int currentSectionIndex() const { return m_section; }
    bool isLoading() const override { return m_loading; }
    int pageInSection() const { return m_pageIndex; }
    int pagesInSection() const { return m_pageCount; }
    // The size of the page as the page last reported it.
    QSizeF pageSize() const { return m_pageSize; }
    int searchMatchCount() const { return m_searchMatches; }
    QWebEngineView *webView() const { return m_webView; }
    BookRequestInterceptor *requestInterceptor() const { return m_interceptor; }

    // Asks the page what it shows at a location (tests and tools); the answer
    // comes as `probed`.
    void probe(const std::optional<BookViewLocation> &location, const QString &tag);
    // The time after which a section load counts as long.
    void setLongLoadThreshold(int ms) { m_longLoad.setInterval(ms); }

signals:
    void probed(const QVariantMap &answer);
    void searchFinished(int matches);
    void stateReported();

protected:
    void show(const BookViewLocation &location) override;
    void annotationsReplaced() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void animatedResizeEnded() override;

private:
    friend class EpubAnnotationLayer;

    void loadSection(int index, const QVariantMap &target);
    void onReport(const QVariantMap &event);
    void onLoaded(const QVariantMap &event);
    void onState(const QVariantMap &event);
    void onEdge(int delta);
    void onLink(const QUrl &url);
    void onImage(const QVariantMap &event);
    // A rectangle the page reported, as a menu location in the view.
    QNPopupMenuLocation menuLocation(const QVariant &pageRect) const;
    void onTap(const QVariantMap &event);
    void onLoadFailed(const QString &error);
    void finishLoading();
    void relayout();
    void send(const QVariantMap &command);
    void reportEdges();
    int nextReadableSection(int from, int direction) const;
    QVariantMap layoutData() const;
    QVariantMap targetOf(const BookViewLocation &location) const;
    std::optional<BookViewLocation> locationOf(const QVariant &steps) const;
    BookViewLocation sectionStart(int index) const;

    BookLocator m_locator;
    QList<BookSpineItem> m_spine;
    QWebEngineProfile *m_profile = nullptr;
    BookSchemeHandler *m_handler = nullptr;
    BookRequestInterceptor *m_interceptor = nullptr;
    BookPage *m_page = nullptr;
    QWebEngineView *m_webView = nullptr;
    QLabel *m_placeholder = nullptr;
    QWebChannel *m_channel = nullptr;
    BookPageBridge *m_bridge = nullptr;
    EpubAnnotationLayer *m_annotationLayer = nullptr;
    QTimer m_longLoad;

    QNBookContentControls m_controls;
    int m_textSize = -1;
    double m_scale = 1.0;
    bool m_facing = false;
    bool m_continuous = false;
    QString m_search;
    int m_searchMatches = 0;

    // The page's state as last reported; queries answer from it.
    int m_section = -1;
    bool m_loading = false;
    bool m_pageReady = false;
    QVariantMap m_pendingTarget;
    std::optional<BookViewLocation> m_start;
    std::optional<BookViewLocation> m_end;
    bool m_atStart = true;
    bool m_atEnd = true;
    bool m_shorter = false;
    int m_pageIndex = 0;
    int m_pageCount = 1;
    QSizeF m_pageSize;
};

} // namespace tessellor
