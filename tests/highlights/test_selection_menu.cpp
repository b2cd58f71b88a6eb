// The selection menu: which of one click's requests it shows, its words
// test, where it hangs, the web search's address, the rows it offers for a
// selection and for a highlight, and the note editor it opens.
#include "HighlightsTesting.h"

#include "app/highlights/ContextMenuCoordinator.h"
#include "app/highlights/ContextMenuViewController.h"
#include "app/highlights/DefinitionViewController.h"
#include "app/highlights/HighlightItem.h"
#include "app/highlights/HighlightNoteEditor.h"
#include "app/style/AppearanceService.h"

#include "tessellor/annotations/BookAnnotations.h"
#include "tessellor/annotations/QNBookTextRange.h"
#include "tessellor/annotations/QNHighlightCollection.h"
#include "tessellor/books/QNBookLocation.h"
#include "support/Waits.h"

#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrlQuery>

using namespace highlightstest;

namespace {

const auto *const environment = ::testing::AddGlobalTestEnvironment(new HighlightsEnvironment);

tessellor::QNBookTextRange rangeOf(const QString &text)
{
    const auto from = tessellor::QNBookLocation::fromText(QStringLiteral("epubcfi(/6/4[ch1]!/4/2/1:0)"));
    const auto to = tessellor::QNBookLocation::fromText(QStringLiteral("epubcfi(/6/4[ch1]!/4/2/1:%1)").arg(text.size()));
    return *tessellor::QNBookTextRange::between(*from, *to, text);
}

QPushButton *row(ContextMenuViewController &menu, const char *name)
{
    return menu.view()->findChild<QPushButton *>(QString::fromLatin1(name));
}

} // namespace

TEST(SelectionMenu, TextsWithAWordOpenTheMenu)
{
    struct Case
    {
        QString text;
        bool opens;
    };
    const Case cases[] = {
        { QStringLiteral("harbour"), true },
        { QStringLiteral(" harbour "), true },
        { QStringLiteral("two words"), true },
        { QString(), false },
        { QStringLiteral("   \t "), false },
        { QStringLiteral("\n"), false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ContextMenuCoordinator::hasWord(c.text), c.opens) << c.text.toStdString();
}

TEST(SelectionMenu, HangsBelowItsTextUnlessTheScreenEndsFirst)
{
    const QRectF screen(0, 0, 1600, 1200);
    EXPECT_EQ(ContextMenuCoordinator::menuOrigin(QRectF(100, 300, 200, 20), 250, screen), QPointF(100, 324));
    // Near the bottom the menu stands above the text.
    EXPECT_EQ(ContextMenuCoordinator::menuOrigin(QRectF(100, 1100, 200, 20), 250, screen), QPointF(100, 846));
}

TEST(SelectionMenu, TheWebSearchKeepsTheTextOneValue)
{
    struct Case
    {
        QString text;
        QString encoded;
    };
    const Case cases[] = {
        { QStringLiteral("harbour"), QStringLiteral("search=harbour") },
        { QStringLiteral("salt&pepper=1"), QStringLiteral("search=salt%26pepper%3D1") },
        { QStringLiteral("caf\u00e9 #2"), QStringLiteral("search=caf%C3%A9%20%232") },
        { QStringLiteral("a+b/c?d"), QStringLiteral("search=a%2Bb%2Fc%3Fd") },
    };
    for (const Case &c : cases) {
        const QUrl url = ContextMenuViewController::webSearchUrl(c.text);
        EXPECT_EQ(url.scheme(), QStringLiteral("https"));
        EXPECT_EQ(url.query(QUrl::FullyEncoded), c.encoded) << c.text.toStdString();
        // Read back, the value is the text itself.
        EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded), c.text);
    }
}

