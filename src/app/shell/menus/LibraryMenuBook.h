#pragma once

#include "tessellor/books/Book.h"

#include <memory>

namespace pagemoor {

// The book a library command acts on: the book whose information panel is
// open, else the selected one.
struct LibraryMenuBook
{
    std::shared_ptr<tessellor::Book> book;
    // A book to read; anything else stands for an online resource.
    bool isEBook = true;
};

} // namespace pagemoor
