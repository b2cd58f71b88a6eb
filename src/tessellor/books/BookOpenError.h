// Why a book could not be opened or read. Every failure of the book parsers is
// one of these kinds; `other` carries a text for the person.
#pragma once

#include <QString>

#include <exception>

namespace tessellor {

class BookOpenError : public std::exception
{
public:
    enum class Kind {
        notOnDevice = 0,           // the book has no content on this computer
        fileMissing = 1,           // the content file the library knows is gone
        formatNoLongerSupported = 2,
        appTooOld = 3,             // content of a newer major format
        appTooOldForVersion = 4,   // a newer minor version of the format with required features
        corruptContent = 5,
        other = 6,
    };

    explicit BookOpenError(Kind kind, QString text = {});

    Kind kind() const { return m_kind; }
    QString text() const { return m_text; }
    // The two kinds the reader treats as "not on the device".
    bool isNotOnDevice() const { return m_kind == Kind::notOnDevice || m_kind == Kind::fileMissing; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_text;
    QByteArray m_what;
};

} // namespace tessellor
