// Sheet presentation: each presenter's response codes turned into exactly one
// callback, the guards and 0.1 s retries, Escape and the close circle with
// real keys and clicks, the title bar's hover cross and appearance, and the
// diagnostics of a titled sheet.
#include "SheetTesting.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/text/BasicTextField.h"
#include "app/shell/sheets/ApplicationModal.h"
#include "app/shell/sheets/SheetEnding.h"
#include "app/shell/sheets/SheetTitlebarViewController.h"
#include "app/shell/sheets/WindowSheets.h"
#include "app/style/AppearanceService.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/ViewController.h"
#include "support/Waits.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// A sheet's content: a host for the title bar, a text and an OK button that
// ends the sheet with the confirming code.
class Content : public ViewController
{
public:
    // The size is only stored here and applied at the end of loadView(), so a test can hand in an
    // unusable one, such as 0 by 120, to see how a presenter deals with it.
    explicit Content(QSize size = QSize(360, 180), QObject *parent = nullptr)
        : ViewController(parent), m_size(size)
    {
    }

    // Both pointers stay null until loadView() has run, so a test asks for view() before it uses
    // them. The widgets are children of the view and go with it.
    BasicView *titlebarHost = nullptr;
    BasicButton *okButton = nullptr;

protected:
    // The tests reach the title bar's place with findChild<BasicView *>() on this view, which
    // prefers direct children in the order they were made. The host therefore has to stay the
    // first BasicView created under the view.
    QWidget *loadView() override
    {
        auto *view = new BasicView;
        view->setBackgroundColor(QColor(QStringLiteral("#fafafa")));
        view->setCornerRadius(6);
        titlebarHost = new BasicView(view);
        okButton = new BasicButton(QStringLiteral("OK"), view);
        okButton->setObjectName(QStringLiteral("contentOk"));
        auto *layout = new QVBoxLayout(view);
        layout->setContentsMargins(0, 0, 0, 12);
        layout->addWidget(titlebarHost);
        layout->addWidget(new QLabel(QStringLiteral("Go to page"), view), 1, Qt::AlignCenter);
        layout->addWidget(okButton, 0, Qt::AlignCenter);
        // The window is looked up when the button is pressed, not when the view is built. The same
        // content can move from one sheet to another, and the press then ends whichever sheet
        // holds it at that moment.
        auto sub = okButton->pressed.sink([view](const base::Unit &) {
            WindowSheets::endSheet(view->window(), ModalResponse::confirm);
        });
        m_subscriptions.push_back(std::move(sub));
        view->resize(m_size);
        return view;
    }

private:
    QSize m_size;
    std::vector<base::Cancellable> m_subscriptions;
};

// A content controller left to its presentation.
Content *handedOver(Content *content)
{
    // The mark passes ownership to the presentation, which deletes the controller even when no
    // sheet could be shown. It is meant for contents made with new; a Content on the stack must
    // not go through here, or it would be destroyed twice.
    content->setProperty(SheetTitlebarViewController::ownedByPresentation, true);
    return content;
}

// Which callbacks ran, in order.
struct Calls
{
    QStringList names;
    // The callback holds a pointer to this object, so a Calls has to outlive every sheet that was
    // given one of its callbacks. The tests declare it before the title bar for that reason:
    // locals are destroyed in reverse order.
    SheetTitlebarViewController::Callback record(const QString &name)
    {
        return [this, name] { names << name; };
    }
};

// Waits until `done` holds; a sheet's end and its callbacks may come a turn later.
[[nodiscard]] bool settled(const std::function<bool()> &done)
{
    // Gives up after 5 s and returns false. The result is marked nodiscard so that a wait that ran
    // out cannot pass unnoticed.
    return testsupport::waitFor(done, 5000);
}

enum class Presenter { titled, untitled, appModal };

