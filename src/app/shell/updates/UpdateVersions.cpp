/*
 * Orders two version texts by walking their parts side by side until one pair differs: "2.10.1"
 * against "2.9" is settled at the second pair, 10 over 9, and gives 1.
 */
#include "app/shell/updates/UpdateVersions.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace pagemoor {

int compareVersions(const QString &a, const QString &b)
{
    static const QRegularExpression separators(QStringLiteral("[.\\-+_ ]"));
    const QStringList left = a.trimmed().split(separators, Qt::SkipEmptyParts);
    const QStringList right = b.trimmed().split(separators, Qt::SkipEmptyParts);
    const qsizetype parts = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < parts; ++i) {
        // Filling with 0 makes "1.0" equal "1.0.0", and puts "1.0-beta" before "1.0", as "beta"
        // meets the number 0.
        const QString l = i < left.size() ? left.at(i) : QStringLiteral("0");
        const QString r = i < right.size() ? right.at(i) : QStringLiteral("0");
        bool lNumber = false;
        bool rNumber = false;
        // A run of digits too large for 64 bits fails to convert and is compared as text.
        const qulonglong ln = l.toULongLong(&lNumber);
        const qulonglong rn = r.toULongLong(&rNumber);
        if (lNumber && rNumber) {
            if (ln != rn)
                return ln < rn ? -1 : 1;
            continue;
        }
        // A number comes after a text part ("1.0" after "1.0-beta").
        if (lNumber != rNumber)
            return lNumber ? 1 : -1;
        if (const int order = QString::compare(l, r, Qt::CaseInsensitive); order != 0)
            return order < 0 ? -1 : 1;
    }
    return 0;
}

} // namespace pagemoor
