/*
 * Runs the kit's QML controls inside a real widget window and checks their actions, layout and tab
 * selection. Each test builds its own QmlWindow, which writes the scene to a temporary file, loads
 * it into a KeyboardFocusHost and puts a line edit before and after it. Clicks and keys go in
 * through the widgets, and results are read back from counters on the scene's root or from
 * properties of single items. The tests find items by objectName, so those names tie scene and
 * tests together.
 */
#include "app/controls/focus/KeyboardFocusHost.h"
#include "app/controls/kit/KitQml.h"
#include "app/style/AccessibilitySettings.h"

#include <QDir>
#include <QLineEdit>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "support/TestArtifacts.h"

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// The handlers record what happens in properties of the root, where rootValue reads them. picked
// gets a new array for each selection, because changing a var array in place would not notify its
// users. The tabs start with an id that none of them has, which the tab test depends on.
const char *scene = R"(
import QtQuick
import Pagemoor.Controls

Rectangle {
    width: 760; height: 620
    color: "white"
    property int borderedPresses: 0
    property int bannerPresses: 0
    property int toolbarPresses: 0
    property var picked: []
    property alias tabsView: tabs

    Column {
        x: 10; y: 10
        spacing: 10
        Row {
            spacing: 12
            BorderedButton {
                objectName: "bordered"
                width: 230; height: 40
                title: "Browse the <b>catalogue</b>"
                onAction: borderedPresses++
            }
            ToolbarButtonView {
                objectName: "toolbar"
                width: 160; height: 32
                title: "Import Book"
                toolTip: "Add a book file to the library"
                onAction: toolbarPresses++
            }
        }
        // A dark picture stand-in behind the banner, so its white texts show.
        Rectangle {
            width: 700; height: 280
            color: "#2B4C6F"
            BannerView {
            objectName: "banner"
            anchors.fill: parent
            header: "Explore the store"
            descriptionString: "New titles every week"
            buttonLabel: "Open Store"
            onAction: bannerPresses++
            }
        }
        TextTabsView {
            id: tabs
            objectName: "tabs"
            width: 700; height: 160
            tabs: [{ id: "titles", title: "Titles", tagText: "" },
                   { id: "content", title: "In Books", tagText: "" },
                   { id: "catalog", title: "Catalogue", tagText: "" }]
            tabBarAccessibilityLabel: "Tab bar, 3 tabs"
            selectedTabID: "unknown"
            onSelectionChange: function(id) { picked = picked.concat([id]) }
            content: Component {
                Text {
                    property string tabId
                    objectName: "content_" + tabId
                    text: "Results for " + tabId
                }
            }
        }
    }
}
)";

// Items made by repeaters are found through the visual tree, not QObject children.
QQuickItem *findItem(QQuickItem *under, const QString &name)
{
    // Depth first: a child is compared before its own descendants, and the first match wins. The
    // starting item itself is not compared, and null means that nothing matched.
    for (QQuickItem *child : under->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

class QmlWindow
{
public:
    QmlWindow()
    {
        // Checks in a constructor cannot be ASSERT, so a failure here does not stop the test that
        // made the object.
        EXPECT_TRUE(dir.isValid());
        const QString path = dir.filePath("scene.qml");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(scene);
        // Closed before loading, so that the whole text is on disk when the engine reads it.
        file.close();

        auto *layout = new QVBoxLayout(&window);
        // Qt's default tab order follows creation, so before, host and after must be created in
        // this order for Tab to lead into the scene.
        before = new QLineEdit(&window);
        host = new KeyboardFocusHost(&window);
        // Must come before setSource: the scene imports Pagemoor.Controls, and the import is
        // resolved during loading.
        installKitQml(host->engine());
        host->setSource(QUrl::fromLocalFile(path));
        host->setMinimumSize(760, 620);
        after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(host);
        layout->addWidget(after);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        EXPECT_EQ(host->status(), QQuickWidget::Ready);
        // Each QML error becomes a failure of its own, so the log shows the reason and not just a
        // wrong status.
        for (const auto &error : host->errors())
            ADD_FAILURE() << error.toString().toStdString();
        before->setFocus();
    }

    // Finds QObject descendants, which covers the items written out in the scene. It gives null
    // for an unknown name, and centreOf uses the result unchecked.
    QQuickItem *item(const char *name) const { return host->rootObject()->findChild<QQuickItem *>(name); }
    QVariant rootValue(const char *name) const { return host->rootObject()->property(name); }
    QPoint centreOf(const char *name) const
    {
        // The scene fills the host from its top left corner, so scene positions serve as click
        // positions. The bordered button, 230 by 40 at (10, 10), gives (125, 30).
        QQuickItem *i = item(name);
        return i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint();
    }
    void tab()
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
    }

    // Declared before the window, so the directory is removed after the window is gone. The three
    // pointers below belong to the window.
    QTemporaryDir dir;
    QWidget window;
    QLineEdit *before = nullptr;
    KeyboardFocusHost *host = nullptr;
    QLineEdit *after = nullptr;
};

} // namespace

