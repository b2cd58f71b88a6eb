/*
 * Provides two library categories that hold the subcategories given to them and answer with a
 * translated name; the second also adds up its subcategories' book counts.
 */
#include "app/home/RootCategories.h"

#include <QCoreApplication>

namespace pagemoor {

RootQNCategory::RootQNCategory(std::vector<std::shared_ptr<tessellor::QNCategory>> subCategories)
    : m_subCategories(std::move(subCategories))
{
}

QString RootQNCategory::getName() const
{
    return QCoreApplication::translate("Home", "My Library");
}

MoreCollectionsCategory::MoreCollectionsCategory(std::vector<std::shared_ptr<tessellor::QNCategory>> subCategories)
    : m_subCategories(std::move(subCategories))
{
}

QString MoreCollectionsCategory::getName() const
{
    return QCoreApplication::translate("Home", "More Collections");
}

int MoreCollectionsCategory::getBookCount() const
{
    // Null entries are skipped: counts of 3, null and 4 give 7. A book held by two subcategories
    // is counted twice.
    int count = 0;
    for (const auto &category : m_subCategories) {
        if (category)
            count += category->getBookCount();
    }
    return count;
}

} // namespace pagemoor
