#pragma once

#include "app/contents/TableOfContentsItemViewModel.h"
#include "app/reader/BackToPageViewModel.h"
#include "app/reader/BookReaderDelegate.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/reader/PageLabelItem.h"
#include "app/views/support/CombineViewModel.h"
#include "base/Reactive.h"

#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/clients/UserStorageEntityClient.h"

#include "tessellor/bookview/QNBookContentControls.h"
#include "tessellor/bookview/QNMenuInteractionDelegate.h"
#include "tessellor/bookview/ViewerBookViewController.h"

#include <QPointer>
#include <QRectF>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tessellor {
class ViewerBookViewController;
}

namespace pagemoor {

class HighlightItems;
class ReaderPreferencesViewModel;

class BookViewModel;
class ReadAloudViewModel;

// The publisher's fonts, by the row the font setting stores.
enum class FontName : int { nominal = 0, sansSerif, oldStyle, modern, humanist, monospace, openDyslexic };
FontName fontName(const QString &name);
// "DAY", "NIGHT", "SEPIA", "CYAN"; "UNKNOWN" for anything else.
QString contentModeDescription(int mode);

// The state of one reader window over the book view: content settings kept
// per user and book, display operations, navigation state (slider position,
// current page label, previous and next page) and the menu relays. GUI
// thread only; every pipeline holds the model weakly.
class ReaderViewModel : public CombineViewModel, public tessellor::QNMenuInteractionDelegate
{
    Q_OBJECT
public:
    ReaderViewModel(BookViewModel *bookViewModel, tessellor::ViewerBookViewController *navigationProtocol,
                    QObject *parent = nullptr);
    ~ReaderViewModel() override;

    // The workbook's model of the book's highlights, which the window's lists
    // and menus take each highlight from: made on first read by the maker the
    // workbook gave the reader, and kept for the window's life and as long as
    // another holder keeps it (the workbook, which saves a note being typed
    // as the window closes); none before there is a maker.
    using AnnotationsViewModelMaker = std::function<std::shared_ptr<QObject>(ReaderViewModel &)>;
    void setAnnotationsViewModelMaker(AnnotationsViewModelMaker maker) { m_annotationsViewModelMaker = std::move(maker); }
    bool hasAnnotationsViewModelMaker() const { return bool(m_annotationsViewModelMaker); }
    std::shared_ptr<QObject> annotationsViewModel();
    // The same model as the window's source of highlight items; none without one.
    HighlightItems *highlightItems();

    BookViewModel *bookViewModel() const { return m_bookViewModel; }
    tessellor::ViewerBookViewController *navigationProtocol() const { return m_navigationProtocol; }

    bool canBookContinuousScroll = false;
    const QStringList fontItems;

    // Navigation state.
    base::CurrentValueSubject<OptionalLocation> _navigationDestination { std::nullopt };
    base::CurrentValueSubject<OptionalLocation> navigationEventsSubject { std::nullopt };
    base::CurrentValueSubject<OptionalLocation> scrollEventsSubject { std::nullopt };
    base::CurrentValueSubject<bool> _hasPreviousPage { false };
    base::CurrentValueSubject<bool> _hasNextPage { false };
    base::CurrentValueSubject<std::optional<QList<PageLabelItem>>> _pageLabelsSubject { std::nullopt };
    std::optional<qint64> largestIntegerLabel;
    using ContentsEntries = QList<std::shared_ptr<TableOfContentsItemViewModel>>;
    // The contents entries in reading order; set for a book without page
    // labels only, whose slider goes by its contents instead.
    std::optional<base::Publisher<ContentsEntries>> flattenedTOCItemsPublisher;
    base::CurrentValueSubject<float> _scrubberValue { 0 };
    // In a book without page labels, the title of the contents entry the
    // place shown stands at on the slider: its tooltip names it. Sent at
    // every place shown, just before the knob's value for that place.
    base::CurrentValueSubject<QString> _sliderPlaceTitle { QString() };
    base::CurrentValueSubject<QString> _scrubberAccessibilityValue { QString() };
    base::CurrentValueSubject<std::optional<std::pair<QString, QString>>> _scrubbingToastText { std::nullopt };
    base::CurrentValueSubject<std::pair<QString, std::optional<QString>>> _currentPageLabelString { { QString(), std::nullopt } };
    base::CurrentValueSubject<std::optional<QString>> _errorMessages { std::nullopt };
    base::PassthroughSubject<base::Unit> _dismissHighlightMenu;
    base::PassthroughSubject<base::Unit> _dismissNotecard;
    base::PassthroughSubject<base::Unit> _hideHighlightMenuForInteraction;
    base::PassthroughSubject<QRectF> _showMenuUpdatedTargetRect;
    base::PassthroughSubject<base::Unit> requestCloseFeatureRelay;
    // The preferences' model of this reader, made with it.
    ReaderPreferencesViewModel &readerPreferencesViewModel() { return *m_readerPreferencesViewModel; }
    base::CurrentValueSubject<bool> _ttsIsOn { false };
    base::CurrentValueSubject<base::Unit> _contentControlsChanged { base::Unit {} };
    base::CurrentValueSubject<bool> _isContinuousScrollingOn { false };

