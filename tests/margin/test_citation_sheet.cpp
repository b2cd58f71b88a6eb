#include "support/QtPrinters.h"
#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include "app/margin/CitationSheetViewController.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

using namespace pagemoor;
using tessellor::CitationFormat;

namespace {

// The sheet shows each style of a book when its tab is clicked, and Copy
// puts the one shown on the clipboard as rich and plain text.
TEST(CitationSheet, ShowsEveryStyleAndCopiesTheSelectedOne)
{
    tessellor::CitationSource source;
    source.title = QStringLiteral("Moby-Dick; or, The Whale");
    source.authors = { QStringLiteral("Herman Melville") };
    source.publisher = QStringLiteral("Harper & Brothers");
    source.date = QStringLiteral("1851");
    CitationSheetViewController sheet(source, tessellor::BookCitation::formats(true));
    QWidget *view = sheet.view();
    view->resize(560, 320);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    ASSERT_EQ(sheet.styleTabs()->count(), 5);
    const QStringList names = { "MLA", "APA", "Harvard", "Vancouver", "ABNT" };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(sheet.styleTabs()->tabText(i), names[i]);
        QTest::mouseClick(sheet.styleTabs(), Qt::LeftButton, {}, sheet.styleTabs()->tabRect(i).center());
        ASSERT_TRUE(testsupport::waitFor([&] { return sheet.shownCitation().has_value(); }, 60000)) << names[i].toStdString();
        EXPECT_TRUE(sheet.citationView()->toPlainText().contains(QStringLiteral("Moby-Dick")));
        EXPECT_TRUE(sheet.copyButton()->isEnabled());
        view->grab().save(testsupport::artifactPath(names[i] + QStringLiteral(".png")));
    }
    // APA, copied.
    QTest::mouseClick(sheet.styleTabs(), Qt::LeftButton, {}, sheet.styleTabs()->tabRect(1).center());
    ASSERT_TRUE(testsupport::waitFor([&] { return sheet.shownCitation().has_value(); }, 60000));
    QSignalSpy copied(&sheet, &CitationSheetViewController::citationCopied);
    QTest::mouseClick(sheet.copyButton(), Qt::LeftButton);
    ASSERT_EQ(copied.count(), 1);
    const QMimeData *data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("Melville, H. (1851). Moby-Dick; or, The Whale. Harper & Brothers."));
    EXPECT_TRUE(data->html().contains(QStringLiteral("<em>Moby-Dick; or, The Whale</em>")));
    EXPECT_TRUE(data->html().contains(QStringLiteral("text-indent: -36px")));
}

} // namespace
