#pragma once

#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>

#include <array>
#include <memory>

namespace tessellor {
class ViewerBookViewController;
}

namespace pagemoor {

class BasicView;
class BookState;
class PreferencesCoordinator;
class ReaderCoordinator;

// The Display page of the Reader Preferences sheet for a book whose
// publisher allows content controls: double page, text size (positions 1 to
// 11), font, page colour (Light, Dark, Sepia, Cyan, or the application's
// appearance), margin, line height and a reset to the publisher's format.
// It stores nothing itself: every choice goes to the preferences
// coordinator (or the reader coordinator's page-mode channel) and the
// controls are redrawn from the stored values on each reload.
class ContentControlsViewController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int minimumPosition = 1;
    static constexpr int maximumPosition = 11;
    static constexpr int unsetPosition = 4;

    explicit ContentControlsViewController(QObject *parent = nullptr);
    ~ContentControlsViewController() override;

    void populate(tessellor::ViewerBookViewController *tessellorBookVC, PreferencesCoordinator *preferencesCoordinator,
                  std::shared_ptr<BookState> bookState, ReaderCoordinator *readerCoordinator);
    // Presses the page colour button of `mode` (4: follow the display; any
    // other unknown value: Light).
    void selectMode(int mode);
    // 4 when the book follows the display, else its stored mode 1 to 3, else 0.
    int currentMode() const;
    void updateControls();
    void viewDidDisappear() { }

    QPushButton *doublePageButton() const { return m_doublePageButton; }
    QPushButton *textSizeSmallerButton() const { return m_smallerButton; }
    QPushButton *textSizeLargerButton() const { return m_largerButton; }
    QSlider *textSizeSlider() const { return m_textSizeSlider; }
    QComboBox *fontPopUp() const { return m_fontPopUp; }
    // Light, Dark, Sepia, Cyan, then "Use same as app display settings".
    const std::array<QPushButton *, 5> &modeButtons() const { return m_modeButtons; }
    const std::array<QPushButton *, 3> &marginButtons() const { return m_marginButtons; }
    const std::array<QPushButton *, 3> &lineHeightButtons() const { return m_lineHeightButtons; }
    QPushButton *resetButton() const { return m_resetButton; }

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    void bindControls();
    void bindCoordinator();
    void populateFontPopUp();
    void modeButtonPressed(int index);
    void marginButtonPressed(int index);
    void lineHeightButtonPressed(int index);
    void resetToPublisherFormat();
    void showPosition(int position);
    void sendPosition(int position);
    void updateModeAccessibility();
    void updateGroupAccessibility(const std::array<QPushButton *, 3> &buttons, const QStringList &names,
                                  const QString &group, QWidget *box);

    BasicView *m_theView = nullptr;
    QPushButton *m_doublePageButton = nullptr;
    QPushButton *m_smallerButton = nullptr;
    QPushButton *m_largerButton = nullptr;
    QSlider *m_textSizeSlider = nullptr;
    QComboBox *m_fontPopUp = nullptr;
    std::array<QPushButton *, 5> m_modeButtons {};
    std::array<QPushButton *, 3> m_marginButtons {};
    std::array<QPushButton *, 3> m_lineHeightButtons {};
    QPushButton *m_resetButton = nullptr;
    QWidget *m_modeGroup = nullptr;
    QWidget *m_marginGroup = nullptr;
    QWidget *m_lineHeightGroup = nullptr;

    QPointer<ReaderCoordinator> m_readerCoordinator;
    QPointer<tessellor::ViewerBookViewController> m_tessellorBookVC;
    QPointer<PreferencesCoordinator> m_preferencesCoordinator;
    std::weak_ptr<BookState> m_bookState;
    bool m_showing = false;
    base::CancellableSet m_subscriptions;
    base::CancellableSet m_coordinatorSubscriptions;
};

} // namespace pagemoor