    base::Publisher<std::pair<QString, std::optional<QString>>> currentPageLabelString() const
    {
        return _currentPageLabelString.publisher();
    }
    base::Publisher<bool> continuousScrollingIsOn() const { return _isContinuousScrollingOn.publisher(); }
    BackToPageViewModel &backToPageViewModel();

    // Display state.
    base::Published<bool> publishedPrefersFacingPages { false };
    base::Published<int> publishedTextSize { 0 };
    base::Published<bool> publishedFitToWidth { false };
    base::Published<bool> publishedFitToHeight { false };
    base::Published<double> publishedScale { 0 };

    // Stored content settings of the book (signed-in user's store).
    int bookTextSize() const;
    int bookContentFont() const;
    std::optional<float> bookContentMargin() const;
    std::optional<float> bookContentLineHeight() const;
    std::optional<int> bookContentMode() const;
    std::optional<bool> bookContentPaginated() const;
    bool bookFastHighlighting() const;
    bool bookContinuousScrolling() const;
    bool hasCustomContentSettings();
    void applyCustomContentSettings();

    void bindTextSizeSelection(const base::Publisher<int> &sizes);
    void bindMode(const base::Publisher<int> &modes);
    void bindPaginated(const base::Publisher<bool> &paginated);
    void setPaginated(bool paginated);
    void bindFastHighlighting(const base::Publisher<bool> &on);
    void bindContinuousScrolling(const base::Publisher<bool> &on);
    // Page margin and line height of a content-controls book: the first
    // value and repeats are dropped; every later value is applied and stored.
    void bindMargin(const base::Publisher<float> &margins);
    void bindLineHeight(const base::Publisher<float> &lineHeights);
    // The font of row `item` of fontItems, applied and stored.
    void selectFont(int item);
    // Back to the publisher's content settings: the book's stored font, mode,
    // pagination, line height, margin and text size are removed.
    void resetContentSettings();
    base::CancellableSet fontSelectionSubscriptions;
    base::CancellableSet resetToDefaultSubscriptions;

    // Display operations.
    void setPrefersFacingPages(bool prefers);
    void setTextSize(int size);
    void fitToWidth();
    void fitToHeight();
    void setScale(double scale);

    // Navigation pipelines.
    void bindNavigationEvents(const base::Publisher<BookLocation> &navigation,
                              const base::Publisher<base::Unit> &historyCleared,
                              const base::Publisher<BookLocation> &scrolling);
    void bindScrubber(const base::Publisher<float> &value, const base::Publisher<bool> &scrubbing,
                      const base::Publisher<bool> &released, const base::Publisher<base::Unit> &previousPage,
                      const base::Publisher<base::Unit> &nextPage);
    void bindGoToPage(const base::Publisher<QString> &requests);

