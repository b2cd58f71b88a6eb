#include "support/QtPrinters.h"
#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include "app/margin/CitationSheetViewController.h"
#include "app/margin/CitationViewModel2.h"
#include "app/shell/notifications/Notifications.h"
#include "app/shell/sheets/WindowSheets.h"
#include "app/style/AppearanceService.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <gtest/gtest.h>

using namespace pagemoor;
using tessellor::CitationFormat;

namespace {

tessellor::CitationSource mobyDick()
{
    tessellor::CitationSource source;
    source.title = QStringLiteral("Moby-Dick; or, The Whale");
    source.authors = { QStringLiteral("Herman Melville") };
    source.publisher = QStringLiteral("Harper & Brothers");
    source.date = QStringLiteral("1851");
    return source;
}

// The text the web view shows, as a person reads it.
QString shownText(QWebEngineView *view)
{
    QString text;
    bool done = false;
    view->page()->runJavaScript(QStringLiteral("document.body ? document.body.innerText : ''"),
                                QWebEngineScript::ApplicationWorld, [&](const QVariant &value) {
        text = value.toString();
        done = true;
    });
    EXPECT_TRUE(testsupport::waitFor([&] { return done; }, 20000));
    return text;
}

// The colour of the page's ground, away from its text.
QColor groundOf(QWebEngineView *view)
{
    return view->grab().toImage().pixelColor(view->width() - 4, 4);
}

// Whether the page's text is drawn: a pixel far from its ground.
bool textDrawn(QWebEngineView *view)
{
    const QImage image = view->grab().toImage();
    const int ground = groundOf(view).lightness();
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (qAbs(image.pixelColor(x, y).lightness() - ground) > 80)
                return true;
    return false;
}

class CitationSheet : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Notifications::setPoster({});
        AppearanceService::instance().setChosenAppearance(Appearance::system);
    }
};

// The sheet shows each style of a book when its tab is clicked, as a page:
// the citation, the style's pattern with what each field asks for, and the
// note to check it; Copy puts the one shown on the clipboard as rich and
// plain text and says so in a notification.
TEST_F(CitationSheet, ShowsEveryStyleAsItsPageAndCopiesTheSelectedOne)
{
    QList<NotificationContent> posted;
    Notifications::setPoster([&](const NotificationContent &content) { posted.append(content); });
    CitationSheetViewController sheet(mobyDick(), tessellor::BookCitation::formats(true));
    QWidget *view = sheet.view();
    view->resize(600, 420);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    ASSERT_EQ(sheet.styleTabs()->count(), 5);
    QSignalSpy pages(&sheet, &CitationSheetViewController::pageShown);
    const QStringList names = { "MLA", "APA", "Harvard", "Vancouver", "ABNT" };
    const QStringList patterns = { "Title of Book", "Year of publication", "Publisher", "Publication location",
                                   "Título do livro digital" };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(names[i].toStdString());
        EXPECT_EQ(sheet.styleTabs()->tabText(i), names[i]);
        const auto shown = pages.size();
        QTest::mouseClick(sheet.styleTabs(), Qt::LeftButton, {}, sheet.styleTabs()->tabRect(i).center());
        ASSERT_TRUE(testsupport::waitFor([&] { return pages.size() > shown && sheet.citationView()->isVisible(); },
                                         60000));
        const QString text = shownText(sheet.citationView());
        EXPECT_TRUE(text.contains(QStringLiteral("Moby-Dick"))) << text.toStdString();
        EXPECT_TRUE(text.contains(patterns[i])) << text.toStdString();
        EXPECT_TRUE(text.trimmed().endsWith(QStringLiteral("Check for accuracy before use"))) << text.toStdString();
        EXPECT_TRUE(sheet.shownPage().contains(QStringLiteral("<title>%1 Citation</title>").arg(names[i])));
        // The page is as high as its text: nothing of it is cut.
        EXPECT_EQ(sheet.citationView()->height(), pages.last().at(1).toInt());
        EXPECT_TRUE(sheet.copyButton()->isEnabled());
        view->grab().save(testsupport::artifactPath(names[i] + QStringLiteral(".png")));
    }
    // The page is read, not worked: neither its loads nor a click on it take
    // the keyboard from the sheet's buttons.
    view->activateWindow();
    ASSERT_TRUE(testsupport::waitFor([&] { return view->isActiveWindow(); }, 5000));
    sheet.copyButton()->setFocus();
    ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::focusWidget() == sheet.copyButton(); }, 5000));
    QWidget *page = sheet.citationView()->focusProxy() ? sheet.citationView()->focusProxy() : sheet.citationView();
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(40, 12));
    testsupport::wait(50); // a fixed time, as it proves something does not happen
    EXPECT_EQ(QApplication::focusWidget(), sheet.copyButton());
    // APA, copied.
    QTest::mouseClick(sheet.styleTabs(), Qt::LeftButton, {}, sheet.styleTabs()->tabRect(1).center());
    ASSERT_TRUE(testsupport::waitFor([&] { return sheet.shownCitation().has_value(); }, 60000));
    QSignalSpy copied(&sheet, &CitationSheetViewController::citationCopied);
    QTest::mouseClick(sheet.copyButton(), Qt::LeftButton);
    ASSERT_EQ(copied.count(), 1);
    const QString apa = QStringLiteral("Melville, H. (1851). Moby-Dick; or, The Whale. Harper & Brothers.");
    const QMimeData *data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), apa);
    EXPECT_TRUE(data->html().contains(QStringLiteral("<em>Moby-Dick; or, The Whale</em>")));
    EXPECT_TRUE(data->html().contains(QStringLiteral("text-indent: -36px")));
    // Only the citation goes: not the pattern, not the note.
    EXPECT_FALSE(data->html().contains(QStringLiteral("Title of Book")));
    EXPECT_FALSE(data->html().contains(QStringLiteral("Check for accuracy")));
    ASSERT_TRUE(testsupport::waitFor([&] { return posted.size() == 1; }, 5000));
    EXPECT_EQ(posted.first().title, QStringLiteral("Copy Citation"));
    EXPECT_EQ(posted.first().body, QStringLiteral("Copied citation \u201c%1\u201d to clipboard").arg(apa));
}

