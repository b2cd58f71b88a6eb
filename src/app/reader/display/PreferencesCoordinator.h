#pragma once

#include "app/reader/display/ReaderPreferencesTab.h"
#include "app/reader/ReaderViewModel.h"
#include "base/Reactive.h"

#include <QFont>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <tuple>

class QWidget;

namespace tessellor {
class ViewerBookViewController;
}

namespace pagemoor {

class BookState;
class BookViewModel;
class ContentControlsViewController;
class ReaderCoordinator;
class ReaderOptionsViewController;
class ReaderPreferencesViewController;

// A row of the font pop-ups: the publisher's font items, by their row.
struct FontPath
{
    int item = -1;
    int section = -1;
    friend bool operator==(const FontPath &, const FontPath &) = default;
};

// The font item name of a content-controls book as a FontName; any name
// outside the publisher's list is the default font.
FontName fontNameOfItem(const QString &fontItem);
// The 14-point font in which the font pop-ups draw a FontName.
QFont menuFont(FontName name);

// The one model of the open book's display settings in a reader window. The
// views (reader options pane, content controls, book settings tab, Reader
// Preferences sheet) send the reader's choices into its subjects or call its
// toggles; the reader view model applies and stores each value; the
// coordinator mirrors the results into its published values and tells the
// views when to re-read everything (reloadNeeded). GUI thread only; every
// collaborator is held weakly.
class PreferencesCoordinator : public QObject
{
    Q_OBJECT
public:
    // Page colour modes, as the engine numbers them; 4 means "follow the display".
    static constexpr int followDisplayMode = 4;

    struct Links
    {
        QPointer<BookViewModel> bookViewModel;
        QPointer<tessellor::ViewerBookViewController> tessellorBookVC;
        QPointer<ReaderViewModel> readerViewModel;
        QPointer<ReaderCoordinator> readerCoordinator;
        std::weak_ptr<BookState> bookState;
    };

    PreferencesCoordinator(bool isEPUB, bool isSideloaded, Links links, QObject *parent = nullptr);
    ~PreferencesCoordinator() override;

    const bool isEPUB;
    const bool isSideloaded;

    base::CurrentValueSubject<int> ccTextSize { 0 };
    base::PassthroughSubject<int> preferredContentMode;
    base::CurrentValueSubject<FontPath> selectedFontPath { FontPath {} };
    base::CurrentValueSubject<bool> ccPaginated { false };
    base::CurrentValueSubject<float> ccMargin { 0 };
    base::CurrentValueSubject<float> ccLineHeight { 0 };
    base::Published<bool> doublePage { false };
    base::Published<int> publishedTextSize { 0 };
    base::Published<bool> publishedContinuousScrolling { false };
    base::Published<bool> publishedPrefersFacingPages { false };
    base::Published<bool> publishedFitToWidth { false };
    base::Published<bool> publishedFitToHeight { false };
    base::Published<double> publishedScale { 0 };
    base::PassthroughSubject<base::Unit> reloadNeeded;
    base::PassthroughSubject<bool> continuousScrollIsOn;
    base::PassthroughSubject<base::Unit> resetToDefault;

    // The practice-question preferences pane shown as the sheet's third tab.
    QPointer<QWidget> drillwisePreferencesView;

    BookViewModel *bookViewModel() const { return m_links.bookViewModel; }
    tessellor::ViewerBookViewController *tessellorBookVC() const { return m_links.tessellorBookVC; }
    ReaderViewModel *readerViewModel() const { return m_links.readerViewModel; }
    ReaderCoordinator *readerCoordinator() const;
    std::shared_ptr<BookState> bookState() const { return m_links.bookState.lock(); }

    // Binding, once, right after creation: continuous scrolling, then every setting.
    void bindContinuousScrolling();
    void bindSettings();

    // The page colour mode in force: the stored mode of a book whose
    // publisher allows content controls, else 0.
    int currentContentMode() const;
    // Sends the colour to show around the page on preferredContentMode: 0
    // for a book that is no EPUB; for an EPUB that follows the display, 1 on
    // a dark appearance, else 0; otherwise `mode`.
    void updateFollowAppearance(int mode);
    // (minimum, current, maximum); (0, 0, 0) without a reader.
    std::tuple<double, double, double> textSizeRange() const;
    // One step of the text size over a range: a tenth of the range, at least 1.
    static int textSizeStep(int minimum, int maximum);
    // The size `steps` steps away from the current one, within the range;
    // none when the book's text cannot be resized.
    std::optional<int> steppedTextSize(int steps) const;

    void toggleFitToWidth();
    void toggleFitToHeight();
    // Fits the page to the width (or height) when the book allows it, and records it for the book.
    void applyFit(bool width);
    std::optional<bool> isDoublePageOn() const;
    void toggleDoublePage();
    void toggleContinuousScrolling();

    // Presentation: the Display page's controllers (made on first use) and the sheet.
    ReaderOptionsViewController *readerOptionsVC();
    ContentControlsViewController *contentControlsVC();
    bool hasReaderOptionsVC() const { return m_readerOptionsVC != nullptr; }
    bool hasContentControlsVC() const { return m_contentControlsVC != nullptr; }
    // Presses the content controls' page colour of `mode` (4: follow the display).
    void selectContentMode(int mode);
    // 0 to 4, as the content controls show it.
    int selectedContentMode();
    // Builds a fresh sheet and shows it on `parentWindow` at `tab` (Display
    // when the book has no such tab). `presenterDelegate`, a QObject adopting
    // PopupsWillCloseProtocol, is told before the sheet closes.
    void showReaderPreferences(ReaderPreferencesTab tab, QObject *presenterDelegate, QWidget *parentWindow,
                               QObject *anchorView);
    ReaderPreferencesViewController *readerPreferencesVC() const { return m_readerPreferencesVC.get(); }
    // The book container went away: the Display pages forget their popups.
    void containerDidDisappear();

private:
    void toggleFit(bool width);

    Links m_links;
    base::CancellableSet m_subscriptions;
    std::unique_ptr<ReaderOptionsViewController> m_readerOptionsVC;
    std::unique_ptr<ContentControlsViewController> m_contentControlsVC;
    std::unique_ptr<ReaderPreferencesViewController> m_readerPreferencesVC;
};

} // namespace pagemoor
