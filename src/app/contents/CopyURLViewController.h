#pragma once

#include "app/views/containers/ViewController.h"
#include "app/controls/buttons/BasicButton.h"
#include "base/Reactive.h"

#include "tessellor/bookview/BookViewLocation.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>


namespace tessellor {
class Book;
}

namespace pagemoor {

class BasicView;
class SheetTitlebarViewController;

// The sheet with the web address of the reader's place in the book: the
// book's online address, then "/epubcfi" and the place's canonical fragment
// identifier for an EPUB ("/page" and the page for any other book), the
// identifier percent-encoded as a URL query. A book without an online
// address (every book of the embedded platform) gets the link the
// application opens itself: the book link scheme, the book and the place.
// Copy puts the address on the clipboard and confirms it with a
// notification; Cancel closes the sheet. Without a book the sheet says it
// has no address and offers no Copy. One controller serves one showing.
// GUI thread only.
class CopyURLViewController : public ViewController
{
    Q_OBJECT
public:
    explicit CopyURLViewController(QObject *parent = nullptr);
    ~CopyURLViewController() override;

    // The book, held weakly, and its online address (none while unknown).
    std::weak_ptr<tessellor::Book> book;
    std::function<std::optional<QString>()> onlineURL;

    SheetTitlebarViewController *sheetTitlebarViewController();

    void configure(const tessellor::BookViewLocation &location, const std::optional<QString> &pageLabel);
    void closeSheet();
    void copyURL(const QString &address);

    // The address of a place, or none without an online address.
    static std::optional<QString> address(const QString &onlineURL, const tessellor::BookViewLocation &location,
                                          bool epub);
    // The application's own link to a place of a book ("fqk://<id>/<place>",
    // in the brand's scheme where it has one); none for an id no link can name.
    static std::optional<QString> bookLink(const QString &scheme, const QString &bookId,
                                           const tessellor::BookViewLocation &location);
    // What the notification of a copy says.
    static QString confirmation(const std::optional<QString> &title, const std::optional<QString> &pageLabel);

    QPlainTextEdit *urlTextArea() const { return m_urlTextArea; }
    BasicButton *copyButton() const { return m_copyButton; }
    BasicButton *cancelButton() const { return m_cancelButton; }

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupSubscriptions();

    std::unique_ptr<SheetTitlebarViewController> m_sheetTitlebarViewController;
    QPointer<BasicView> m_titlebarView;
    QPointer<BasicButton> m_cancelButton;
    QPointer<BasicButton> m_copyButton;
    QPointer<QPlainTextEdit> m_urlTextArea;
    std::optional<QString> m_pageLabel;
    bool m_hasBook = false;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
