#pragma once

#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>

namespace tessellor {
class ViewerBookViewController;
}

namespace pagemoor {

class BasicView;
class PreferencesCoordinator;
class ReaderViewModel;

// The Display page of the Reader Preferences sheet for a book without
// publisher content controls (a PDF, a fixed-layout book): fit width, fit
// height and zoom; text size; scrolling or paginated, single or double page;
// and the note that page backgrounds are not available. Each control
// applies its setting at once through the reader view model or the
// preferences coordinator; the pane follows changes made elsewhere.
class ReaderOptionsViewController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int zoomResolution = 100;

    explicit ReaderOptionsViewController(QObject *parent = nullptr);
    ~ReaderOptionsViewController() override;

    void configure(tessellor::ViewerBookViewController *tessellorBookVC, PreferencesCoordinator *preferencesCoordinator,
                   ReaderViewModel *readerViewModel);
    void updateControls();
    // Shows the groups the book allows (PDF books and the others differ).
    void layoutGroups();
    void layoutPDFGroups();
    void viewDidDisappear() { }

    QPushButton *fitWidthButton() const { return m_fitWidthButton; }
    QPushButton *fitHeightButton() const { return m_fitHeightButton; }
    QPushButton *zoomButton() const { return m_zoomButton; }
    QSlider *pageZoomSlider() const { return m_pageZoomSlider; }
    QPushButton *fontSizeSmallerButton() const { return m_smallerButton; }
    QPushButton *fontSizeLargerButton() const { return m_largerButton; }
    QSlider *fontSizeSlider() const { return m_fontSizeSlider; }
    QPushButton *scrollingButton() const { return m_scrollingButton; }
    QPushButton *paginatedButton() const { return m_paginatedButton; }
    QPushButton *singlePageButton() const { return m_singlePageButton; }
    QPushButton *doublePageButton() const { return m_doublePageButton; }
    QLabel *notAvailableTextField() const { return m_notAvailable; }
    int textSizeStep() const { return m_textSizeStep; }

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    void setUpBindings();
    void applyTextSize(int size);
    void stepTextSize(int direction);
    void applyZoom();
    void fit(bool width);
    void selectScrolling(bool scrolling);
    void selectSinglePage(bool single);
    void updateAccessibilityLabels();
    void layoutReaderView();
    double zoomValue() const;
    void showZoom(double scale);
    void showTextSize(int size);

    BasicView *m_theView = nullptr;
    QWidget *m_pageViewBox = nullptr;
    QLabel *m_zoomLabel = nullptr;
    QPushButton *m_fitWidthButton = nullptr;
    QPushButton *m_fitHeightButton = nullptr;
    QPushButton *m_zoomButton = nullptr;
    QSlider *m_pageZoomSlider = nullptr;
    QLabel *m_minLabel = nullptr;
    QLabel *m_maxLabel = nullptr;
    QWidget *m_textSizeView = nullptr;
    QPushButton *m_smallerButton = nullptr;
    QPushButton *m_largerButton = nullptr;
    QSlider *m_fontSizeSlider = nullptr;
    QWidget *m_readerView = nullptr;
    QLabel *m_readerViewLabel = nullptr;
    QPushButton *m_scrollingButton = nullptr;
    QPushButton *m_paginatedButton = nullptr;
    QPushButton *m_singlePageButton = nullptr;
    QPushButton *m_doublePageButton = nullptr;
    QLabel *m_notAvailable = nullptr;

    QPointer<ReaderViewModel> m_readerViewModel;
    QPointer<tessellor::ViewerBookViewController> m_tessellorBookVC;
    QPointer<PreferencesCoordinator> m_preferencesCoordinator;
    int m_textSizeStep = 1;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
