#pragma once

#include "app/reader/ReaderPanels.h"
#include "app/shell/popups/PopupsWillCloseProtocol.h"

#include <QPointer>

#include <functional>

namespace pagemoor {

class BookPanelsCoordinator;
class MoreOptionsMenuCoordinator;
class TintedImageButton;

// The reader window's six toolbar buttons (contents, search, Reader
// Preferences, workbook, practice questions, More Options): their images,
// tooltips and accessibility texts, what a press does, and the look that
// shows which panel or popup is open. The normal look is the plain icon,
// the active look the icon on a disc (the contents button: in the accent
// colour). Focus goes back to the pressed button when its popup closes.
class BookToolbarCoordinator : public ReaderToolbar, public PopupsWillCloseProtocol
{
    Q_OBJECT
public:
    static constexpr int menuButtonOffsetWithoutDrillwise = 23;
    static constexpr int menuButtonOffsetWithDrillwise = 86;

    explicit BookToolbarCoordinator(QObject *parent = nullptr);
    ~BookToolbarCoordinator() override;

    QPointer<TintedImageButton> toggleTOCButton;
    QPointer<TintedImageButton> searchButton;
    QPointer<TintedImageButton> readerPreferencesButton;
    QPointer<TintedImageButton> workbookButton;
    QPointer<TintedImageButton> drillwiseButton;
    QPointer<TintedImageButton> menuButton;
    QPointer<BookPanelsCoordinator> bookPanelsCoordinator;
    QPointer<MoreOptionsMenuCoordinator> moreOptionsMenuCoordinator;
    QPointer<ReaderCoordinator> readerCoordinator;
    bool showAccountEnabled = false;

    void setUpButtons() override;
    // Shows the buttons of the panels that exist, hides the others.
    void showPanelButtons() override;
    void bindPanelState() override;
    void bindMoreOptionsMenu();
    void updateTOCButton(bool visible) override;
    void updateDrillwiseButton(bool enabled) override;
    void resetTrailingPanelButtons() override;
    void setTrailingPanelButtonActive(TrailingPanelType panel) override;
    void popupsWillClose() override;
    void setSurfacesDark(bool dark) override;

    bool tocVisible() const { return m_tocVisible; }
    bool hasDrillwise() const { return m_hasDrillwise; }
    int menuButtonHorizontalOffset() const { return m_menuButtonOffset; }
    QWidget *lastPressedButton() const { return m_lastPressedButton; }

    void pressContents();
    void pressSearch();
    void pressWorkbook();
    void pressDrillwise();
    void pressReaderPreferences();
    void pressMoreOptions();

private:
    void setActiveLook(TintedImageButton *button, bool active);
    void styleButton(TintedImageButton *button, const QString &icon, bool disc);
    void tintButton(TintedImageButton *button, const QString &icon, bool disc);

    QPointer<QWidget> m_lastPressedButton;
    base::CancellableSet m_subscriptions;
    base::CancellableSet m_drillwiseSubscriptions;
    bool m_tocVisible = false;
    bool m_hasDrillwise = false;
    int m_menuButtonOffset = menuButtonOffsetWithoutDrillwise;
    bool m_dark = false;
    // Each styled button with its icon and whether its active look is a disc.
    struct Styled
    {
        QPointer<TintedImageButton> button;
        QString icon;
        bool disc = false;
    };
    QList<Styled> m_styled;
};

// The toolbar's icons, drawn once per name at `size` in black (tinted by the buttons).
QImage readerToolbarIcon(const QString &name, int size = 22);

} // namespace pagemoor