// Each round shows a sheet, ends it with the code of its row and compares the whole list of
// recorded names, so a wrong callback and an additional one both fail. The window is shared
// between the rounds, which is why each sheet round finishes by checking that nothing is attached
// any more.
TEST(SheetPresentation, EachResponseCodeSelectsExactlyOneCallback)
{
    auto window = documentWindow();
    struct Case
    {
        Presenter presenter;
        int code;
        QString expected;
    };
    // The presenters differ at abort: a titled sheet has a close callback and gets "close", while
    // the other two have none and report "cancel". Codes without a meaning of their own, here 1
    // and 1000, count as "confirm".
    const QList<Case> cases = {
        { Presenter::titled, ModalResponse::abort, "close" },
        { Presenter::titled, ModalResponse::cancel, "cancel" },
        { Presenter::titled, ModalResponse::third, "third" },
        { Presenter::titled, 1, "confirm" },
        { Presenter::titled, ModalResponse::confirm, "confirm" },
        { Presenter::untitled, ModalResponse::abort, "cancel" },
        { Presenter::untitled, ModalResponse::cancel, "cancel" },
        { Presenter::untitled, ModalResponse::third, "third" },
        { Presenter::untitled, 1000, "confirm" },
        { Presenter::appModal, ModalResponse::abort, "cancel" },
        { Presenter::appModal, ModalResponse::cancel, "cancel" },
        { Presenter::appModal, ModalResponse::third, "third" },
        { Presenter::appModal, 1, "confirm" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("presenter %1 code %2").arg(int(c.presenter)).arg(c.code).toStdString());
        Calls calls;
        auto *content = handedOver(new Content);
        SheetTitlebarViewController titlebar;
        switch (c.presenter) {
        case Presenter::titled:
            titlebar.embed(QStringLiteral("Go to Page"), content->view()->findChild<BasicView *>());
            titlebar.show(window.get(), content, calls.record("close"), calls.record("confirm"),
                          calls.record("cancel"), calls.record("third"));
            break;
        case Presenter::untitled:
            SheetTitlebarViewController::showWithoutTitlebar(
                window.get(), content, "Go to Page", "log", calls.record("confirm"),
                calls.record("cancel"), calls.record("third"));
            break;
        case Presenter::appModal:
            // This has to be arranged before the call below, because showAsAppModal() does not
            // return until the modal run has been stopped. The code captured here becomes the
            // answer of that run.
            whenModalRuns([code = c.code](QWidget *) { ApplicationModal::stopModal(code); });
            SheetTitlebarViewController::showAsAppModal(
                content, "Go to Page", "log", calls.record("confirm"), calls.record("cancel"),
                calls.record("third"));
            EXPECT_EQ(calls.names, QStringList { c.expected })
                << "answered before the call returns";
            // An application-modal presentation leaves no sheet on the window, so the part of the
            // loop that waits for one and ends it does not apply.
            continue;
        }
        QWidget *sheet = waitForSheet(window.get());
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(calls.names.isEmpty());
        WindowSheets::endSheet(sheet, c.code);
        // The callback and the title bar's presenting state may settle in different turns, so the
        // wait covers both. In the untitled rounds the title bar was never shown and its half of
        // the condition holds from the start.
        ASSERT_TRUE(settled([&] { return !calls.names.isEmpty() && !titlebar.isPresenting(); }));
        EXPECT_EQ(calls.names, QStringList { c.expected });
        EXPECT_EQ(WindowSheets::attachedSheet(window.get()), nullptr);
        EXPECT_FALSE(titlebar.isPresenting());
    }
}

