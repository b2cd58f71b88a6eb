#pragma once

#include <QString>

namespace pagemoor {

// Keeps secrets of sign-in out of log lines and crash breadcrumbs: an address
// whose query or fragment carries a token (access_token and its kin), or that
// points at a sign-in page, loses its query and fragment; a bare
// "access_token=..." outside an address loses its value.
class LogRedaction
{
public:
    static QString redact(const QString &text);
    // Control characters (a file name may hold a line break) written as
    // escapes, so that a text never starts a line of its own or moves the
    // terminal's cursor: "\n", "\r", "\t", "\x1B", "\u2028".
    static QString escapeControls(const QString &text);
    // Whether the address is a sign-in address or carries a token.
    static bool isSensitiveAddress(const QString &address);
};

} // namespace pagemoor
