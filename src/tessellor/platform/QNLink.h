#pragma once

#include <QString>
#include <QUrl>

namespace tessellor {

// One of the application's own links, parsed: a book (with an optional place
// in it), the library, a library search, a sign-in, or a page of a configured
// host that the system should open. Links are compared by identity. Its text
// form never carries a sign-in token; the token stays inside for the sign-in.
class QNLink
{
public:
    enum class Kind { book = 0, library = 1, search = 2, signIn = 3, system = 4 };

    struct Parts
    {
        Kind kind = Kind::library;
        QUrl url;
        QString isbn;
        QString location;
        QString searchTerms;
        QString token;
        bool ssoValid = false;
    };

    explicit QNLink(Parts parts);

    Kind kind() const { return m_parts.kind; }
    bool isBookRequest() const { return m_parts.kind == Kind::book; }
    bool isLibraryRequest() const { return m_parts.kind == Kind::library; }
    bool isSearchRequest() const { return m_parts.kind == Kind::search; }
    bool isSystemLink() const { return m_parts.kind == Kind::system; }
    // A link that signs an account in.
    bool isSSORequest() const { return !m_parts.token.isEmpty(); }
    // Its token is this platform's, for this application, and not expired.
    bool isSSOValid() const { return isSSORequest() && m_parts.ssoValid; }
    // Tokens that arrive in links are checked again by UserService::validateSSO().
    bool isSSOAuthorized() const { return false; }

    QString getSearchTerms() const { return m_parts.searchTerms; }
    // The book the link names; the argument is kept for callers that pass an index.
    QString getIsbn(int index = 0) const;
    QString getLocation() const { return m_parts.location; }

    // The link without any token, state or other query than the search terms.
    QUrl url() const { return QUrl(toString()); }
    QString toString() const;

    // For the platform's sign-in only; never log it.
    QString token() const { return m_parts.token; }

private:
    Parts m_parts;
};

} // namespace tessellor