TEST(SheetPresentation, TitledSheetGuardsRetriesAndDefaultSize)
{
    auto first = documentWindow(QStringLiteral("First"));
    auto second = documentWindow(QStringLiteral("Second"), QRect(850, 100, 600, 450));
    LogLines log;
    Calls calls;
    // This content belongs to the test: it is not marked as handed over, and the last expectation
    // checks that its view comes back without a parent. It is declared before the title bar that
    // shows it, so it is destroyed after it.
    Content content;
    SheetTitlebarViewController titlebar;
    titlebar.embed(QStringLiteral("Go to Page"), content.view()->findChild<BasicView *>());
    titlebar.show(first.get(), &content, calls.record("close"), {}, calls.record("cancel"));
    QWidget *sheet = waitForSheet(first.get());
    ASSERT_NE(sheet, nullptr);

    // A second call while the sheet is up is ignored.
    titlebar.show(second.get(), &content, calls.record("close again"));
    EXPECT_TRUE(log.has(
        "⚠️ SheetTitlebarViewController.show: Already presenting, ignoring duplicate call"));
    // The ignored call must not have touched the other window. Its "close again" callback must not
    // be kept either, which the exact comparison of the names further down confirms.
    EXPECT_EQ(WindowSheets::attachedSheet(second.get()), nullptr);

    // Another title bar with the same content: the sheet it is in ends from
    // outside first, the new one comes 0.1 s later.
    SheetTitlebarViewController other;
    // Started before show(), so the measured time includes the whole delay of the retry.
    QElapsedTimer clock;
    clock.start();
    other.show(second.get(), &content, calls.record("other close"));
    EXPECT_TRUE(log.has(
        "⚠️ SheetTitlebarViewController.show: View controller already has a window. Closing "
        "existing sheet first."));
    // Ending the old sheet from outside reaches the first title bar's close callback within the
    // call to show(); there is no waiting in between.
    EXPECT_EQ(calls.names, QStringList { "close" });
    EXPECT_EQ(WindowSheets::attachedSheet(second.get()), nullptr) << "not before the retry";
    ASSERT_NE(waitForSheet(second.get()), nullptr);
    // The bound lies a little under the nominal 0.1 s to leave room for timer inaccuracy, yet well
    // above what an immediate presentation would take.
    EXPECT_GE(clock.elapsed(), 90);
    EXPECT_TRUE(other.isPresenting());
    EXPECT_EQ(other.presentedWindow(), WindowSheets::attachedSheet(second.get()));
    EXPECT_EQ(content.view()->window(), other.presentedWindow()) << "the content moved along";

    // A parent that already has a sheet: that one ends from outside first.
    Calls untitledCalls;
    // The first window is free again, as its sheet was ended when the content moved to the second
    // one. A width of 0 makes the size invalid, and the default replaces both sides: 0 by 120
    // becomes 400 by 200, not 400 by 120.
    auto *plain = handedOver(new Content(QSize(0, 120)));
    SheetTitlebarViewController::showWithoutTitlebar(first.get(), plain, "Plain", "log", {},
                                                     untitledCalls.record("cancel"));
    QWidget *plainSheet = waitForSheet(first.get());
    ASSERT_NE(plainSheet, nullptr);
    EXPECT_TRUE(
        log.has("⚠️ Dialog view has invalid size: QRect(0,0 0x120). Setting default size."));
    EXPECT_EQ(plainSheet->size(), QSize(400, 200));
    Content third;
    SheetTitlebarViewController thirdBar;
    // This title bar was never embedded in its content; presenting works without that step.
    thirdBar.show(first.get(), &third, calls.record("third close"));
    // An untitled sheet that is ended from outside has no close callback to run, so its owner
    // hears "cancel", again before show() returns.
    EXPECT_EQ(untitledCalls.names, QStringList { "cancel" });
    EXPECT_TRUE(
        log.has("⚠️ SheetTitlebarViewController.show: Parent window already has a sheet. "
                "Ending existing "
                "sheet first."));
    // The old and the new sheet belong to the same window, so the wait asks the new title bar for
    // its own state and cannot be satisfied by the sheet that is going away.
    ASSERT_TRUE(settled([&] { return thirdBar.isPresenting(); }));
    EXPECT_EQ(WindowSheets::attachedSheet(first.get()), thirdBar.presentedWindow());
    EXPECT_EQ(content.view()->window(), other.presentedWindow());

    // Quitting ends every attached sheet from outside.
    EXPECT_EQ(endAllSheets(ModalResponse::abort), 2);
    // Two sheets were up, the moved content on the second window and the third content on the
    // first. The order in which they end is left open, hence contains() and not a comparison of
    // the list.
    EXPECT_TRUE(calls.names.contains("other close"));
    EXPECT_TRUE(calls.names.contains("third close"));
    EXPECT_TRUE(settled([&] { return !other.isPresenting() && !thirdBar.isPresenting(); }));
    EXPECT_FALSE(other.isPresenting());
    EXPECT_FALSE(thirdBar.isPresenting());
    // A view still parented to the sheet's window would be deleted along with it, although the
    // Content on the stack goes on holding it.
    EXPECT_FALSE(content.view()->parentWidget()) << "the owner's content is handed back";
}

