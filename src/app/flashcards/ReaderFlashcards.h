#pragma once

#include "app/figures/FiguresInTOCItem.h"
#include "app/flashcards/panel/FlashcardPanelCoordinator.h"
#include "app/flashcards/panel/FlashcardsCoordinator.h"
#include "base/Reactive.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <memory>

namespace tessellor {
class Book;
}

namespace pagemoor {

class FlashcardPanelCoordinator;
class FlashcardsCoordinator;
class ReaderCoordinator;

// The flashcards of one reader window: the workbook's flashcards tab with
// its panel coordinator, the bridge that turns the page's selections and
// images into new cards, and the hooks the reader's panels, selection menu
// and workbook take them through. Made once the reader's coordinators are
// set up, owned by the reader's panels, gone with the window.
class ReaderFlashcards : public QObject
{
    Q_OBJECT

public:
    explicit ReaderFlashcards(ReaderCoordinator *reader, QObject *parent = nullptr);
    ~ReaderFlashcards() override;

    FlashcardPanelCoordinator *flashcardPanelCoordinator() const { return m_panel; }
    FlashcardsCoordinator *flashcardsCoordinator() const { return m_coordinator; }

    // The book's figures under the top-level contents entries that hold them.
    static QCoro::Task<QList<FiguresInTOCItem>> loadFiguresByChapter(std::shared_ptr<tessellor::Book> book);

private:
    QPointer<FlashcardPanelCoordinator> m_panel;
    QPointer<FlashcardsCoordinator> m_coordinator;
    base::CurrentValueSubject<QList<FiguresInTOCItem>> m_figures;
};

// Gives a reader window its flashcards, when the brand offers them; null
// otherwise. Runs before the workbook is given, which takes the tab.
ReaderFlashcards *installFlashcards(ReaderCoordinator *reader);

} // namespace pagemoor