// The page takes the application's appearance, light or dark, and follows
// a change of it while the sheet is up.
TEST_F(CitationSheet, ThePageIsLightOrDarkWithTheApplication)
{
    AppearanceService::instance().setChosenAppearance(Appearance::light);
    CitationSheetViewController sheet(mobyDick(), tessellor::BookCitation::formats(false));
    QWidget *view = sheet.view();
    view->resize(600, 420);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    QSignalSpy pages(&sheet, &CitationSheetViewController::pageShown);
    ASSERT_TRUE(testsupport::waitFor([&] { return !pages.isEmpty(); }, 60000));
    const auto near = [](const QColor &a, const QColor &b) {
        return qAbs(a.red() - b.red()) < 6 && qAbs(a.green() - b.green()) < 6 && qAbs(a.blue() - b.blue()) < 6;
    };
    ASSERT_TRUE(testsupport::waitFor([&] { return near(groundOf(sheet.citationView()), QColor("#F6F6F6")); }, 10000))
        << groundOf(sheet.citationView()).name().toStdString();
    view->grab().save(testsupport::artifactPath(QStringLiteral("light.png")));
    EXPECT_FALSE(sheet.displayedPage().contains(QStringLiteral("var(--link)")));

    AppearanceService::instance().setChosenAppearance(Appearance::dark);
    ASSERT_TRUE(testsupport::waitFor([&] { return pages.size() >= 2; }, 60000));
    ASSERT_TRUE(testsupport::waitFor([&] { return near(groundOf(sheet.citationView()), QColor("#222222")); }, 10000))
        << groundOf(sheet.citationView()).name().toStdString();
    view->grab().save(testsupport::artifactPath(QStringLiteral("dark.png")));
    // The page kept for copying still says both, by the colour-scheme query.
    EXPECT_TRUE(sheet.shownPage().contains(QStringLiteral("@media (prefers-color-scheme: dark) {")));
    EXPECT_TRUE(sheet.shownPage().contains(QStringLiteral("var(--link)")));
}