TEST(SheetPresentation, ParentChoiceAndNoWindow)
{
    LogLines log;
    // No window at all: nothing is shown and nothing runs.
    {
        Calls calls;
        // The QPointer turns null when the controller is deleted, which lets the test observe a
        // deletion that is done by the presentation. This part has to run before the test makes a
        // window, since otherwise there would be a parent to fall back on.
        QPointer<Content> content = handedOver(new Content);
        SheetTitlebarViewController::showWithoutTitlebar(
            nullptr, content, "T", "log", calls.record("ok"), calls.record("cancel"));
        EXPECT_TRUE(log.has(
            "⚠️ SheetTitlebarViewController.showWithoutTitlebar: No parent window available"));
        SheetTitlebarViewController titlebar;
        // In contrast to the content above, this one is not marked as handed over, so the failed
        // show() must leave it alone.
        Content kept;
        titlebar.show(nullptr, &kept, calls.record("close"));
        EXPECT_TRUE(log.has("⚠️ SheetTitlebarViewController.show: No parent window available"));
        EXPECT_TRUE(settled([&] { return content.isNull(); }))
            << "a content nobody owns is not kept";
        // Nothing runs later either: a fixed time, as no state tells that nothing will come.
        testsupport::wait(150);
        EXPECT_TRUE(calls.names.isEmpty());
    }
    // The key document window is preferred; without one, the first window.
    auto plain = std::make_unique<QWidget>();
    // A bare QWidget is not a document window. It is made before the document window, which makes
    // it the first window and so the fallback in the second half of the test.
    plain->setGeometry(50, 50, 300, 200);
    plain->show();
    auto document = documentWindow(QStringLiteral("Doc"), QRect(400, 100, 600, 400));
    // Activation is granted by the window system some time after show(), and the choice of the
    // parent depends on which window is active.
    ASSERT_TRUE(settled([&] { return document->isActiveWindow(); }));
    SheetTitlebarViewController::showWithoutTitlebar(nullptr, handedOver(new Content), "T", "log");
    EXPECT_NE(waitForSheet(document.get()), nullptr);
    endAllSheets(ModalResponse::abort);

    plain->activateWindow();
    ASSERT_TRUE(settled([&] { return plain->isActiveWindow(); }));
    SheetTitlebarViewController::showWithoutTitlebar(nullptr, handedOver(new Content), "T", "log");
    EXPECT_NE(waitForSheet(plain.get()), nullptr) << "no key document window: the first window";
    endAllSheets(ModalResponse::abort);
}

TEST(SheetPresentation, ContentInADocumentWindowIsTakenOutWithoutClosingIt)
{
    auto library = documentWindow(QStringLiteral("Library"));
    auto reader = documentWindow(QStringLiteral("Reader"), QRect(850, 100, 600, 450));
    Content content;
    // Reparenting makes the library window the view's window(), so the presenter finds content
    // that already has one. setParent() hides a widget, hence the show() that follows. Unlike a
    // sheet, this window must not be ended to free the content.
    content.view()->setParent(library.get());
    content.view()->show();
    SheetTitlebarViewController titlebar;
    titlebar.show(reader.get(), &content, [] {});
    EXPECT_TRUE(library->isVisible()) << "the document window stays";
    ASSERT_NE(waitForSheet(reader.get()), nullptr);
    EXPECT_EQ(content.view()->window(), titlebar.presentedWindow());
    EXPECT_TRUE(library->isVisible());
    endAllSheets(ModalResponse::abort);
}

