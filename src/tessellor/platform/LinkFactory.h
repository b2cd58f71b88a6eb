#pragma once

#include "tessellor/platform/QNLink.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tessellor {

// Makes QNLink objects from the application's own addresses: the "fqk" scheme,
// the configured link schemes and host names, and the sign-in return address.
// Any other address gives none.
//
// Grammar, for each own scheme:
//   <scheme>://<book id>[/<location>]    a book, at an optional place
//   <scheme>://library                   the library
//   <scheme>://library/search?terms=...  a library search
//   any own link with "access_token"     a sign-in
// and for https on a configured host:
//   https://<host>/books/<book id>[/...] a book; any other path: a system link.
class LinkFactory
{
public:
    // Checks a sign-in token of a link (signature, audience, expiry).
    using TokenCheck = std::function<bool(const QString &token)>;

    LinkFactory(QStringList schemes, QStringList hosts, TokenCheck tokenCheck);

    std::shared_ptr<QNLink> createLink(const QString &text) const;

    static bool isValidBookId(const QString &id);

private:
    QStringList m_schemes;
    QStringList m_hosts;
    TokenCheck m_tokenCheck;
};

} // namespace tessellor
