#pragma once

namespace pagemoor {

class TextViewWithPlaceholder;

// Told when a text view gains (true) or is losing the keyboard focus.
class TextViewWithPlaceholderProtocol
{
public:
    virtual ~TextViewWithPlaceholderProtocol() = default;
    virtual void textViewFocusChanged(bool focused, TextViewWithPlaceholder *textView) = 0;
};

} // namespace pagemoor
