#pragma once

#include <QString>

namespace pagemoor {

// An error as the screens hand it on to be shown: a title and a text.
struct ErrorMessage
{
    QString title;
    QString description;

    friend bool operator==(const ErrorMessage &, const ErrorMessage &) = default;
};

} // namespace pagemoor
