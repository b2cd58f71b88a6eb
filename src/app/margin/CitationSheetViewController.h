// The citation sheet: the citation of the book, or of the reader's place in
// it (its page), in each style (MLA, APA, Harvard, Vancouver, and ABNT where
// the brand offers it, first), one style at a time chosen from a row of tabs,
// rendered by the citation processor. Each style shows as a small web page:
// the citation, the style's pattern with what each of its fields asks for,
// and "Check for accuracy before use", in the application's light or dark
// appearance. Copy puts the shown citation on the clipboard as rich text
// (with its hanging indent) and as plain text, and says so in a notification.
// The page runs no script of its own, loads nothing, and opens only http
// and https links, and only when clicked, in the browser.
#pragma once

#include "app/views/containers/ViewController.h"

#include "tessellor/citations/BookCitation.h"

#include <QHash>
#include <QPointer>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QTabBar;
class QWebEngineProfile;
class QWebEngineView;

namespace pagemoor {

class CitationViewModel2;
struct NotificationBook;

class CitationSheetViewController : public ViewController
{
    Q_OBJECT
public:
    CitationSheetViewController(tessellor::CitationSource source, QList<tessellor::CitationFormat> formats,
                                QObject *parent = nullptr);
    ~CitationSheetViewController() override;

    QTabBar *styleTabs();
    QWebEngineView *citationView();
    QPushButton *copyButton();
    QPushButton *closeButton();
    QLabel *statusLabel();
    // The citation of the selected style, once rendered.
    std::optional<tessellor::Citation> shownCitation() const;
    // The page of the selected style as kept for copying (its colours by the
    // colour-scheme query), and as the web view was last given it.
    QString shownPage() const;
    QString displayedPage() const { return m_displayed; }
    tessellor::CitationFormat selectedFormat() const;
    void selectFormat(tessellor::CitationFormat format);
    void copyCitation();
    // The rich text Copy puts on the clipboard for the citation paragraph of
    // `page` (the first paragraph of class "qnt-citation"); none without one.
    static std::optional<QString> copiedHtml(const QString &page);

    // The book the notification of a copy names.
    std::shared_ptr<NotificationBook> notificationBook;

signals:
    void citationShown(tessellor::CitationFormat format);
    // The web view holds the shown page at its measured height.
    void pageShown(tessellor::CitationFormat format, int height);
    void citationCopied(const QString &text);
    void closeRequested();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show(tessellor::CitationFormat format);
    void loadPage();
    void measure(int generation);
    void logPlaces();
    void fitWindow();

    tessellor::CitationSource m_source;
    QList<tessellor::CitationFormat> m_formats;
    QHash<int, tessellor::Citation> m_citations;
    QHash<int, std::shared_ptr<CitationViewModel2>> m_pages;
    QHash<int, QString> m_failures;
    QString m_displayed;
    int m_generation = 0;
    tessellor::CitationFormat m_loadedFormat = tessellor::CitationFormat::mla;
    QTabBar *m_tabs = nullptr;
    QPointer<QWebEngineView> m_view;
    QWebEngineProfile *m_profile = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_close = nullptr;
};

// Shows the citation sheet of a book on `parentWindow`.
void showCitationSheet(QWidget *parentWindow, tessellor::CitationSource source, bool withABNT,
                       std::shared_ptr<NotificationBook> book = nullptr);

} // namespace pagemoor
