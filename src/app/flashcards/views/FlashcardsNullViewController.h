#pragma once

#include "app/views/containers/ViewController.h"

namespace pagemoor {

// What the flashcards tab shows for a book without decks: an invitation to
// make one and three ways of making a card, each with its icon. It has no
// actions; VoiceOver reads the texts only. GUI thread only.
class FlashcardsNullViewController : public ViewController
{
    Q_OBJECT

public:
    using ViewController::ViewController;

protected:
    QWidget *loadView() override;
};

} // namespace pagemoor