    // Position rules.
    static std::optional<int> indexOfPageLabel(const OptionalLocation &location,
                                               const std::optional<QList<PageLabelItem>> &labels);
    static std::optional<PageLabelItem> pageLabel(float scrubberValue, const std::optional<QList<PageLabelItem>> &labels);
    static std::optional<int> indexOfContentsEntry(const OptionalLocation &location, const ContentsEntries &entries);
    static std::shared_ptr<TableOfContentsItemViewModel> contentsEntry(float scrubberValue, const ContentsEntries &entries);
    // The entry under a slider value, or the nearest one to it that leads somewhere.
    static std::optional<int> indexOfReachableContentsEntry(float scrubberValue, const ContentsEntries &entries);
    // The entry a place shown stands at on the slider: the one it lies in,
    // but on the book's last screen the last one that leads somewhere.
    std::optional<int> contentsEntryShown(const BookLocation &location, const ContentsEntries &entries) const;
    static float sliderPosition(std::optional<int> index, int count);
    static std::optional<qint64> largestIntegerLabelOf(const QList<PageLabelItem> &items);

    // The window's read-aloud model, made on first use over a new speech
    // controller of the book; kept until closeReadAloud().
    ReadAloudViewModel *readAloudViewModel();
    bool hasReadAloudViewModel() const { return m_readAloud != nullptr; }
    // Each read-aloud model as it is made (read aloud's first use, and its
    // first use again after each turn-off).
    base::PassthroughSubject<ReadAloudViewModel *> _readAloudViewModelMade;
    // Read aloud is off: its model shuts down and is let go.
    void closeReadAloud();
    void stopReadAloudAutoScroll() { }

    // tessellor::QNMenuInteractionDelegate
    void hideMenuForInteraction() override { _hideHighlightMenuForInteraction.send(base::Unit {}); }
    void showMenuWithUpdatedTargetRect(const QRectF &rect) override { _showMenuUpdatedTargetRect.send(rect); }
    void dismissMenu() override
    {
        _dismissHighlightMenu.send(base::Unit {});
        _dismissNotecard.send(base::Unit {});
    }

signals:
    void pageLabelsLoaded();

private:
    AnnotationsViewModelMaker m_annotationsViewModelMaker;
    std::shared_ptr<QObject> m_annotationsViewModel;

    std::shared_ptr<tessellor::StorageEntity> settingEntity(const QString &child) const;
    QString key(const QString &prefix) const;
    bool publisherValuesAvailable() const;
    std::optional<float> storedChoice(const QString &child, const QString &prefix, std::initializer_list<float> valid,
                                      float (tessellor::QNBookContentControls::*publisher)() const) const;
    void loadPageLabels();
    void bindContentsNavigation(const base::Publisher<BookLocation> &locations);
    void bindContentsScrubber(const base::Publisher<float> &value, const base::Publisher<bool> &scrubbing,
                              const base::Publisher<bool> &released);
    QString bookIdText() const;

    Dependency<AnalyticsClient> m_analytics;
    Dependency<QuenlowUserStorageEntityClient> m_quenlowUserStore;
    QPointer<BookViewModel> m_bookViewModel;
    QPointer<tessellor::ViewerBookViewController> m_navigationProtocol;
    std::unique_ptr<ReaderPreferencesViewModel> m_readerPreferencesViewModel;
    std::unique_ptr<BackToPageViewModel> m_backToPage;
    ReadAloudViewModel *m_readAloud = nullptr;
    base::CancellableSet m_readAloudSubscriptions;
    bool m_showPublisherContentControls = false;
    base::CancellableSet m_subscriptions;
    base::CancellableSet m_navigationEventsSubscriptions;
    base::CancellableSet m_navigationInputSubscriptions;
    base::CancellableSet m_selectTextSizeSubscriptions;
    base::CancellableSet m_modeSubscriptions;
    base::CancellableSet m_paginatedSubscriptions;
    base::CancellableSet m_fastHighlightSubscriptions;
    base::CancellableSet m_continuousScrollingSubscriptions;
    base::CancellableSet m_marginSubscriptions;
    base::CancellableSet m_lineHeightSubscriptions;
};

} // namespace pagemoor
