#pragma once

#include "tessellor/platform/LibraryTypes.h"

#include <memory>
#include <vector>

namespace pagemoor {

// The category at the root of the library, "My Library", over the
// categories it is made with.
class RootQNCategory : public tessellor::QNCategory
{
public:
    explicit RootQNCategory(std::vector<std::shared_ptr<tessellor::QNCategory>> subCategories);

    QString getName() const override;
    std::vector<std::shared_ptr<tessellor::QNCategory>> getSubCategories() const override { return m_subCategories; }

private:
    std::vector<std::shared_ptr<tessellor::QNCategory>> m_subCategories;
};

// "More Collections": the collections beyond the first ones, with as many
// books as they hold together.
class MoreCollectionsCategory : public tessellor::QNCategory
{
public:
    explicit MoreCollectionsCategory(std::vector<std::shared_ptr<tessellor::QNCategory>> subCategories);

    QString getName() const override;
    std::vector<std::shared_ptr<tessellor::QNCategory>> getSubCategories() const override { return m_subCategories; }
    int getBookCount() const override;

private:
    std::vector<std::shared_ptr<tessellor::QNCategory>> m_subCategories;
};

} // namespace pagemoor
