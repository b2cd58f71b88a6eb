#pragma once

#include <QLabel>

namespace pagemoor {

// A label that assistive technology reads as a heading (role heading; its
// accessible description names the level, "heading level 1").
class HeadingLabel : public QLabel
{
    Q_OBJECT

public:
    explicit HeadingLabel(QWidget *parent = nullptr);
};

} // namespace pagemoor
