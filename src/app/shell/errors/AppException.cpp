/*
 * Joins name and reason into the what() text, from the members, as the parameters are moved-from.
 */
#include "app/shell/errors/AppException.h"

namespace pagemoor {

AppException::AppException(QString name, QString reason, QVariantMap userInfo)
    : m_name(std::move(name)), m_reason(std::move(reason)), m_userInfo(std::move(userInfo)),
      m_what((m_name + QStringLiteral(": ") + m_reason).toStdString())
{
}

} // namespace pagemoor
