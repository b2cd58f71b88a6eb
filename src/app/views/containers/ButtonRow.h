#pragma once

#include "app/views/basic/BasicView.h"

#include <QVBoxLayout>

namespace pagemoor {

// A row view that one new button of type `Button` fills edge to edge; the
// button is handed back in `button`.
template<class Button> BasicView *makeButtonRow(Button *&button)
{
    auto *row = new BasicView;
    button = new Button(row);
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button);
    return row;
}

} // namespace pagemoor