TEST(SheetPresentation, EscapeAndTheCloseCircle)
{
    auto window = documentWindow();
    Calls calls;
    Content content;
    SheetTitlebarViewController titlebar;
    titlebar.embed(QStringLiteral("Print"), content.view()->findChild<BasicView *>());
    titlebar.show(window.get(), &content, calls.record("close"), calls.record("confirm"),
                  calls.record("cancel"));
    QWidget *sheet = waitForSheet(window.get());
    ASSERT_NE(sheet, nullptr);
    // QApplication::focusWidget() reports a widget only while one of the application's windows is
    // active, so the focus check has to wait for the sheet.
    ASSERT_TRUE(settled([&] { return sheet->isActiveWindow(); }));
    EXPECT_EQ(QApplication::focusWidget(), content.okButton)
        << "the keyboard starts on the first control";

    // The close circle calls the close callback only; the sheet stays.
    QTest::mouseClick(titlebar.closeButton(), Qt::LeftButton);
    ASSERT_TRUE(settled([&] { return !calls.names.isEmpty(); }));
    EXPECT_EQ(calls.names, QStringList { "close" });
    EXPECT_EQ(WindowSheets::attachedSheet(window.get()), sheet);

    // Escape asks the title bar, which ends the sheet from outside.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Escape has three effects that need not fall in the same turn: the sheet is detached, a
    // second name is recorded and the title bar stops presenting. Waiting for one of them alone
    // could check the others too early.
    ASSERT_TRUE(settled([&] {
        return WindowSheets::attachedSheet(window.get()) == nullptr && calls.names.size() == 2
            && !titlebar.isPresenting();
    }));
    // The first entry is from the click on the circle, the second from the sheet that Escape ended
    // with the close response.
    EXPECT_EQ(calls.names, (QStringList { "close", "close" }));
    EXPECT_FALSE(titlebar.isPresenting());

    // The content's own button ends the sheet with its code.
    titlebar.show(window.get(), &content, calls.record("close"), calls.record("confirm"),
                  calls.record("cancel"));
    // The same title bar and content may be shown again as soon as the earlier presentation is
    // over. Two names are recorded by now, so the press on OK brings the third.
    ASSERT_NE(waitForSheet(window.get()), nullptr);
    QTest::mouseClick(content.okButton, Qt::LeftButton);
    ASSERT_TRUE(settled([&] { return calls.names.size() == 3; }));
    EXPECT_EQ(calls.names.last(), "confirm");

    // An untitled sheet closes on Escape without asking; that counts as cancel.
    Calls plain;
    auto *other = handedOver(new Content);
    SheetTitlebarViewController::showWithoutTitlebar(
        window.get(), other, "Plain", "log", plain.record("confirm"), plain.record("cancel"));
    QWidget *untitled = waitForSheet(window.get());
    ASSERT_NE(untitled, nullptr);
    ASSERT_TRUE(settled([&] { return untitled->isActiveWindow(); }));
    QTest::keyClick(other->okButton, Qt::Key_Escape);
    ASSERT_TRUE(settled([&] { return !plain.names.isEmpty(); }));
    EXPECT_EQ(plain.names, QStringList { "cancel" });
}

// The strokes of the cross meet in the middle of the icon, so this one pixel tells a plain circle
// from one with the cross.
QRgb centre(const QIcon &icon)
{
    return icon.pixmap(20, 20).toImage().pixel(10, 10);
}

TEST(SheetPresentation, HoverCrossAndAppearance)
{
    AppearanceService::instance().applyToApplication();
    AppearanceService::instance().setChosenAppearance(Appearance::light);
    auto window = documentWindow();
    Content content;
    SheetTitlebarViewController titlebar;
    titlebar.embed(QStringLiteral("Citation"), content.view()->findChild<BasicView *>());
    titlebar.show(window.get(), &content, [] {});
    QWidget *sheet = waitForSheet(window.get());
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(settled([&] { return sheet->isActiveWindow(); }));
    // The colour at rest is taken before the pointer is moved. Later steps compare with this value
    // to see the cross appear and go again.
    const QRgb plain = centre(titlebar.closeButton()->icon());
    EXPECT_EQ(QColor(plain), QColor("#fe5f58"));

    // Anywhere over the bar shows the cross on the red circle.
    int entered = 0;
    QObject::connect(titlebar.theView(), &BasicView::enteredTrackingArea, [&] { ++entered; });
    // The pointer is first put on the OK button, outside the bar, so that the next move is a real
    // entry. It then goes to the title and not to the circle, which shows that the whole bar
    // reacts.
    QTest::mouseMove(sheet->windowHandle(), content.okButton->mapTo(sheet, QPoint(4, 4)));
    QTest::mouseMove(sheet->windowHandle(), titlebar.titleLabel()->mapTo(sheet, QPoint(30, 8)));
    ASSERT_TRUE(settled([&] { return centre(titlebar.closeButton()->icon()) != plain; }));
    EXPECT_EQ(entered, 1);
    const QColor cross(centre(titlebar.closeButton()->icon()));
    // The three channel distances from #990000 are added up, which tolerates smoothing at the
    // strokes. A pixel of #a00404 gives 7 + 4 + 4 = 15 and passes; the plain circle #fe5f58 gives
    // 101 + 95 + 88 = 284 and fails.
    EXPECT_LT(std::abs(cross.red() - 0x99) + cross.green() + cross.blue(), 24)
        << "the dark red cross";
    QTest::mouseMove(sheet->windowHandle(), content.okButton->mapTo(sheet, QPoint(4, 4)));
    ASSERT_TRUE(settled([&] { return centre(titlebar.closeButton()->icon()) == plain; }));
    EXPECT_EQ(centre(titlebar.closeButton()->icon()), plain);
    screenshot(sheet, "titled-sheet-light");
    screenShot(window.get(), "titled-sheet-on-window-light");

    // Light and dark rebuild the grey circles.
    const QRgb lightGrey = titlebar.disabledCircle().pixel(10, 10);
    AppearanceService::instance().setChosenAppearance(Appearance::dark);
    ASSERT_TRUE(settled([&] { return titlebar.disabledCircle().pixel(10, 10) != lightGrey; }));
    EXPECT_NE(titlebar.disabledCircle().pixel(10, 10), lightGrey);
    screenshot(sheet, "titled-sheet-dark");
    // Going back proves that the circles are rebuilt in both directions. It also matters for what
    // runs afterwards, as the appearance service is shared by the whole program.
    AppearanceService::instance().setChosenAppearance(Appearance::light);
    EXPECT_TRUE(settled([&] { return titlebar.disabledCircle().pixel(10, 10) == lightGrey; }));
    endAllSheets(ModalResponse::abort);
}

