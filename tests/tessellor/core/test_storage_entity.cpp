// Storage entities: typed attributes, children, paths, batches.
#include "tessellor/core/StorageBatch.h"
#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tessellor;

namespace {

class StorageEntityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("store.sqlite"));
        reopen();
    }

    // Closes the store and opens the file again: what a restart sees.
    void reopen()
    {
        if (m_db)
            m_db->close();
        m_db = StorageDatabase::open(m_path, StorageDatabase::UpgradePolicy::perform);
        m_root = m_db->root();
    }

    QTemporaryDir m_dir;
    QString m_path;
    std::shared_ptr<StorageDatabase> m_db;
    std::shared_ptr<StorageEntity> m_root;
};

} // namespace

TEST_F(StorageEntityTest, UnsetAttributesReadAsNeutralValues)
{
    EXPECT_FALSE(m_root->getBool("missing"));
    EXPECT_EQ(m_root->getInt("missing"), 0);
    EXPECT_EQ(m_root->getFloat("missing"), 0.0);
    EXPECT_TRUE(m_root->getText("missing").isEmpty());
    EXPECT_TRUE(m_root->getBinary("missing").isEmpty());
    EXPECT_FALSE(m_root->hasAttribute("missing"));
    EXPECT_FALSE(m_root->removeAttribute("missing"));
}

TEST_F(StorageEntityTest, TypedAttributesSurviveReopening)
{
    const QByteArray bytes("\x00\x01\xff\x00zz", 6);
    const QString text = QStringLiteral("Grüße, 本 — 'quotes' \"and\" ; DROP TABLE entity; --");
    auto child = m_root->getOrCreateChild("prefs");
    ASSERT_TRUE(child);
    EXPECT_TRUE(child->setBool(true, "b"));
    EXPECT_TRUE(child->setInt(std::numeric_limits<std::int64_t>::min(), "i"));
    EXPECT_TRUE(child->setFloat(-0.125, "f"));
    EXPECT_TRUE(child->setText(text, "t"));
    EXPECT_TRUE(child->setBinary(bytes, "y"));
    EXPECT_TRUE(child->setBinary(QByteArray(), "empty"));
    EXPECT_TRUE(child->setText(QString(), "emptyText"));

    child.reset();
    reopen();
    child = m_root->find("prefs");
    ASSERT_TRUE(child);
    EXPECT_TRUE(child->getBool("b"));
    EXPECT_EQ(child->getInt("i"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(child->getFloat("f"), -0.125);
    EXPECT_EQ(child->getText("t"), text);
    EXPECT_EQ(child->getBinary("y"), bytes);
    EXPECT_TRUE(child->hasAttribute("empty"));
    EXPECT_TRUE(child->getBinary("empty").isEmpty());
    EXPECT_TRUE(child->hasAttribute("emptyText"));
}