// Opened as a sheet on a window, the sheet holds its whole page, however
// tall the page measures, with its buttons below it, in both appearances.
TEST_F(CitationSheet, AsASheetItHoldsItsWholePageWithItsButtonsBelow)
{
    QWidget window;
    window.resize(900, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    showCitationSheet(&window, mobyDick(), false, nullptr);
    QWidget *sheet = nullptr;
    ASSERT_TRUE(testsupport::waitFor([&] { return (sheet = WindowSheets::attachedSheet(&window)) != nullptr; }, 5000));
    auto *controller = sheet->findChild<CitationSheetViewController *>();
    ASSERT_NE(controller, nullptr);
    QSignalSpy pages(controller, &CitationSheetViewController::pageShown);
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const bool dark = appearance == Appearance::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        const auto shown = pages.size();
        AppearanceService::instance().setChosenAppearance(appearance);
        ASSERT_TRUE(testsupport::waitFor([&] { return pages.size() > shown; }, 60000));
        QWebEngineView *page = controller->citationView();
        const QRect pageRect(page->mapTo(sheet, QPoint()), page->size());
        EXPECT_EQ(page->height(), pages.last().at(1).toInt());
        EXPECT_TRUE(page->isVisible());
        EXPECT_TRUE(sheet->rect().contains(pageRect)) << "the sheet is " << sheet->width() << "×" << sheet->height()
                                                      << ", its page " << pageRect.width() << "×" << pageRect.height();
        for (QPushButton *button : { controller->closeButton(), controller->copyButton() }) {
            const QRect buttonRect(button->mapTo(sheet, QPoint()), button->size());
            EXPECT_TRUE(sheet->rect().contains(buttonRect)) << button->text().toStdString();
            EXPECT_GE(buttonRect.top(), pageRect.bottom()) << button->text().toStdString();
        }
        EXPECT_TRUE(testsupport::waitFor([&] { return textDrawn(page); }, 10000));
        sheet->grab().save(testsupport::artifactPath(dark ? QStringLiteral("sheet-dark.png")
                                                          : QStringLiteral("sheet-light.png")));
    }
    WindowSheets::endSheet(sheet, 0);
}

TEST(CitationPage, IsTheCitationThePatternAndTheNoteInBothAppearances)
{
    tessellor::Citation citation { CitationFormat::mla, QStringLiteral("Melville, Herman. <em>Moby-Dick</em>."),
                                   QStringLiteral("Melville, Herman. Moby-Dick.") };
    const CitationViewModel2 model(citation, { CitationFormat::mla, QStringLiteral("Last name, First name."), {} });
    EXPECT_EQ(model.title, QStringLiteral("MLA Citation"));
    EXPECT_EQ(model.rawString, citation.text);
    EXPECT_TRUE(model.html.contains(QStringLiteral("<p class=\"qnt-citation\">Melville, Herman. <em>Moby-Dick</em>.</p>")));
    EXPECT_TRUE(model.html.contains(QStringLiteral("<p class=\"qnt-citation-description\">Last name, First name.</p>")));
    EXPECT_TRUE(model.html.endsWith(QStringLiteral("<p class=\"note\"><em>Check for accuracy before use</em></p>\n</body>\n</html>")));
    // Without a pattern the note ends the page all the same.
    const CitationViewModel2 bare(citation, { CitationFormat::mla, QString(), {} });
    EXPECT_FALSE(bare.html.contains(QStringLiteral("qnt-citation-description\">")));
    EXPECT_TRUE(bare.html.contains(QStringLiteral("Check for accuracy before use")));
    // Copy takes the first citation paragraph alone.
    const auto copied = CitationSheetViewController::copiedHtml(model.html);
    ASSERT_TRUE(copied);
    EXPECT_TRUE(copied->contains(QStringLiteral("Moby-Dick")));
    EXPECT_FALSE(copied->contains(QStringLiteral("Last name")));
    EXPECT_FALSE(CitationSheetViewController::copiedHtml(QStringLiteral("<p>no citation</p>")));
    // ABNT's fields are described in Portuguese, the others' in English.
    using F = tessellor::CitationField;
    EXPECT_EQ(CitationViewModel2::fieldDescriptions(CitationFormat::abnt).value(F::year), QStringLiteral("ano de publicação"));
    EXPECT_EQ(CitationViewModel2::fieldDescriptions(CitationFormat::apa).value(F::url), QStringLiteral("eBook URL"));
    EXPECT_FALSE(CitationViewModel2::fieldDescriptions(CitationFormat::mla).contains(F::website));
}

} // namespace
