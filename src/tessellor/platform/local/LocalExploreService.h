#pragma once

#include "tessellor/platform/ExploreService.h"

namespace tessellor {

class PlatformBackend;

// The catalogue of the local platform, searched in its database.
class LocalExploreService : public ExploreService
{
public:
    explicit LocalExploreService(PlatformBackend &backend);

    QCoro::Task<bool> hasAssets() override;
    QCoro::Task<std::optional<QNExploreAssets>> search(QString query, int offset, int limit) override;

private:
    PlatformBackend &m_backend;
};

} // namespace tessellor
