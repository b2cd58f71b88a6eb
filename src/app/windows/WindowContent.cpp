/*
 * Supplies the base behaviour of a window's content and a plain page that shows its title in large
 * type. The kind and the book are fixed at construction, and title() derives its text from them.
 * start() and tearDown() flip the flag behind isReady(), which decides whether a window counts as
 * the book's. The factory methods at the end all build the same plain page and differ in the kind,
 * the book and the deck they pass.
 */
#include "app/windows/WindowContent.h"

#include "app/flashcards/models/FlashcardDeckViewModel.h"

#include "tessellor/books/Book.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace pagemoor {

WindowContent::WindowContent(Kind kind, std::shared_ptr<tessellor::Book> book, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_book(std::move(book))
{
}

QString WindowContent::bookId() const
{
    return m_book ? m_book->id() : QString();
}

// A review of a book titled "Botany" is called "Flashcards - Botany". The switch has no default,
// so the compiler can warn when a new kind is missing here.
QString WindowContent::title() const
{
    switch (m_kind) {
    case Kind::book:
        return m_book ? m_book->title() : QString();
    case Kind::figureViewer:
        return tr("Figures");
    case Kind::flashcardReview:
        return tr("Flashcards") + QStringLiteral(" - ") + (m_book ? m_book->title() : QString());
    case Kind::settings:
        return tr("Settings");
    case Kind::about:
        return tr("About");
    case Kind::readAloud:
        return tr("Read Aloud");
    }
    return QString();
}

void WindowContent::start(const BookOpenParameters &)
{
    m_started = true;
}

// Does nothing by default: the new parameters are dropped and the content stays where it is.
void WindowContent::openAgain(const BookOpenParameters &)
{
}

void WindowContent::tearDown()
{
    m_started = false;
}

namespace {

// A plain page: the content's title in large type.
class PlainContent : public WindowContent
{
public:
    PlainContent(Kind kind, std::shared_ptr<tessellor::Book> book, const QString &deck = QString())
        : WindowContent(kind, std::move(book))
    {
        setDeckTitle(deck);
        setObjectName(kind == Kind::book ? QStringLiteral("bookContent") : QStringLiteral("windowContent"));
        auto *layout = new QVBoxLayout(this);
        // The text is taken once; the label does not follow a later change of title.
        m_label = new QLabel(title(), this);
        m_label->setObjectName(QStringLiteral("contentTitle"));
        m_label->setAlignment(Qt::AlignCenter);
        m_label->setWordWrap(true);
        QFont font = m_label->font();
        font.setPointSizeF(font.pointSizeF() * 2);
        m_label->setFont(font);
        layout->addWidget(m_label);
        if (!deck.isEmpty())
            layout->addWidget(new QLabel(deck, this), 0, Qt::AlignHCenter);
        // The labels take no keys, so the page itself must accept focus by click and Tab.
        setFocusPolicy(Qt::StrongFocus);
        setMinimumSize(250, 250);
    }

    void start(const BookOpenParameters &parameters) override
    {
        if (!parameters.delayedOpen) {
            WindowContent::start(parameters);
            return;
        }
        // The window counts as the book's at once; its page comes later.
        WindowContent::start(parameters);
        // The label is greyed for two seconds while isReady() already answers true.
        m_label->setEnabled(false);
        QPointer<QLabel> label(m_label);
        QTimer::singleShot(2000, this, [label] {
            if (label)
                label->setEnabled(true);
        });
    }

private:
    QLabel *m_label = nullptr;
};

} // namespace

// Made without a parent: the caller owns it until it is placed in a tab or window.
WindowContent *PlainWindowContentFactory::createBookContent(std::shared_ptr<tessellor::Book> book)
{
    return new PlainContent(WindowContent::Kind::book, std::move(book));
}

WindowContent *PlainWindowContentFactory::createFigureViewer(std::shared_ptr<tessellor::Book> book)
{
    return new PlainContent(WindowContent::Kind::figureViewer, std::move(book));
}

WindowContent *PlainWindowContentFactory::createFlashcardReview(std::shared_ptr<tessellor::Book> book,
                                                                std::shared_ptr<FlashcardDeckViewModel> deck)
{
    // Just the title is read from the deck, and a null deck gives a page without a deck line.
    return new PlainContent(WindowContent::Kind::flashcardReview, std::move(book), deck ? deck->deck().title : QString());
}

WindowContent *PlainWindowContentFactory::createUtility(WindowContent::Kind kind)
{
    return new PlainContent(kind, nullptr);
}

} // namespace pagemoor
