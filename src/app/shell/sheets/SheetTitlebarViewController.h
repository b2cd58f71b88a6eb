#pragma once

#include "app/shell/errors/PresenterProtocol.h"
#include "app/views/containers/ViewController.h"
#include "base/Cancellable.h"

#include <QImage>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace pagemoor {

class BasicBox;
class BasicButton;
class BasicImageView;
class BasicTextField;
class BasicView;

// The ways the application shows a dialog that is not a popup, and the title
// bar of titled sheets. Each presenter turns the response code the dialog
// ends with into exactly one of the caller's callbacks:
//
//   code     show()          showWithoutTitlebar()   showAsAppModal()
//   -1001    closeMethod     canceledMethod          canceledMethod
//   0        canceledMethod  canceledMethod          canceledMethod
//   1002     thirdMethod     thirdMethod             thirdMethod
//   other    confirmMethod   confirmMethod           confirmMethod
//
// An absent callback makes its answer do nothing more. The presenters end
// dialogs only with -1001 (ended from outside); content controllers end
// their own sheets with the other codes (WindowSheets::endSheet on their
// view's window). A content controller whose property ownedByPresentation is
// true is taken over by its presentation and ends with its window (or at
// once when nothing can be shown); any other stays its owner's, who gets its
// view back when the dialog ends.
//
// The title bar itself: a title, a line under it and three circles like a
// window's, of which only the red one works; the pointer anywhere over the
// bar shows a cross on it. Content controllers put it into a host view of
// their own with embed().
class SheetTitlebarViewController : public ViewController, public PresenterProtocol
{
    Q_OBJECT

public:
    using Callback = std::function<void()>;
    static constexpr const char *ownedByPresentation = "pagemoorOwnedByPresentation";

    explicit SheetTitlebarViewController(QObject *parent = nullptr);
    ~SheetTitlebarViewController() override;

    // Outlets (the view loads on first use).
    BasicView *theView();
    BasicView *stopLightView();
    BasicButton *closeButton();
    BasicImageView *disabledMinimizeImageView();
    BasicImageView *disabledMaximizeImageView();
    BasicTextField *titleLabel();
    BasicBox *lineBelowTitle();

    QString subViewTitle() const { return m_subViewTitle; }
    bool isPresenting() const { return m_isPresenting; }
    QWidget *hostWindow() const { return m_hostWindow; }
    QWidget *presentedWindow() const { return m_presentedWindow; }
    QImage redCircle() const { return m_redCircle; }
    QImage redCircleWithX() const { return m_redCircleWithX; }
    QImage disabledCircle() const { return m_disabledCircle; }

    // Builds the three circle images for the current appearance and shows them.
    void makeStopLightImages();
    // Puts the title bar into `host` (a view of the content controller),
    // filling it; the host takes the bar's height.
    void embed(const QString &title, BasicView *host);
    // Binds the close circle, the hover cross and the appearance.
    void setupSubscriptions();

    // Shows `sheetViewController` as a sheet of `parentWindow` (else the key
    // document window, else the first application window). A second call
    // while a sheet of this title bar is up is ignored; a content still shown
    // in another window, or a parent that already has a sheet, is ended first
    // (-1001) and the call is repeated 0.1 s later.
    void show(QWidget *parentWindow, ViewController *sheetViewController, Callback closeMethod,
              Callback confirmMethod = {}, Callback canceledMethod = {}, Callback thirdMethod = {});

    // The sheet window's question before it closes (Escape): always yes; the
    // sheet is ended with -1001 on the next turn, which reaches closeMethod.
    bool windowShouldClose(QWidget *window);

    // The same kind of sheet without a title bar. `subViewTitle` is announced
    // and logged, `logString` logged.
    static void showWithoutTitlebar(QWidget *parentWindow, ViewController *sheetViewController,
                                    const QString &subViewTitle, const QString &logString,
                                    Callback confirmMethod = {}, Callback canceledMethod = {},
                                    Callback thirdMethod = {});

    // A free-standing window that blocks the whole application until answered;
    // returns after the dialog ended and its callback ran. A window ended
    // from outside (closed, Escape, the application ending) counts as cancel.
    static void showAsAppModal(ViewController *sheetViewController, const QString &subViewTitle,
                               const QString &logString, Callback confirmMethod = {},
                               Callback canceledMethod = {}, Callback thirdMethod = {});

    // Shows a controller as a sheet of the window this title bar is in, and
    // takes it away again (ending it with 0).
    void present(ViewController *viewController) override;
    void dismiss(ViewController *viewController) override;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void viewDidAppear();

    QPointer<BasicView> m_theView;
    QPointer<BasicView> m_stopLightView;
    QPointer<BasicButton> m_closeButton;
    QPointer<BasicImageView> m_disabledMinimizeImageView;
    QPointer<BasicImageView> m_disabledMaximizeImageView;
    QPointer<BasicTextField> m_titleLabel;
    QPointer<BasicBox> m_lineBelowTitle;
    std::vector<base::Cancellable> m_subscriptions;
    QList<QMetaObject::Connection> m_connections;
    QString m_subViewTitle;
    Callback m_closeMethod;
    QImage m_redCircle;
    QImage m_redCircleWithX;
    QImage m_disabledCircle;
    QPointer<QWidget> m_hostWindow;
    QPointer<QWidget> m_presentedWindow;
    bool m_isPresenting = false;
};

} // namespace pagemoor
