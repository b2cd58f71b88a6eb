/*
 * Builds the message of the exception once, on construction: a fixed name for the kind, then the
 * caller's text, if there is one, as UTF-8.
 */
#include "tessellor/books/BookOpenError.h"

namespace tessellor {

namespace {

const char *kindName(BookOpenError::Kind kind)
{
    switch (kind) {
    case BookOpenError::Kind::notOnDevice: return "book not on device";
    case BookOpenError::Kind::fileMissing: return "book file missing";
    case BookOpenError::Kind::formatNoLongerSupported: return "format no longer supported";
    case BookOpenError::Kind::appTooOld: return "application too old for content";
    case BookOpenError::Kind::appTooOldForVersion: return "application too old for content version";
    case BookOpenError::Kind::corruptContent: return "corrupt content";
    case BookOpenError::Kind::other: return "book error";
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // when a new kind is not named above.
    return "book error";
}

} // namespace

BookOpenError::BookOpenError(Kind kind, QString text)
    : m_kind(kind), m_text(std::move(text))
{
    m_what = QByteArray(kindName(kind));
    if (!m_text.isEmpty())
        m_what += ": " + m_text.toUtf8();
}

} // namespace tessellor
