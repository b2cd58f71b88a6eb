// The citation sheet: the book's citation in each style (MLA, APA, Harvard,
// Vancouver, and ABNT where the brand offers it), one style at a time chosen
// from a row of tabs, rendered by the citation processor; Copy puts the
// shown citation on the clipboard as rich text (with its hanging indent) and
// as plain text. The page shows nothing of its own but the citation, loads
// nothing, and opens only http and https links, and only when clicked.
#pragma once

#include "app/views/containers/ViewController.h"

#include "tessellor/citations/BookCitation.h"

#include <QHash>

#include <optional>

class QLabel;
class QPushButton;
class QTabBar;
class QTextBrowser;

namespace pagemoor {

class CitationSheetViewController : public ViewController
{
    Q_OBJECT
public:
    CitationSheetViewController(tessellor::CitationSource source, QList<tessellor::CitationFormat> formats,
                                QObject *parent = nullptr);

    QTabBar *styleTabs();
    QTextBrowser *citationView();
    QPushButton *copyButton();
    QPushButton *closeButton();
    QLabel *statusLabel();
    // The citation of the selected style, once rendered.
    std::optional<tessellor::Citation> shownCitation() const;
    tessellor::CitationFormat selectedFormat() const;
    void selectFormat(tessellor::CitationFormat format);
    void copyCitation();
    // The page the sheet shows for a citation.
    static QString pageHtml(const QString &citationHtml);

signals:
    void citationShown(tessellor::CitationFormat format);
    void citationCopied(const QString &text);
    void closeRequested();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    void show(tessellor::CitationFormat format);
    void logPlaces();

    tessellor::CitationSource m_source;
    QList<tessellor::CitationFormat> m_formats;
    QHash<int, tessellor::Citation> m_citations;
    QHash<int, QString> m_failures;
    QTabBar *m_tabs = nullptr;
    QTextBrowser *m_view = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_close = nullptr;
};

// Shows the citation sheet of a book on `parentWindow`.
void showCitationSheet(QWidget *parentWindow, tessellor::CitationSource source, bool withABNT);

} // namespace pagemoor
