#pragma once

#include "app/reader/TrailingPanelType.h"
#include "tessellor/bookview/BookViewLocation.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace tessellor {
class Book;
class QNLink;
} // namespace tessellor

namespace pagemoor {

class FlashcardDeckViewModel;

// Where an open request asks the reader to go once it is up, as the values
// the reader takes: a book link, or else a location; the search to run; the
// right-hand panel to show.
struct BookOpenParameters
{
    std::shared_ptr<tessellor::QNLink> link;
    std::optional<tessellor::BookViewLocation> location;
    std::optional<QString> searchQuery;
    std::optional<TrailingPanelType> panelType;
    // Start the reader two seconds late (books reopened behind the focused one).
    bool delayedOpen = false;

    // Whether it asks for a place in the book.
    bool hasPlace() const { return link || location; }
};

// What a window shows, as the window manager sees it: a book's reader, a
// figure viewer, a flashcard review or a utility screen. Each kind's own
// subsystem fills it; the plain forms here show what exists.
class WindowContent : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { book, figureViewer, flashcardReview, settings, about, readAloud };

    WindowContent(Kind kind, std::shared_ptr<tessellor::Book> book, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    std::shared_ptr<tessellor::Book> book() const { return m_book; }
    QString bookId() const;
    virtual QString title() const;

    // The reader of a book starts here (at once, or two seconds late).
    virtual void start(const BookOpenParameters &parameters);
    // The book was asked for again while its window is open.
    virtual void openAgain(const BookOpenParameters &parameters);
    // Whether the reader is up: only then does the window count as the book's.
    virtual bool isReady() const { return m_started; }
    // Ends reading aloud and the reader, before the window closes.
    virtual void tearDown();

    // Flashcard reviews: the deck; figure viewers: the figure shown.
    QString deckTitle() const { return m_deckTitle; }
    void setDeckTitle(const QString &title) { m_deckTitle = title; }
    int figureIndex() const { return m_figureIndex; }
    void setFigureIndex(int index) { m_figureIndex = index; }
    std::optional<QString> figurePath() const { return m_figurePath; }
    void setFigurePath(const std::optional<QString> &path) { m_figurePath = path; }

signals:
    // A book's reader shows its first page (or could not show the book).
    void firstPageShown();

private:
    Kind m_kind;
    std::shared_ptr<tessellor::Book> m_book;
    bool m_started = false;
    QString m_deckTitle;
    int m_figureIndex = 0;
    std::optional<QString> m_figurePath;
};

// Makes the content of a window for a book: the reader subsystem gives the
// real reader, the figure and flashcard subsystems their screens. The
// composition root hands one to the window controller.
class WindowContentFactory
{
public:
    virtual ~WindowContentFactory() = default;
    virtual WindowContent *createBookContent(std::shared_ptr<tessellor::Book> book) = 0;
    virtual WindowContent *createFigureViewer(std::shared_ptr<tessellor::Book> book) = 0;
    // The study of one deck of the book.
    virtual WindowContent *createFlashcardReview(std::shared_ptr<tessellor::Book> book,
                                                 std::shared_ptr<FlashcardDeckViewModel> deck) = 0;
    virtual WindowContent *createUtility(WindowContent::Kind kind) = 0;
};

// Until the reader and the other screens exist: each window shows the
// book's title (or its own name) on a plain page.
class PlainWindowContentFactory : public WindowContentFactory
{
public:
    WindowContent *createBookContent(std::shared_ptr<tessellor::Book> book) override;
    WindowContent *createFigureViewer(std::shared_ptr<tessellor::Book> book) override;
    WindowContent *createFlashcardReview(std::shared_ptr<tessellor::Book> book,
                                         std::shared_ptr<FlashcardDeckViewModel> deck) override;
    WindowContent *createUtility(WindowContent::Kind kind) override;
};

} // namespace pagemoor
