// The web engine's start, ahead of a book view. The first page of a book
// waits for the engine (its browser side, its helper processes and a
// renderer for the page), which takes longer than reading the book: a spare
// page made while the book is read, or before, is taken by the next EPUB
// book view, and its renderer is running by then. GUI thread only.
#pragma once

#include <optional>

class QWebEngineProfile;

namespace tessellor {

class BookPage;

class BookViewEngine
{
public:
    // Makes a spare page with an off-the-record profile of its own, and starts
    // its renderer, unless one waits already.
    static void prepare();
    // Whether a spare page waits.
    static bool isPrepared();

    struct Spare
    {
        QWebEngineProfile *profile = nullptr;
        BookPage *page = nullptr; // of `profile`: it goes before it
    };
    // The spare page and its profile, now the caller's, or none.
    static std::optional<Spare> take();
    // A new profile as every book view has it: nothing it sees is kept.
    static QWebEngineProfile *makeProfile();
};

} // namespace tessellor
