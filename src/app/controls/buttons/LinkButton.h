#pragma once

#include "app/controls/buttons/BasicButton.h"

namespace pagemoor {

// An inline link: a button that shows the pointing-hand cursor over its
// whole area.
class LinkButton : public BasicButton
{
    Q_OBJECT

public:
    explicit LinkButton(QWidget *parent = nullptr);
    explicit LinkButton(const QString &title, QWidget *parent = nullptr);
};

} // namespace pagemoor
