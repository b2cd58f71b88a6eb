#pragma once

#include <QString>
#include <QVariantMap>

#include <exception>
#include <string>

namespace pagemoor {

// An exception of the application's own frameworks: a name that says what
// kind of failure it is, a reason for people, and optional details.
// ExceptionWrapper turns it into an ExceptionError.
class AppException : public std::exception
{
public:
    // Raised when a group of screens has no scene under the asked identifier.
    static constexpr const char *invalidArgument = "InvalidArgumentException";

    AppException(QString name, QString reason, QVariantMap userInfo = {});

    const QString &name() const { return m_name; }
    const QString &reason() const { return m_reason; }
    const QVariantMap &userInfo() const { return m_userInfo; }

    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_name;
    QString m_reason;
    QVariantMap m_userInfo;
    std::string m_what;
};

} // namespace pagemoor