TEST(SelectionMenu, OfOneClicksRequestsASelectionWinsAndADelayedOneWaitsHalfASecond)
{
    ContextMenuCoordinator coordinator(nullptr, nullptr, nullptr);
    // Nothing queued: nothing happens.
    coordinator.takeAction();
    EXPECT_FALSE(coordinator.hasDelayedShow());
    // A highlight click and a delayed selection of the same click: the selection is chosen.
    HighlighterWorld world({ QStringLiteral("Mellow Yellow") }, { Color::yellow });
    const auto annotations = world.user->book(QStringLiteral("book-1"));
    const auto token = annotations->createHighlight(rangeOf(QStringLiteral("The orchard")),
                                                    annotations->user()->activeHighlighter());
    const auto item = std::make_shared<HighlightItem>(token, nullptr, annotations->highlights());
    coordinator.pendingShowContextMenu.append({ tessellor::QNPopupMenuLocation(), item, std::nullopt, false });
    coordinator.pendingShowContextMenu.append(
        { tessellor::QNPopupMenuLocation(), nullptr, rangeOf(QStringLiteral("orchard")), true });
    coordinator.takeAction();
    EXPECT_TRUE(coordinator.pendingShowContextMenu.isEmpty());
    EXPECT_TRUE(coordinator.hasDelayedShow());
    // Dismissing within the half second cancels it.
    coordinator.dismissMenu();
    EXPECT_FALSE(coordinator.hasDelayedShow());
}

