#pragma once
// A session over a store in a folder of the test's own, with a signed-in
// user, for tests of the reader's stored state without a book view.

#include "app/config/settings/MockAppConfiguration.h"

#include "tessellor/core/Session.h"
#include "tessellor/core/TessellorSession.h"
#include "tessellor/core/User.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace readertest {

class StoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        tessellor::TessellorSession::setStorageDirectory(m_dir.path());
        tessellor::TessellorSession::configure(std::make_shared<pagemoor::MockAppConfiguration>(), true);
        tessellor::TessellorSession::shared().setUser(
            std::make_shared<tessellor::User>(QStringLiteral("anon-7"), QStringLiteral("reader-7")));
    }
    void TearDown() override
    {
        tessellor::TessellorSession::shared().setUser(nullptr);
        tessellor::TessellorSession::configure(nullptr, false);
    }
    QTemporaryDir m_dir;
};

} // namespace readertest
