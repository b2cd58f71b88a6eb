#pragma once

#include "app/controls/buttons/BasicButton.h"

#include <QString>

#include <optional>

namespace pagemoor {

// A button that stands for one highlighter: owners set the highlighter with
// the button's look and read it back when the button is pressed. The
// highlighter is identified by its stable id (its GUID), which is all the
// kit needs of it.
class HighlighterButton : public BasicButton
{
    Q_OBJECT

public:
    explicit HighlighterButton(QWidget *parent = nullptr);

    std::optional<QString> highlighter() const { return m_highlighter; }
    void setHighlighter(const std::optional<QString> &guid) { m_highlighter = guid; }

private:
    std::optional<QString> m_highlighter;
};

} // namespace pagemoor