TEST(KitQml, ButtonsRunTheirActionOnceByClickAndKey)
{
    // A process-wide setting, made before the scene is built.
    AccessibilitySettings::instance().setFullKeyboardAccessEnabled(true);
    QmlWindow w;
    ASSERT_NE(w.host->rootObject(), nullptr);
    QTest::mouseClick(w.host, Qt::LeftButton, {}, w.centreOf("bordered"));
    EXPECT_EQ(w.rootValue("borderedPresses").toInt(), 1);
    QTest::mouseClick(w.host, Qt::LeftButton, {}, w.centreOf("toolbar"));
    EXPECT_EQ(w.rootValue("toolbarPresses").toInt(), 1);

    // Tab into the bordered button: its ring shows; Return and Space press it.
    w.before->setFocus();
    w.tab();
    // Without focus on this button the keys below would go elsewhere, so the test stops here.
    ASSERT_TRUE(w.item("bordered")->property("isButtonFocused").toBool());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // One click, one Return and one Space make 3.
    EXPECT_EQ(w.rootValue("borderedPresses").toInt(), 3);
    EXPECT_EQ(w.item("focusRing")->property("visible").toBool(), true);

    // The banner's button is the banner's action.
    QQuickItem *bannerButton = w.item("banner")->findChild<QQuickItem *>("button");
    ASSERT_NE(bannerButton, nullptr);
    QTest::mouseClick(w.host, Qt::LeftButton, {},
                      bannerButton->mapToScene(QPointF(bannerButton->width() / 2, bannerButton->height() / 2)).toPoint());
    EXPECT_EQ(w.rootValue("bannerPresses").toInt(), 1);
    EXPECT_EQ(bannerButton->width(), 205);
}

TEST(KitQml, BannerLayoutAndPlainTexts)
{
    QmlWindow w;
    QQuickItem *banner = w.item("banner");
    QQuickItem *band = banner->findChild<QQuickItem *>("band");
    // 280 − 66 = 214, which fits a margin of 33 above and below, like the 33 at the left.
    EXPECT_EQ(band->height(), 280 - 66);
    EXPECT_EQ(band->x(), 33);
    QQuickItem *description = banner->findChild<QQuickItem *>("description");
    EXPECT_TRUE(description->isVisible());
    // No value hides the description, while an empty string counts as a value and leaves it
    // visible.
    banner->setProperty("descriptionString", QVariant());
    EXPECT_FALSE(description->isVisible());
    banner->setProperty("descriptionString", QString());
    EXPECT_TRUE(description->isVisible());
    EXPECT_EQ(banner->findChild<QQuickItem *>("header")->property("textFormat").toInt(), 0); // PlainText
}

TEST(KitQml, TabsNormaliseTheSelectionAndKeepEveryContentBuilt)
{
    QmlWindow w;
    QQuickItem *tabs = w.item("tabs");
    // An unknown id: the first tab is shown and the binding rewritten, with no pick reported.
    EXPECT_EQ(tabs->property("selectedTabID").toString(), "titles");
    EXPECT_TRUE(w.rootValue("picked").toList().isEmpty());
    EXPECT_EQ(findItem(tabs, "content_titles")->isVisible(), true);
    // The others exist, hidden.
    QQuickItem *hidden = findItem(tabs, "content_catalog");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->isVisible());

    // This is the clickable tab of the id "content"; its page is the separate item
    // "content_content".
    QQuickItem *content = findItem(tabs, "tab_content");
    const QPoint at = content->mapToScene(QPointF(content->width() / 2, content->height() / 2)).toPoint();
    QTest::mouseClick(w.host, Qt::LeftButton, {}, at);
    EXPECT_EQ(tabs->property("selectedTabID").toString(), "content");
    QTest::mouseClick(w.host, Qt::LeftButton, {}, at);
    // The second click hits the tab already selected and is reported as well, hence two equal
    // entries.
    EXPECT_EQ(w.rootValue("picked").toStringList(), (QStringList{"content", "content"}));
    EXPECT_TRUE(findItem(tabs, "content_content")->isVisible());

    // Tabs changing so that the bound id disappears: the first is shown, the binding keeps its id.
    tabs->setProperty("tabs", QVariantList{QVariantMap{{"id", "a"}, {"title", "A"}, {"tagText", ""}}});
    // The shown tab and the bound id part ways here: the first falls back to "a", the second stays
    // as it was.
    EXPECT_EQ(tabs->property("effectiveSelectedTabID").toString(), "a");
    EXPECT_EQ(tabs->property("selectedTabID").toString(), "content");

    const QImage picture = w.host->grabFramebuffer();
    EXPECT_TRUE(picture.save(testsupport::artifactPath("pagemoor-kit-qml.png")));
}