TEST(SheetPresentation, DiagnosticsAnnouncementAndPresenter)
{
    auto window = documentWindow(QStringLiteral("Reader"));
    LogLines log;
    Content content;
    SheetTitlebarViewController titlebar;
    titlebar.embed(QStringLiteral("Preferences"), content.view()->findChild<BasicView *>());
    titlebar.show(window.get(), &content, [] {});
    ASSERT_NE(waitForSheet(window.get()), nullptr);
    // The awaited line is the last of the ten that are compared below, so once it is there the
    // earlier ones are complete.
    ASSERT_TRUE(
        settled([&] { return log.count("Sheet window contentView subviews count = ") == 1; }));
    // Earlier sheets' late lines may come in between: this sheet's lines carry its id.
    const QStringList presenting
        = log.lines().filter(QStringLiteral("Presenting sheet 'Preferences'"));
    ASSERT_EQ(presenting.size(), 1);
    // QString counts UTF-16 units. The clipboard sign takes two of them, the space and the bracket
    // one each, so the id starts at index 4 and is read as eight characters. A shorter id would
    // pull in the closing bracket, which the next check rules out.
    const QString id = presenting.first().mid(4, 8);
    EXPECT_FALSE(id.contains(QLatin1Char(']')));
    const QStringList lines = log.lines().filter(QStringLiteral("📋 [") + id + QStringLiteral("] "));
    ASSERT_EQ(lines.size(), 10);
    // The lines are compared by their beginnings and in this order, because object ids, addresses
    // and window positions change from run to run. The first six describe the state before the
    // sheet begins, the last four the state after it.
    const QStringList expected = {
        "SheetTitlebarViewController.show: Presenting sheet 'Preferences' on window 'Reader'",
        "sheetViewController.view.window = nil",
        "window.attachedSheet = nil",
        "sheetViewController.view.frame = QRect(0,0 360x180)",
        "sheetViewController ObjectIdentifier = ",
        "Created modalWindow, about to beginSheet",
        "After beginSheet: sheetViewController.view.window = pagemoor::EscapableWindow(",
        "After beginSheet: window.attachedSheet = pagemoor::EscapableWindow(",
        "Sheet window frame = QRect(",
        "Sheet window contentView subviews count = 1",
    };
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(lines.at(i).startsWith(QStringLiteral("📋 [") + id + QStringLiteral("] ")
                                           + expected.at(i)))
            << lines.at(i).toStdString();

    WindowSheets::endSheet(WindowSheets::attachedSheet(window.get()), ModalResponse::cancel);
    EXPECT_TRUE(log.lines().last().endsWith("Sheet ended with response: 0"));

    // As a presenter, the title bar shows a controller on its own window.
    Content panel;
    titlebar.show(window.get(), &content, [] {});
    QWidget *sheet = waitForSheet(window.get());
    ASSERT_NE(sheet, nullptr);
    // The title bar's own window is the sheet, so the panel comes up as a sheet on a sheet.
    titlebar.present(&panel);
    QWidget *nested = waitForSheet(sheet);
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(panel.view()->window(), nested);
    titlebar.dismiss(&panel);
    EXPECT_EQ(WindowSheets::attachedSheet(sheet), nullptr);
    // Both calls accept a null controller and do nothing that the test would have to undo.
    titlebar.dismiss(nullptr);
    titlebar.present(nullptr);
    endAllSheets(ModalResponse::abort);
}

} // namespace
