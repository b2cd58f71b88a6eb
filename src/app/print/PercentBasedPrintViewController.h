#pragma once

#include "app/views/containers/ViewController.h"
#include "base/CancellableSet.h"
#include "tessellor/bookview/BookViewLocation.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace tessellor {
struct QNPrintRangeHistoryRecord;
}

namespace pagemoor {

class BasicButton;
class BasicTextField;
class BasicView;
class BookViewModel;
class PageStepper;
class PrintCoordinator;
class PrintHistoryItemViewController;
class ProgressIndicatorViewController;
class SheetTitlebarViewController;

// The print sheet: the first and the last page of the range, each a field
// that takes only the book's page labels (as printed in the book, roman
// numerals and all) with a stepper beside it; a Print button; the advice to
// print no more than 50 pages at a time; and a Print History section of the
// ranges printed before, each with a link that prints it again. Printing
// leaves the sheet open; each range is a print job of its own. The range is a
// pair of indexes into the labels, always first ≤ last once the labels are in.
// Made fresh for each print command by the print coordinator.
class PercentBasedPrintViewController : public ViewController
{
    Q_OBJECT

public:
    explicit PercentBasedPrintViewController(QObject *parent = nullptr);
    ~PercentBasedPrintViewController() override;

    // Outlets (the view loads on first use).
    BasicTextField *fromTextField();
    BasicTextField *toTextField();
    PageStepper *fromStepper();
    PageStepper *toStepper();
    BasicButton *printButton();
    QLabel *errorLabel();
    QLabel *enterPagesLabel();
    QWidget *printHistoryView();
    BasicButton *printHistoryButton();
    QScrollArea *scrollView();
    const QList<QPointer<PrintHistoryItemViewController>> &printHistoryItemVCs() const { return m_printHistoryItemVCs; }
    SheetTitlebarViewController *sheetTitlebarViewController();

    const QStringList &pageLabels() const { return m_pageLabels; }
    int fromPageIndex() const { return m_fromPageIndex; }
    int toPageIndex() const { return m_toPageIndex; }
    bool isExpanded() const { return m_isExpanded; }
    const QList<QPair<QString, QString>> &printHistory() const { return m_printHistory; }
    // The history section's height now: 0 hidden, 48 collapsed, else expandedHeight.
    int historyHeight() const { return m_viewHeight; }
    int expandedHeight() const { return m_expandedHeight; }

    // Fills the sheet: the last reading place (its page starts the range),
    // the book, the coordinator and the labels in book order. The inputs
    // show once the coordinator's print history arrives.
    void populate(std::optional<tessellor::BookViewLocation> location, BookViewModel *bookViewModel,
                  PrintCoordinator *printCoordinator, QStringList pageLabels);

    void setFromIndex(int index);
    void setToIndex(int index);
    bool validatePages();
    void applyFromText();
    void applyToText();
    void nextFromPage();
    void previousFromPage();
    void nextToPage();
    void previousToPage();
    void toggleHistory();
    void printPressed();
    void showPrintHistory(const QList<tessellor::QNPrintRangeHistoryRecord> &records);
    void closeSheet();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    void finishLoading();
    void bindControls();
    void clearErrors();
    void showError(const QString &text);
    void updateStepperValues();
    void logRange() const;
    void updateLayout();
    void applyHeight(int height, bool animated);
    void fitWindow();
    void addHistoryRow(const QString &text, int index);
    void printFailed(const QString &message, const QString &debugReason);
    int nextRunEnd(int index) const;
    int previousRunStart(int index) const;

    QPointer<BasicView> m_theView;
    QPointer<BasicView> m_titlebarView;
    QPointer<QLabel> m_enterPagesLabel;
    QPointer<QWidget> m_inputs;
    QPointer<BasicTextField> m_fromTextField;
    QPointer<BasicTextField> m_toTextField;
    QPointer<PageStepper> m_fromStepper;
    QPointer<PageStepper> m_toStepper;
    QPointer<QLabel> m_toLabel;
    QPointer<BasicButton> m_printButton;
    QPointer<QLabel> m_errorLabel;
    QPointer<QFrame> m_lineAbovePrintHistory;
    QPointer<QWidget> m_printHistoryView;
    QPointer<BasicButton> m_printHistoryButton;
    QPointer<QScrollArea> m_scrollView;
    QPointer<QWidget> m_itemsView;
    QPointer<QVBoxLayout> m_itemsStackView;
    QPointer<QWidget> m_progressView;
    std::unique_ptr<SheetTitlebarViewController> m_sheetTitlebarViewController;
    std::unique_ptr<ProgressIndicatorViewController> m_progressIndicatorVC;

    QPointer<BookViewModel> m_bookViewModel;
    QPointer<PrintCoordinator> m_printCoordinator;
    QStringList m_pageLabels;
    std::optional<tessellor::BookViewLocation> m_location;
    int m_fromPageIndex = -1;
    int m_toPageIndex = -1;
    QList<QPointer<PrintHistoryItemViewController>> m_printHistoryItemVCs;
    bool m_isExpanded = false;
    bool m_loaded = false;
    QString m_itemName;
    QList<QPair<QString, QString>> m_printHistory;
    int m_expandedHeight = 158;
    int m_viewHeight = 0;
    base::CancellableSet m_subscriptions;
    base::CancellableSet m_historySubscription;
    base::CancellableSet m_rowSubscriptions;
    QList<QMetaObject::Connection> m_connections;
};

// The sheet's stepper beside a page field: an up and a down arrow. A click
// sets `value` to +1 or −1 and tells `stepped`; the sheet reads the value
// and sets it back to 0.
class PageStepper : public QWidget
{
    Q_OBJECT

public:
    explicit PageStepper(QWidget *parent = nullptr);

    int value() const { return m_value; }
    void setValue(int value) { m_value = value; }
    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

signals:
    void stepped();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_value = 0;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
};

} // namespace pagemoor