TEST(SelectionMenu, OffersCopyForAnyTextAndDefineAndSearchForOneWord)
{
    struct Case
    {
        const char *name;
        std::optional<QString> text;
        bool copy;
        bool search;
    };
    const Case cases[] = {
        { "one word", QStringLiteral("harbour"), true, true },
        { "a sentence", QStringLiteral("The boats came in."), true, false },
        { "no text", std::nullopt, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ContextMenuViewController menu;
        menu.lookUp = [](const QString &, QPoint, QWidget *) {};
        menu.configure(nullptr, tessellor::QNPopupMenuLocation(), std::nullopt, c.text, nullptr, {});
        menu.view()->show();
        EXPECT_EQ(row(menu, "selectionMenuCopy")->isVisible(), c.copy);
        EXPECT_EQ(row(menu, "selectionMenuDefine")->isVisible(), c.search);
        EXPECT_EQ(row(menu, "selectionMenuSearch")->isVisible(), c.search);
        // Without a book view nothing can be highlighted here; read aloud is
        // offered, but cannot start without its bar.
        EXPECT_FALSE(row(menu, "selectionMenuNote")->isVisible());
        EXPECT_TRUE(row(menu, "selectionMenuReadAloud")->isVisible());
        EXPECT_FALSE(row(menu, "selectionMenuReadAloud")->isEnabled());
    }
    // Without a dictionary there is no Define row.
    ContextMenuViewController menu;
    menu.configure(nullptr, tessellor::QNPopupMenuLocation(), std::nullopt, QStringLiteral("harbour"), nullptr, {});
    menu.view()->show();
    EXPECT_FALSE(row(menu, "selectionMenuDefine")->isVisible());
    EXPECT_TRUE(row(menu, "selectionMenuSearch")->isVisible());
}

TEST(SelectionMenu, TheNoteEditorStoresTheNoteAsPlainText)
{
    HighlighterWorld world({ QStringLiteral("Mellow Yellow") }, { Color::yellow });
    const auto annotations = world.user->book(QStringLiteral("book-1"));
    const auto token = annotations->createHighlight(rangeOf(QStringLiteral("The <b>orchard</b>")),
                                                    annotations->user()->activeHighlighter());
    const auto item = std::make_shared<HighlightItem>(token, nullptr, annotations->highlights());
    EXPECT_FALSE(item->hasNote());
    QWidget window;
    window.resize(600, 400);
    window.show();
    QPointer<HighlightNoteEditor> editor = HighlightNoteEditor::open(item, &window);
    ASSERT_TRUE(editor);
    // The quoted highlight is shown as it stands.
    auto *quote = editor->findChild<QLabel *>(QStringLiteral("highlightNoteQuote"));
    ASSERT_TRUE(quote);
    EXPECT_EQ(quote->textFormat(), Qt::PlainText);
    EXPECT_EQ(quote->text(), QStringLiteral("The <b>orchard</b>"));
    QTest::keyClicks(editor->editor(), QStringLiteral("Pick before the frost"));
    QTest::keyClick(editor->editor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(testsupport::waitFor([&] { return editor.isNull(); }, 5000));
    EXPECT_EQ(annotations->highlights()->getNoteText(token), QStringLiteral("Pick before the frost"));
    EXPECT_TRUE(item->hasNote());

    // Escape leaves the note as it was.
    editor = HighlightNoteEditor::open(item, &window);
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor->editor(), QStringLiteral(" and after"));
    QTest::keyClick(editor->editor(), Qt::Key_Escape);
    EXPECT_TRUE(testsupport::waitFor([&] { return editor.isNull(); }, 5000));
    EXPECT_EQ(annotations->highlights()->getNoteText(token), QStringLiteral("Pick before the frost"));
}

// The definition popup stands out from the page it opens over as the
// selection menu does, in either appearance: a line round its ground, on
// each of its four sides.
TEST(DefinitionPopup, IsFramedInBothAppearances)
{
    auto &appearance = AppearanceService::instance();
    const Appearance before = appearance.chosenAppearance();
    for (const auto &[chosen, name] : { std::pair { Appearance::light, "light" }, std::pair { Appearance::dark, "dark" } }) {
        appearance.setChosenAppearance(chosen);
        DefinitionViewController definition;
        DictionaryAnswer answer;
        answer.outcome = DictionaryAnswer::Outcome::defined;
        answer.definitions.append({ QStringLiteral("wn"), QStringLiteral("harbour\n  a sheltered port") });
        definition.show(QStringLiteral("harbour"), answer, QPoint(80, 80));
        QWidget *window = definition.view()->window();
        ASSERT_TRUE(window && QTest::qWaitForWindowExposed(window)) << name;
        const QImage shot = definition.view()->grab().toImage();
        shot.save(artifact(QStringLiteral("definition-popup-") + QLatin1String(name)));
        const int w = shot.width();
        const int h = shot.height();
        ASSERT_GT(w, 20);
        ASSERT_GT(h, 20);
        // The ground just inside the frame, at the top left (the margin).
        const QColor ground = shot.pixelColor(4, 4);
        const auto apart = [&](QPoint p) {
            const QColor c = shot.pixelColor(p);
            return std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green())
                + std::abs(c.blue() - ground.blue());
        };
        for (const QPoint side : { QPoint(w / 2, 0), QPoint(w / 2, h - 1), QPoint(0, h / 2), QPoint(w - 1, h / 2) })
            EXPECT_GT(apart(side), 60) << name << " at " << side.x() << "," << side.y();
        // The definition's own text lies on that ground too, not on a field
        // of another colour: below its two lines the text area is empty.
        auto *text = definition.view()->findChild<QPlainTextEdit *>(QStringLiteral("definitionText"));
        ASSERT_TRUE(text && text->isVisible()) << name;
        const QRect area(text->mapTo(definition.view(), QPoint(0, 0)), text->size());
        EXPECT_LT(apart(QPoint(area.center().x(), area.bottom() - 8)), 20) << name << ": the text area's ground";
        // And the word stands out from it.
        auto *word = definition.view()->findChild<QLabel *>(QStringLiteral("definitionWord"));
        ASSERT_TRUE(word) << name;
        const QRect wordArea(word->mapTo(definition.view(), QPoint(0, 0)), word->size());
        int darkest = 0;
        for (int x = wordArea.left(); x <= wordArea.right(); ++x)
            darkest = std::max(darkest, apart(QPoint(x, wordArea.center().y())));
        EXPECT_GT(darkest, 300) << name << ": the word on its ground";
        definition.close();
    }
    appearance.setChosenAppearance(before);
}
