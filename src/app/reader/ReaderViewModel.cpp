/*
 * Connects the reading window's controls to the book view, for settings and for moving through the
 * book. Stored settings live in child entities of the user store, under keys made of a prefix and
 * the book's id, and a stored value wins over one set by the book's publisher. The place shown is
 * turned into an index among page labels, or among contents entries if there are none, and then
 * into a slider value from 0 to 1. A released slider takes the reverse path and ends in
 * _navigationDestination, whose subscriber in the constructor moves the view. The bind methods are
 * called after construction and mostly replace what an earlier call subscribed.
 */
#include "app/reader/ReaderViewModel.h"

#include "app/contents/TableOfContentsViewModel.h"
#include "app/highlights/HighlightItems.h"
#include "app/reader/display/ReaderPreferencesViewModel.h"
#include "app/config/logging/Log.h"
#include "app/readaloud/ReadAloudViewModel.h"
#include "app/bookmodel/BookViewModel.h"

#include "tessellor/books/Book.h"
#include "tessellor/bookview/ViewerBookViewController.h"
#include "tessellor/speech/QNSpeechTextSource.h"
#include "tessellor/core/StorageEntity.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <spdlog/logger.h>

#include <QCoroTask>

#include <cmath>
#include <cstdio>

namespace pagemoor {

namespace {

// Each Entity name picks a child of the user store, and the matching Prefix starts the attribute
// key inside it. For a book with id "42" the text size is kept under "BookContentTextSize42".
// Changing either string makes values already stored unreachable.
const QString textSizeEntity = QStringLiteral("ContentTextSizeEntity");
const QString textSizePrefix = QStringLiteral("BookContentTextSize");
const QString fontEntity = QStringLiteral("ContentFontNameEntity");
const QString fontPrefix = QStringLiteral("BookContentFont");
const QString marginEntity = QStringLiteral("ContentMarginEntity");
const QString marginPrefix = QStringLiteral("BookContentMargin");
const QString lineHeightEntity = QStringLiteral("ContentLineHeightEntity");
const QString lineHeightPrefix = QStringLiteral("BookContentLineHeight");
const QString modeEntity = QStringLiteral("ContentModeEntity");
const QString modePrefix = QStringLiteral("BookContentMode");
const QString paginatedEntity = QStringLiteral("ContentPaginatedEntity");
const QString paginatedPrefix = QStringLiteral("BookContentPaginated");
const QString fastHighlightEntity = QStringLiteral("FastHighlightingEntity");
const QString fastHighlightPrefix = QStringLiteral("BookFastHighlighting");
const QString continuousEntity = QStringLiteral("ContinuousScrollingEntity");
const QString continuousPrefix = QStringLiteral("BookContinuousScrolling");
const QString facingPagesEntity = QStringLiteral("FacingPagesEntity");
const QString facingPagesPrefix = QStringLiteral("BookFacingPages");

// A whole decimal number within 64 bits, with an optional sign.
std::optional<qint64> integerLabel(const QString &text)
{
    // The pattern is stricter than toLongLong, which ignores white space at both ends: " 12" is
    // refused here, as are "iv" and "A-3", while "+7" gives 7.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    // Digits alone do not prove that the number fits: "99999999999999999999" matches the pattern
    // but overflows 64 bits, so ok comes back false and the label counts as no number.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// A null book location becomes an empty optional, so callers can test for "no place" in one way.
OptionalLocation viewLocation(const std::shared_ptr<tessellor::QNBookLocation> &location)
{
    if (!location)
        return std::nullopt;
    return tessellor::BookViewLocation::fromCfi(location->getCFI());
}

// The item a typed page label goes to: of the items with that label, the
// first after the page that holds `here`, else (past the last, or nowhere
// yet) the first. Books whose parts each count from 1 repeat labels.
std::optional<PageLabelItem> pageLabelToGoTo(const QString &text, const OptionalLocation &here,
                                             const QList<PageLabelItem> &labels)
{
    std::optional<PageLabelItem> first;
    // With no current place the search counts as past it from the start, and the first match wins.
    // With labels 1, 2, 3, 1, 2, 3 and the reader on the first "2", asking for "2" gives the fifth
    // item, as the first "2" does not begin after the reader's place.
    bool pastHere = !here;
    for (const PageLabelItem &item : labels) {
        // The place is compared before the label is tested, so an item that itself begins after
        // the current place can be the answer. An item without a place cannot set pastHere, but
        // its label can still match.
        const auto at = viewLocation(item.collection->getBookLocation(item.token));
        // Past the page that holds the place: the first label that begins after it.
        if (!pastHere && at && at->compare(*here) == tessellor::BookViewLocation::Comparison::after)
            pastHere = true;
        if (item.collection->getPageLabel(item.token) != text)
            continue;
        if (pastHere)
            return item;
        // Kept for wrapping round: if no later item has the label, the earliest one in the book is
        // returned. The result stays empty when no item has the label at all.
        if (!first)
            first = item;
    }
    return first;
}

} // namespace

// The row in this list is cast straight to FontName, so the order here must match the order of the
// enum's values. The names are untranslated keys, unlike the entries of fontItems. An unknown name
// gives FontName::nominal.
FontName fontName(const QString &name)
{
    static const QStringList names { QStringLiteral("Default"), QStringLiteral("SansSerif"), QStringLiteral("Old Style"),
                                     QStringLiteral("Modern"), QStringLiteral("Humanist"), QStringLiteral("Monospace"),
                                     QStringLiteral("Open Dyslexic") };
    const int row = names.indexOf(name);
    return row < 0 ? FontName::nominal : static_cast<FontName>(row);
}

// Numbers outside 0 to 3, negative ones included, give "UNKNOWN" instead of failing.
QString contentModeDescription(int mode)
{
    switch (mode) {
    case 0: return QStringLiteral("DAY");
    case 1: return QStringLiteral("NIGHT");
    case 2: return QStringLiteral("SEPIA");
    case 3: return QStringLiteral("CYAN");
    default: return QStringLiteral("UNKNOWN");
    }
}

// Stored settings are pushed into the view first and the view's values are read back last, so what
// gets published is what the view settled on. Both pointers may be null: without a book view model
// there are no stored settings, labels or contents, and without a view the published values keep
// their initial state.
ReaderViewModel::ReaderViewModel(BookViewModel *bookViewModel, tessellor::ViewerBookViewController *navigationProtocol,
                                 QObject *parent)
    : CombineViewModel(parent)
    , fontItems { tr("Default font"), tr("SansSerif"), tr("Old Style"), tr("Modern"), tr("Humanist"), tr("Monospace"),
                  tr("Open Dyslexic") }
    , m_bookViewModel(bookViewModel)
    , m_navigationProtocol(navigationProtocol)
    , m_readerPreferencesViewModel(std::make_unique<ReaderPreferencesViewModel>(
          this, &requestCloseFeatureRelay, bookViewModel ? bookViewModel->book() : nullptr, navigationProtocol))
{
    registerPublished(publishedPrefersFacingPages);
    registerPublished(publishedTextSize);
    registerPublished(publishedFitToWidth);
    registerPublished(publishedFitToHeight);
    registerPublished(publishedScale);
    auto *engine = m_navigationProtocol.data();
    if (engine) {
        _hasPreviousPage.send(engine->hasPreviousPage());
        _hasNextPage.send(engine->hasNextPage());
        canBookContinuousScroll = engine->canSetContinuousScroll();
        // The stored wish counts only if this view can scroll continuously: a stored true with a
        // view that cannot is published as false.
        _isContinuousScrollingOn.send(bookContinuousScrolling() && engine->canSetContinuousScroll());
        engine->setFastHighlightMode(bookFastHighlighting());
        if (engine->canSetFacingPages()) {
            const auto entity = settingEntity(facingPagesEntity);
            // No stored value source means facing pages are not preferred.
            engine->setPreferFacingPages(entity && entity->getBool(key(facingPagesPrefix)));
        }
        // A result of -1 means that no size was stored, and the view then keeps its own.
        if (const int size = bookTextSize(); size != -1)
            engine->setTextSize(size);
    }
    // Page labels take precedence over contents entries. flattenedTOCItemsPublisher is set only
    // for a book without labels, and the contents bindings further down test it before they
    // subscribe.
    if (m_bookViewModel && m_bookViewModel->hasPageLabels())
        loadPageLabels();
    else if (m_bookViewModel)
        flattenedTOCItemsPublisher = m_bookViewModel->tableOfContentsViewModel()->flattenedItemsSubject();

    // A QPointer turns null when the object it points to is destroyed, so a callback delivered
    // later finds nothing to act on instead of a dangling this. The other bindings guard
    // themselves in the same way.
    QPointer<ReaderViewModel> self(this);
    // Where End goes (the slider's end: its last page label, or the last
    // contents entry that leads somewhere) is told to the book view, which
    // may make it ahead.
    const auto toEnd = [self](const OptionalLocation &end) {
        if (self && self->m_navigationProtocol)
            self->m_navigationProtocol->setEndTarget(end);
    };
    if (m_bookViewModel && m_bookViewModel->hasPageLabels()) {
        // Labels are loaded asynchronously, so the end is worked out again for each list that
        // arrives. The slider value 1 picks the last label: with 200 labels it gives index 200,
        // clamped to 199. A missing or empty list gives no end.
        _pageLabelsSubject.publisher().sink([toEnd](const std::optional<QList<PageLabelItem>> &labels) {
            const auto last = pageLabel(1, labels);
            toEnd(last ? viewLocation(last->collection->getBookLocation(last->token)) : std::nullopt);
        }).store(m_subscriptions);
    } else if (flattenedTOCItemsPublisher) {
        // Value 1 starts the search at the last entry and moves back over entries without a place,
        // so the end is somewhere the view can go.
        flattenedTOCItemsPublisher->sink([toEnd](const ContentsEntries &entries) {
            const auto last = indexOfReachableContentsEntry(1, entries);
            toEnd(last ? entries.at(*last)->place : std::nullopt);
        }).store(m_subscriptions);
    }
    // The first value delivered is passed over, so subscribing does not itself move the book.
    // Empty places are ignored too, which lets senders pass on a location without testing it.
    _navigationDestination.publisher().dropFirst().sink([self](const OptionalLocation &location) {
        if (!location)
            return;
        std::printf("ReaderViewModel:navigationDestination navigate to %s\n", qPrintable(location->getCFI()));
        if (self && self->m_navigationProtocol)
            self->m_navigationProtocol->navigate(*location);
    }).store(m_subscriptions);

    // Has to run before the view is read below, so that the published values describe the view
    // with the custom settings in place.
    applyCustomContentSettings();
    if (engine) {
        publishedPrefersFacingPages.set(engine->preferFacingPages());
        publishedTextSize.set(engine->textSize());
        publishedFitToWidth.set(engine->isFitToWidth());
        publishedFitToHeight.set(engine->isFitToHeight());
        publishedScale.set(engine->scale());
    }
}

ReaderViewModel::~ReaderViewModel()
{
    // The subscriptions go first, so a request to turn off raised during shutDown cannot run
    // closeReadAloud on an object that is being destroyed.
    m_readAloudSubscriptions.clear();
    if (m_readAloud)
        m_readAloud->shutDown(); // the model goes with its parent
}

std::shared_ptr<QObject> ReaderViewModel::annotationsViewModel()
{
    // Made on first request and then shared. If the maker returns null, nothing is kept and the
    // next call tries again.
    if (!m_annotationsViewModel && m_annotationsViewModelMaker)
        m_annotationsViewModel = m_annotationsViewModelMaker(*this);
    return m_annotationsViewModel;
}

HighlightItems *ReaderViewModel::highlightItems()
{
    // Null when there is no annotations model or when it does not implement HighlightItems, so
    // callers must test the result. The model stays owned by m_annotationsViewModel.
    return dynamic_cast<HighlightItems *>(annotationsViewModel().get());
}

ReadAloudViewModel *ReaderViewModel::readAloudViewModel()
{
    // One model serves until closeReadAloud lets it go; the next call after that builds a new one.
    if (m_readAloud)
        return m_readAloud;
    const std::shared_ptr<tessellor::Book> book = m_bookViewModel ? m_bookViewModel->book() : nullptr;
    // The speech controller speaks the text of the window's book view.
    auto controller = tessellor::QNBookSpeechController::create(book);
    if (m_navigationProtocol)
        controller->setTextSource(m_navigationProtocol->speechTextSource());
    // This object is passed as parent and so owns the model, even though m_readAloud is a plain
    // pointer.
    m_readAloud = new ReadAloudViewModel(book, std::move(controller), this);
    m_readAloudSubscriptions.clear();
    QPointer<ReaderViewModel> self(this);
    // first() ends the subscription after one request, which is enough because closeReadAloud
    // drops the model.
    m_readAloud->requestingTurnOffReadAloud().first().sink([self](const base::Unit &) {
        if (self)
            self->closeReadAloud();
    }).store(m_readAloudSubscriptions);
    // Announced only after m_readAloud and its subscription are in place, so a receiver that calls
    // readAloudViewModel() gets this same model and does not start a second one.
    _readAloudViewModelMade.send(m_readAloud);
    return m_readAloud;
}

void ReaderViewModel::closeReadAloud()
{
    // Sent even when there is no model, so the state reads as off after any call.
    _ttsIsOn.send(false);
    if (!m_readAloud)
        return;
    // The member is emptied before shutDown runs. If shutting down leads back into this method,
    // the second call finds no model and returns, so the model is not shut down or deleted twice.
    ReadAloudViewModel *model = std::exchange(m_readAloud, nullptr);
    model->shutDown();
    m_readAloudSubscriptions.clear();
    // Let go after the current delivery: the request to turn off may come from
    // inside the model.
    model->deleteLater();
}

QString ReaderViewModel::bookIdText() const
{
    return m_bookViewModel ? m_bookViewModel->id() : QString();
}

QString ReaderViewModel::key(const QString &prefix) const
{
    // The book id keeps the settings of different books apart within one entity. Without a book
    // view model the key would be the bare prefix, a case that settingEntity rules out by
    // returning null.
    return prefix + bookIdText();
}

std::shared_ptr<tessellor::StorageEntity> ReaderViewModel::settingEntity(const QString &child) const
{
    // Null tells callers that nothing can be read or stored, so each of them tests the result
    // before use.
    if (!m_bookViewModel)
        return nullptr;
    return m_quenlowUserStore->getOrCreateChild(child);
}

// The publisher's values count only after hasCustomContentSettings has set
// m_showPublisherContentControls. Until then the getters below behave as if the publisher had set
// nothing, so that method has to run before they are relied on.
bool ReaderViewModel::publisherValuesAvailable() const
{
    return m_showPublisherContentControls && m_navigationProtocol && m_navigationProtocol->contentControls()
        && m_navigationProtocol->contentControls()->areContentControlsEnabled();
}

int ReaderViewModel::bookTextSize() const
{
    const auto entity = settingEntity(textSizeEntity);
    if (!entity)
        return -1;
    const auto size = entity->getInt(key(textSizePrefix));
    // A stored 0 is treated like no size, and the constructor tests for -1 before it touches the
    // view.
    return size == 0 ? -1 : int(size);
}

int ReaderViewModel::bookContentFont() const
{
    const auto entity = settingEntity(fontEntity);
    // Presence is tested instead of the value because 0 is a valid choice, the "Default font" row
    // of fontItems. The order is the stored font, then the publisher's, then 0.
    if (entity && entity->hasAttribute(key(fontPrefix)))
        return int(entity->getInt(key(fontPrefix)));
    if (publisherValuesAvailable())
        return m_navigationProtocol->contentControls()->getFont();
    return 0;
}

// Shared lookup for margin and line height, with the publisher's getter passed as a member
// pointer. The comparison can be exact because the listed choices, such as 1.5 and 2.5, have exact
// binary forms. A stored margin of 2.5 is returned as it is.
std::optional<float> ReaderViewModel::storedChoice(const QString &child, const QString &prefix,
                                                   std::initializer_list<float> valid,
                                                   float (tessellor::QNBookContentControls::*publisher)() const) const
{
    const auto entity = settingEntity(child);
    if (entity && entity->hasAttribute(key(prefix))) {
        const float value = float(entity->getFloat(key(prefix)));
        for (float choice : valid)
            if (value == choice)
                return value;
        // A stored value outside the list ends the search: a margin of 3.0 gives no value, and the
        // publisher's margin is not consulted in its place.
        return std::nullopt;
    }
    // Reached only if nothing is stored for this book. The publisher's value is returned without a
    // check against the valid list.
    if (publisherValuesAvailable())
        return (m_navigationProtocol->contentControls()->*publisher)();
    return std::nullopt;
}

std::optional<float> ReaderViewModel::bookContentMargin() const
{
    return storedChoice(marginEntity, marginPrefix, { 1.0f, 2.5f, 5.0f }, &tessellor::QNBookContentControls::getPageMargin);
}

std::optional<float> ReaderViewModel::bookContentLineHeight() const
{
    return storedChoice(lineHeightEntity, lineHeightPrefix, { 1.0f, 1.5f, 2.0f },
                        &tessellor::QNBookContentControls::getLineHeight);
}

// Empty, not 0, stands for "no choice", since 0 is the day mode and a reader may have picked it.
std::optional<int> ReaderViewModel::bookContentMode() const
{
    const auto entity = settingEntity(modeEntity);
    if (entity && entity->hasAttribute(key(modePrefix)))
        return int(entity->getInt(key(modePrefix)));
    if (publisherValuesAvailable())
        return m_navigationProtocol->contentControls()->getMode();
    return std::nullopt;
}

std::optional<bool> ReaderViewModel::bookContentPaginated() const
{
    // Pagination applies to reflowable books alone, so for other books even a stored value is
    // passed over.
    if (!m_navigationProtocol || !m_navigationProtocol->isBookReflowable())
        return std::nullopt;
    const auto entity = settingEntity(paginatedEntity);
    if (entity && entity->hasAttribute(key(paginatedPrefix)))
        return entity->getBool(key(paginatedPrefix));
    if (publisherValuesAvailable())
        return m_navigationProtocol->contentControls()->isViewPaginated();
    return std::nullopt;
}

bool ReaderViewModel::bookFastHighlighting() const
{
    const auto entity = settingEntity(fastHighlightEntity);
    // A missing entity reads as off.
    return entity && entity->getBool(key(fastHighlightPrefix));
}

bool ReaderViewModel::bookContinuousScrolling() const
{
    const auto entity = settingEntity(continuousEntity);
    return entity && entity->getBool(key(continuousPrefix));
}

// Besides answering, this switches on the publisher's values for the getters through
// m_showPublisherContentControls, so calling it changes what they return.
bool ReaderViewModel::hasCustomContentSettings()
{
    auto *controls = m_navigationProtocol ? m_navigationProtocol->contentControls() : nullptr;
    if (controls && controls->areContentControlsEnabled()) {
        m_showPublisherContentControls = true;
        return true;
    }
    const auto font = settingEntity(fontEntity);
    // bookContentFont() gives 0 both for a stored default font and for none, so the stored
    // attribute itself is checked.
    const bool hasFont = font && font->hasAttribute(key(fontPrefix));
    // Pagination counts only when it is on, whereas mode, line height and margin count as soon as
    // they have a value: a stored mode 0 makes the settings custom, a stored pagination of false
    // does not.
    if (bookContentPaginated().value_or(false) || bookContentMode() || bookContentLineHeight() || bookContentMargin())
        return true;
    return hasFont;
}

void ReaderViewModel::applyCustomContentSettings()
{
    auto *controls = m_navigationProtocol ? m_navigationProtocol->contentControls() : nullptr;
    // The order inside this test matters: hasCustomContentSettings enables the publisher's values
    // that the getters below may return. If nothing is custom, the controls are left untouched.
    if (!controls || !hasCustomContentSettings())
        return;
    const int font = bookContentFont();
    const auto lineHeight = bookContentLineHeight();
    const auto margin = bookContentMargin();
    const auto mode = bookContentMode();
    const auto paginated = bookContentPaginated();
    // setAll takes all five values at once, so gaps need a default. With only a margin of 2.5
    // stored, the call is setAll(0, 1.0, 2.5, 0, false).
    controls->setAll(font, lineHeight.value_or(1.0f), margin.value_or(1.0f), mode.value_or(0), paginated.value_or(false));
    // The paginated view needs these three further settings. setPaginated makes the same calls
    // when pagination is switched on, and the two places have to stay in step.
    if (paginated.value_or(false)) {
        controls->setVerticalPageMargins(0, 0);
        controls->setDisablePaginatedScroll(true);
        controls->setPaginationColumnsMode(2);
    }
}

void ReaderViewModel::bindTextSizeSelection(const base::Publisher<int> &sizes)
{
    // Clearing first makes a second call replace the earlier source, so one selection is not
    // handled twice. The later bind methods that have their own subscription set do the same.
    m_selectTextSizeSubscriptions.clear();
    QPointer<ReaderViewModel> self(this);
    // The first value is not dropped here, so subscribing to a source that delivers at once
    // applies and stores that size. Delivery is moved to the main thread before the view is
    // touched.
    sizes.removeDuplicates().receiveOnMain().sink([self](int size) {
        if (self)
            self->setTextSize(size);
    }).store(m_selectTextSizeSubscriptions);
}

void ReaderViewModel::bindMode(const base::Publisher<int> &modes)
{
    m_modeSubscriptions.clear();
    QPointer<ReaderViewModel> self(this);
    modes.removeDuplicates().sink([self](int mode) {
        if (!self || !self->m_navigationProtocol)
            return;
        // Without content controls the mode is neither stored nor announced, unlike margin and
        // line height, which are stored even then.
        auto *controls = self->m_navigationProtocol->contentControls();
        if (!controls)
            return;
        controls->setMode(mode);
        if (const auto entity = self->settingEntity(modeEntity))
            entity->setInt(mode, self->key(modePrefix));
        // Sent last, when both the view and the store hold the new mode, so a listener that reads
        // them back sees the change.
        self->_contentControlsChanged.send(base::Unit {});
    }).store(m_modeSubscriptions);
}

void ReaderViewModel::bindPaginated(const base::Publisher<bool> &paginated)
{
    m_paginatedSubscriptions.clear();
    QPointer<ReaderViewModel> self(this);
    // Repeats in a row are removed, so setPaginated runs once for each real switch, plus once for
    // the first value delivered.
    paginated.removeDuplicates().sink([self](bool on) {
        if (self)
            self->setPaginated(on);
    }).store(m_paginatedSubscriptions);
}

void ReaderViewModel::setPaginated(bool paginated)
{
    // For a book that is not reflowable nothing is stored or announced, in line with
    // bookContentPaginated, which ignores stored values for such books.
    if (!m_navigationProtocol || !m_navigationProtocol->isBookReflowable())
        return;
    if (auto *controls = m_navigationProtocol->contentControls()) {
        controls->setPaginatedView(paginated);
        if (paginated) {
            controls->setVerticalPageMargins(0, 0);
            controls->setDisablePaginatedScroll(true);
            controls->setPaginationColumnsMode(2);
        }
    }
    // The choice is stored even when the view has no content controls at the moment.
    if (const auto entity = settingEntity(paginatedEntity))
        entity->setBool(paginated, key(paginatedPrefix));
    _contentControlsChanged.send(base::Unit {});
}

void ReaderViewModel::bindFastHighlighting(const base::Publisher<bool> &on)
{
    m_fastHighlightSubscriptions.clear();
    QPointer<ReaderViewModel> self(this);
    on.removeDuplicates().sink([self](bool value) {
        // Without a view the value is not stored either, so the stored setting does not move ahead
        // of what was applied.
        if (!self || !self->m_navigationProtocol)
            return;
        self->m_navigationProtocol->setFastHighlightMode(value);
        if (const auto entity = self->settingEntity(fastHighlightEntity))
            entity->setBool(value, self->key(fastHighlightPrefix));
    }).store(m_fastHighlightSubscriptions);
}

void ReaderViewModel::bindContinuousScrolling(const base::Publisher<bool> &on)
{
    m_continuousScrollingSubscriptions.clear();
    QPointer<ReaderViewModel> self(this);
    // The first value is skipped, so binding alone neither switches the view nor logs an event.
    // Repeats are not filtered out: each later value is applied and logged.
    on.dropFirst().sink([self](bool value) {
        if (!self || !self->m_navigationProtocol)
            return;
        auto *engine = self->m_navigationProtocol.data();
        const bool effective = value && engine->canSetContinuousScroll();
        engine->setContinuousScroll(effective);
        // The reader's wish is stored, not the effective state. If true arrives and the view
        // cannot scroll continuously, the view is set to false and false is published, yet true is
        // kept for this book.
        if (const auto entity = self->settingEntity(continuousEntity))
            entity->setBool(value, self->key(continuousPrefix));
        self->m_analytics->log(value ? AnalyticsEvent::cscroll_on : AnalyticsEvent::cscroll_off,
                               { { QStringLiteral("fqid"), self->bookIdText() }, { QStringLiteral("content"), QStringLiteral("pdf") } });
        self->_isContinuousScrollingOn.send(effective);
        // Asked again after the switch, so the published page-turn states match the view in its
        // new scrolling mode.
        self->_hasPreviousPage.send(engine->hasPreviousPage());
        self->_hasNextPage.send(engine->hasNextPage());
    }).store(m_continuousScrollingSubscriptions);
}

void ReaderViewModel::bindMargin(const base::Publisher<float> &margins)
{
    m_marginSubscriptions.clear();
    QPointer<ReaderViewModel> self(this);
    // The order of the two filters matters. For 1.0, 1.0, 2.5 duplicates go first, then the
    // opening 1.0, which leaves just 2.5. With dropFirst in front, the second 1.0 would pass and
    // be stored as if the reader had chosen it.
    margins.removeDuplicates().dropFirst().sink([self](float margin) {
        if (!self || !self->m_navigationProtocol)
            return;
        if (auto *controls = self->m_navigationProtocol->contentControls())
            controls->setPageMargin(margin);
        if (const auto entity = self->settingEntity(marginEntity))
            entity->setFloat(margin, self->key(marginPrefix));
        self->_contentControlsChanged.send(base::Unit {});
    }).store(m_marginSubscriptions);
}

void ReaderViewModel::bindLineHeight(const base::Publisher<float> &lineHeights)
{
    m_lineHeightSubscriptions.clear();
    QPointer<ReaderViewModel> self(this);
    // As with the margin, duplicates are removed before the first value is dropped, so a repeated
    // initial line height is not stored as a choice.
    lineHeights.removeDuplicates().dropFirst().sink([self](float lineHeight) {
        if (!self || !self->m_navigationProtocol)
            return;
        if (auto *controls = self->m_navigationProtocol->contentControls())
            controls->setLineHeight(lineHeight);
        if (const auto entity = self->settingEntity(lineHeightEntity))
            entity->setFloat(lineHeight, self->key(lineHeightPrefix));
        self->_contentControlsChanged.send(base::Unit {});
    }).store(m_lineHeightSubscriptions);
}

void ReaderViewModel::selectFont(int item)
{
    // The item is at once the row in fontItems and the number stored and given to the view. The
    // range check also guards the fontItems.at call used for logging.
    if (item < 0 || item >= fontItems.size() || !m_navigationProtocol)
        return;
    auto *controls = m_navigationProtocol->contentControls();
    if (!controls)
        return;
    controls->setFont(item);
    if (const auto entity = settingEntity(fontEntity))
        entity->setInt(item, key(fontPrefix));
    m_analytics->log(AnalyticsEvent::CC_font, { { QStringLiteral("fqid"), bookIdText() },
                                                { QStringLiteral("font"), fontItems.at(item) } });
    _contentControlsChanged.send(base::Unit {});
}

void ReaderViewModel::resetContentSettings()
{
    m_analytics->log(AnalyticsEvent::CC_Reset, { { QStringLiteral("fqid"), bookIdText() } });
    // Without a view the reset stops here, after logging, and the stored values stay as they are.
    if (!m_navigationProtocol)
        return;
    if (auto *controls = m_navigationProtocol->contentControls())
        controls->resetAllToDefault();
    // The pairs hold references, which is sound because the names live at file scope for the whole
    // run. Fast highlighting, continuous scrolling and facing pages are not in the list and
    // survive a reset.
    const std::pair<const QString &, const QString &> stored[] = {
        { fontEntity, fontPrefix }, { modeEntity, modePrefix }, { paginatedEntity, paginatedPrefix },
        { lineHeightEntity, lineHeightPrefix }, { marginEntity, marginPrefix }, { textSizeEntity, textSizePrefix },
    };
    // Attributes are removed, not overwritten with defaults, so the getters find nothing stored
    // and can fall back to the publisher's values.
    for (const auto &[child, prefix] : stored)
        if (const auto entity = settingEntity(child))
            entity->removeAttribute(key(prefix));
    const int defaultSize = 4;
    // The size goes straight to the view. Calling this class's setTextSize would store a size
    // again right after the stored one was removed, and would log a size change.
    m_navigationProtocol->setTextSize(defaultSize);
    publishedTextSize.set(m_navigationProtocol->textSize());
    _contentControlsChanged.send(base::Unit {});
}

void ReaderViewModel::setPrefersFacingPages(bool prefers)
{
    if (m_navigationProtocol)
        m_navigationProtocol->setPreferFacingPages(prefers);
    // Stored and published even without a view, so the preference is there for the constructor to
    // apply when the book is next opened.
    if (const auto entity = settingEntity(facingPagesEntity))
        entity->setBool(prefers, key(facingPagesPrefix));
    publishedPrefersFacingPages.set(prefers);
}

void ReaderViewModel::setTextSize(int size)
{
    // Sizes outside the book view's range are brought into it.
    if (m_navigationProtocol) {
        const int minimum = m_navigationProtocol->minTextSize();
        const int maximum = m_navigationProtocol->maxTextSize();
        // std::clamp requires the lower bound not to exceed the upper one, so the range is used
        // only if it makes sense. With a range of 1 to 10, a request for 14 becomes 10.
        if (minimum > 0 && minimum <= maximum)
            size = std::clamp(size, minimum, maximum);
    }
    // Read before the view is changed, as it decides between the two events below. Comparing after
    // the clamp means a request beyond the maximum logs nothing when the view is already there.
    // Without a view both numbers are equal and no event is logged.
    const int current = m_navigationProtocol ? m_navigationProtocol->textSize() : size;
    if (current < size)
        m_analytics->log(AnalyticsEvent::font_increase, { { QStringLiteral("fqid"), bookIdText() } });
    else if (size < current)
        m_analytics->log(AnalyticsEvent::font_decrease, { { QStringLiteral("fqid"), bookIdText() } });
    if (m_navigationProtocol)
        m_navigationProtocol->setTextSize(size);
    if (const auto entity = settingEntity(textSizeEntity))
        entity->setInt(size, key(textSizePrefix));
    publishedTextSize.set(size);
}

void ReaderViewModel::fitToWidth()
{
    if (m_navigationProtocol)
        m_navigationProtocol->fitToWidth();
    m_analytics->log(AnalyticsEvent::fit_to_screen, { { QStringLiteral("fqid"), bookIdText() } });
    // The two fit flags exclude each other: each fit method sets its own and clears the other, and
    // setScale clears both.
    publishedFitToWidth.set(true);
    publishedFitToHeight.set(false);
}

void ReaderViewModel::fitToHeight()
{
    if (m_navigationProtocol)
        m_navigationProtocol->fitToHeight();
    m_analytics->log(AnalyticsEvent::fit_to_screen, { { QStringLiteral("fqid"), bookIdText() } });
    publishedFitToWidth.set(false);
    publishedFitToHeight.set(true);
}

void ReaderViewModel::setScale(double scale)
{
    if (m_navigationProtocol)
        m_navigationProtocol->setScale(scale);
    // An explicit scale ends both fits, so no fit control is left showing as active beside it.
    publishedFitToWidth.set(false);
    publishedFitToHeight.set(false);
    publishedScale.set(scale);
}

BackToPageViewModel &ReaderViewModel::backToPageViewModel()
{
    // Built on first use for the view held at that moment, then kept for this object's life. The
    // reference returned stays owned here.
    if (!m_backToPage)
        m_backToPage = std::make_unique<BackToPageViewModel>(m_navigationProtocol);
    return *m_backToPage;
}

void ReaderViewModel::loadPageLabels()
{
    QPointer<ReaderViewModel> self(this);
    auto book = m_bookViewModel ? m_bookViewModel->book() : nullptr;
    if (!book)
        return;
    // The pointer and the book are parameters, not captures. A coroutine copies its parameters
    // into its own frame, while captures live in the lambda object, which is gone at the end of
    // this statement although the coroutine may still be waiting. The shared pointer also keeps
    // the book alive during the wait.
    [](QPointer<ReaderViewModel> self, std::shared_ptr<tessellor::Book> book) -> QCoro::Task<> {
        std::shared_ptr<tessellor::QNPageLabelCollection> collection;
        try {
            collection = co_await book->getPageLabels();
        } catch (const std::exception &) {
            // On failure the labels subject and the largest label keep their earlier values, and
            // pageLabelsLoaded is not emitted.
            Log::general().error("Unable to load page labels");
            co_return;
        }
        // The model may have been destroyed while the labels were loading, so it is tested after
        // the wait and before any member is touched.
        if (!self || !collection)
            co_return;
        QList<PageLabelItem> items;
        for (const auto &token : collection->tokens())
            items.append({ token, collection });
        // Set before the labels are sent, because the sink that builds the current page label
        // reads this number together with the list.
        self->largestIntegerLabel = largestIntegerLabelOf(items);
        self->_pageLabelsSubject.send(items);
        emit self->pageLabelsLoaded();
    }(self, book);
}

std::optional<qint64> ReaderViewModel::largestIntegerLabelOf(const QList<PageLabelItem> &items)
{
    if (items.size() < 2)
        return std::nullopt;
    // Walks back from the end and stops at the first whole number, so it goes by position in the
    // book: for "i", "1", "2", "3", "A-1" the result is 3. Empty labels and labels such as "A-1"
    // are passed over, and the very first label is not looked at.
    for (qsizetype i = items.size() - 1; i >= 1; --i) {
        const QString text = items[i].collection->getPageLabel(items[i].token);
        if (text.isEmpty())
            continue;
        if (const auto value = integerLabel(text))
            return value;
    }
    return std::nullopt;
}

namespace {

// The entry that holds a place among entries in book order: the last one
// that begins at or before it (the first one for a place before every
// entry). Taking the first entry at or after it put the knob a page ahead of
// the page shown, and at the end of the book on the last page. Entries
// without a place are passed over. A place that names a whole document of
// the reading order ("/6/10", a fixed-layout page or a section that failed
// to load) is held by that document's first entry, though the entry's own
// place steps into the document and so lies after it.
template<typename List, typename PlaceOf>
std::optional<int> indexHolding(const OptionalLocation &location, const List &list, PlaceOf placeOf)
{
    if (!location)
        return std::nullopt;
    const auto &place = location->cfi();
    // A place without steps names a document of the reading order and no point inside it.
    const bool wholeDocument = place && place->steps().isEmpty();
    const auto inPlacedDocument = [&](const OptionalLocation &at) {
        return wholeDocument && at && at->cfi() && at->cfi()->spineIndex() == place->spineIndex();
    };
    std::optional<int> first;
    std::optional<int> holding;
    OptionalLocation holdingAt;
    // Relies on the list being in book order, since the loop stops at the first entry that begins
    // after the place. With entries on pages 10, 20 and 30, a place on page 25 gives index 1.
    for (int i = 0; i < list.size(); ++i) {
        const auto at = placeOf(list.at(i));
        if (!at)
            continue;
        if (!first)
            first = i;
        if (at->compare(*location) == tessellor::BookViewLocation::Comparison::after) {
            // For the place "/6/10", an entry that steps into that document compares as after it
            // but still belongs to it, so it is taken. This is skipped if the entry held so far
            // already lies in the same document, which keeps the document's first entry.
            if (inPlacedDocument(at) && !inPlacedDocument(holdingAt))
                holding = i;
            break;
        }
        holding = i;
        holdingAt = at;
    }
    // Nothing is held when the place lies before every entry, and the first entry with a place
    // stands in. If no entry has a place, the result is empty.
    return holding ? holding : first;
}

// The entry under a slider value: the list cut into equal parts.
std::optional<int> indexAtValue(float value, int count)
{
    // NaN has to be caught here, because converting it to int is undefined and the clamp would
    // come too late.
    if (count <= 0 || std::isnan(value))
        return std::nullopt;
    // With 4 entries, 0.5 gives index 2 and 0.99 gives 3. The value 1.0 gives 4, one past the end,
    // and the clamp brings it back to 3; a negative value becomes 0.
    return std::clamp(int(std::floor(double(value) * count)), 0, count - 1);
}

} // namespace

std::optional<int> ReaderViewModel::indexOfPageLabel(const OptionalLocation &location,
                                                     const std::optional<QList<PageLabelItem>> &labels)
{
    // No list, as before the labels have loaded, gives no index, and sliderPosition turns that
    // into 0.
    if (!labels)
        return std::nullopt;
    return indexHolding(location, *labels, [](const PageLabelItem &item) {
        return viewLocation(item.collection->getBookLocation(item.token));
    });
}

std::optional<int> ReaderViewModel::indexOfContentsEntry(const OptionalLocation &location, const ContentsEntries &entries)
{
    return indexHolding(location, entries, [](const std::shared_ptr<TableOfContentsItemViewModel> &entry) {
        // A null entry is treated like one without a place, so indexHolding passes over it and
        // does not return its index.
        return entry ? entry->place : std::nullopt;
    });
}

// Returns exactly the entry under the value, which may lead nowhere, or null for an empty list. It
// suits naming an entry; to go somewhere use indexOfReachableContentsEntry.
std::shared_ptr<TableOfContentsItemViewModel> ReaderViewModel::contentsEntry(float value, const ContentsEntries &entries)
{
    const auto index = indexAtValue(value, int(entries.size()));
    return index ? entries.at(*index) : nullptr;
}

std::optional<int> ReaderViewModel::indexOfReachableContentsEntry(float value, const ContentsEntries &entries)
{
    const auto index = indexAtValue(value, int(entries.size()));
    if (!index)
        return std::nullopt;
    // The bounds are tested here because stepping outwards runs off one end of the list before the
    // other end is reached.
    const auto leads = [&](int i) {
        return i >= 0 && i < entries.size() && entries.at(i) && entries.at(i)->place;
    };
    // The nearest entry that leads somewhere, the earlier one of two as near.
    for (int distance = 0; distance < entries.size(); ++distance) {
        // The lower side is tried first, which settles ties: with 5 entries and no place at index
        // 3, index 2 is tried before 4. Distances up to the size less one reach the whole list
        // from any start.
        if (leads(*index - distance))
            return *index - distance;
        if (leads(*index + distance))
            return *index + distance;
    }
    return std::nullopt;
}

std::optional<PageLabelItem> ReaderViewModel::pageLabel(float value, const std::optional<QList<PageLabelItem>> &labels)
{
    // Labels that are missing or empty give no item, so callers need no separate test of the list.
    const auto index = labels ? indexAtValue(value, int(labels->size())) : std::nullopt;
    if (!index)
        return std::nullopt;
    return labels->at(*index);
}

float ReaderViewModel::sliderPosition(std::optional<int> index, int count)
{
    // One label (or none) has no span to place a position on.
    if (!index || count <= 1)
        return 0;
    // Dividing by count - 1 puts the last entry exactly at 1. For 5 entries index 2 becomes 0.5,
    // and indexAtValue takes 0.5 * 5 = 2.5 back to 2, so a knob set from an index names that same
    // entry.
    return float(*index) / float(count - 1);
}

void ReaderViewModel::bindNavigationEvents(const base::Publisher<BookLocation> &navigation,
                                           const base::Publisher<base::Unit> &historyCleared,
                                           const base::Publisher<BookLocation> &scrolling)
{
    // These subscriptions also include those made by bindContentsNavigation, so a second call
    // replaces both sets together.
    m_navigationEventsSubscriptions.clear();
    QPointer<ReaderViewModel> self(this);
    navigation.sink([self](const BookLocation &location) {
        if (!self)
            return;
        self->navigationEventsSubject.send(location);
        if (auto *engine = self->m_navigationProtocol.data()) {
            self->_hasPreviousPage.send(engine->hasPreviousPage());
            self->_hasNextPage.send(engine->hasNextPage());
        }
        // A move to another place ends the automatic scrolling of read aloud while speech is on.
        // The scrolling publisher does not do this, since its sink below just passes the location
        // on.
        if (self->_ttsIsOn.value())
            self->stopReadAloudAutoScroll();
    }).store(m_navigationEventsSubscriptions);
    scrolling.sink([self](const BookLocation &location) {
        if (self)
            self->scrollEventsSubject.send(location);
    }).store(m_navigationEventsSubscriptions);

    // Shared by navigation and by clearing the history, as both can change the two lists. The
    // button shows while there is somewhere to go back or forward to.
    auto updateBackToPage = [self] {
        if (!self)
            return;
        auto &backToPage = self->backToPageViewModel();
        if (auto *engine = backToPage.bookReader())
            backToPage._shouldShowBackToPageButton.send(!engine->backNavigationList().isEmpty()
                                                        || !engine->forwardNavigationList().isEmpty());
    };
    navigation.sink([updateBackToPage](const BookLocation &) { updateBackToPage(); }).store(m_navigationEventsSubscriptions);
    historyCleared.sink([updateBackToPage](const base::Unit &) { updateBackToPage(); }).store(m_navigationEventsSubscriptions);

    // Decided once, when binding. A book without labels is handed to bindContentsNavigation, and
    // everything after this branch is for labelled books.
    const bool hasLabels = m_bookViewModel && m_bookViewModel->book() && m_bookViewModel->book()->containsPageLabels();
    if (!hasLabels) {
        bindContentsNavigation(navigation.mergeWith(scrolling));
        return;
    }
    // The knob, like the page field and the tooltip, follows each place
    // shown as it comes (the page reports a scroll only once it rests).
    const auto locations = navigation.mergeWith(scrolling);
    // Each place is paired with the newest label list at that moment. Without a list the index is
    // empty and the count 0, which puts the knob at 0.
    locations.withLatestFrom(_pageLabelsSubject.publisher())
        .sink([self](const std::tuple<BookLocation, std::optional<QList<PageLabelItem>>> &pair) {
            if (!self)
                return;
            const auto &[location, labels] = pair;
            self->_scrubberValue.send(sliderPosition(indexOfPageLabel(location, labels), labels ? int(labels->size()) : 0));
        }).store(m_navigationEventsSubscriptions);
    // The label text is compared before the list is joined in, so several places on one page lead
    // to one search through the labels.
    locations
        .map([self](const BookLocation &location) -> QString {
            return self && self->m_navigationProtocol ? self->m_navigationProtocol->pageLabel(location) : QString();
        })
        .removeDuplicates()
        .withLatestFrom(_pageLabelsSubject.publisher())
        .sink([self](const std::tuple<QString, std::optional<QList<PageLabelItem>>> &pair) {
            if (!self)
                return;
            const auto &[text, labels] = pair;
            // A pair of current label and last number. With 200 as the largest integer label, "12"
            // gives "12" and "200", while "iv" gives "iv" and no total. Text that matches no label
            // leaves the first part empty.
            std::pair<QString, std::optional<QString>> result { QString(), std::nullopt };
            const bool matches = labels && std::any_of(labels->begin(), labels->end(), [&](const PageLabelItem &item) {
                return item.collection->getPageLabel(item.token) == text;
            });
            if (matches) {
                result.first = text;
                if (integerLabel(text) && self->largestIntegerLabel)
                    result.second = QString::number(*self->largestIntegerLabel);
            }
            self->_currentPageLabelString.send(result);
        }).store(m_navigationEventsSubscriptions);
    // Driven by the knob's own value, so the spoken text follows it whichever binding moved it.
    _scrubberValue.publisher().withLatestFrom(_pageLabelsSubject.publisher())
        .sink([self](const std::tuple<float, std::optional<QList<PageLabelItem>>> &pair) {
            if (!self)
                return;
            const auto label = pageLabel(std::get<0>(pair), std::get<1>(pair));
            self->_scrubberAccessibilityValue.send(
                label ? label->collection->getChapterTitle(label->token) + QStringLiteral(", ")
                            + label->collection->getPageLabel(label->token)
                      : QString());
        }).store(m_navigationEventsSubscriptions);
}

void ReaderViewModel::bindScrubber(const base::Publisher<float> &value, const base::Publisher<bool> &scrubbing,
                                   const base::Publisher<bool> &released, const base::Publisher<base::Unit> &previousPage,
                                   const base::Publisher<base::Unit> &nextPage)
{
    // Also drops what bindContentsScrubber subscribed earlier, so rebinding the slider does not
    // navigate twice on one release.
    m_navigationInputSubscriptions.clear();
    QPointer<ReaderViewModel> self(this);
    const bool hasLabels = m_bookViewModel && m_bookViewModel->book() && m_bookViewModel->book()->containsPageLabels();
    if (hasLabels) {
        // Values that arrive while scrubbing is false are filtered out, so they show no toast.
        value.withLatestFrom(scrubbing)
            .filter([](const std::tuple<float, bool> &pair) { return std::get<1>(pair); })
            .map([](const std::tuple<float, bool> &pair) { return std::get<0>(pair); })
            .withLatestFrom(_pageLabelsSubject.publisher())
            .sink([self](const std::tuple<float, std::optional<QList<PageLabelItem>>> &pair) {
                if (!self)
                    return;
                const auto label = pageLabel(std::get<0>(pair), std::get<1>(pair));
                if (!label)
                    return;
                const QString title = label->collection->getChapterTitle(label->token);
                const QString text = label->collection->getPageLabel(label->token);
                self->_scrubberAccessibilityValue.send(title + QStringLiteral(", ") + text);
                self->_scrubbingToastText.send(std::make_pair(title, text));
            }).store(m_navigationInputSubscriptions);
        // The first state is skipped and just changes to true go on, each taking the slider value
        // of that moment. The two joins nest their results as ((released, value), labels), which
        // explains the double std::get below.
        released.dropFirst()
            .filter([](bool on) { return on; })
            .withLatestFrom(value)
            .withLatestFrom(_pageLabelsSubject.publisher())
            .sink([self](const std::tuple<std::tuple<bool, float>, std::optional<QList<PageLabelItem>>> &pair) {
                if (!self)
                    return;
                const auto label = pageLabel(std::get<1>(std::get<0>(pair)), std::get<1>(pair));
                if (!label)
                    return;
                const auto location = viewLocation(label->collection->getBookLocation(label->token));
                self->m_analytics->log(AnalyticsEvent::scrubber_change, {});
                // The move itself happens in the constructor's subscriber, which ignores an empty
                // location, so a label without a place leaves the book where it is.
                self->_navigationDestination.send(location);
            }).store(m_navigationInputSubscriptions);
    } else if (flattenedTOCItemsPublisher) {
        bindContentsScrubber(value, scrubbing, released);
    }
    // Unfiltered on purpose of clearing: any value of released, even the first or false, removes
    // the toast.
    released.sink([self](bool) {
        if (self)
            self->_scrubbingToastText.send(std::nullopt);
    }).store(m_navigationInputSubscriptions);
    auto stepBack = [self](const base::Unit &) {
        if (!self || !self->m_navigationProtocol)
            return;
        if (self->m_navigationProtocol->canGoBack()) {
            self->m_navigationProtocol->back();
            self->m_navigationProtocol->clearNavigationHistory();
        }
    };
    previousPage.sink(stepBack).store(m_navigationInputSubscriptions);
    nextPage.sink(stepBack).store(m_navigationInputSubscriptions);
}

void ReaderViewModel::bindGoToPage(const base::Publisher<QString> &requests)
{
    QPointer<ReaderViewModel> self(this);
    // Kept in m_subscriptions, which this method does not clear, unlike bindScrubber. It is meant
    // to be called once per model, as a second call would handle each request twice.
    requests.withLatestFrom(_pageLabelsSubject.publisher())
        .sink([self](const std::tuple<QString, std::optional<QList<PageLabelItem>>> &pair) {
            if (!self)
                return;
            const auto &[text, labels] = pair;
            if (!self->m_bookViewModel || !self->m_bookViewModel->hasPageLabels() || text.isEmpty())
                return;
            // Comes before the lookup, so a request stops the automatic scrolling even if the
            // labels are not there yet or the page turns out not to exist.
            self->stopReadAloudAutoScroll();
            // Without labels it cannot be told whether the page exists, so no error is reported.
            if (!labels || labels->isEmpty())
                return;
            // The current place decides between repeated labels; without a view pageLabelToGoTo
            // takes the first match.
            const OptionalLocation here = self->m_navigationProtocol ? self->m_navigationProtocol->currentLocation()
                                                                     : std::nullopt;
            if (const auto item = pageLabelToGoTo(text, here, *labels)) {
                self->_navigationDestination.send(viewLocation(item->collection->getBookLocation(item->token)));
                return;
            }
            self->_errorMessages.send(tr("Page %1 doesn't exist in this title, please try another page.").arg(text));
        }).store(m_subscriptions);
}

std::optional<int> ReaderViewModel::contentsEntryShown(const BookLocation &location, const ContentsEntries &entries) const
{
    // The book's last screen is the slider's end: the last entries may begin
    // below its top, where the place shown lies, and the knob would stand at
    // an entry before them, End still to do. A book of one screen is at its
    // start.
    const auto *engine = m_navigationProtocol.data();
    // Value 1 asks for the last entry, and the search then moves back to one with a place: if the
    // last of 8 entries has none, index 6 is returned. Without a view, or with no entries, the
    // ordinary lookup below applies.
    if (engine && engine->showsLastScreen() && !entries.isEmpty())
        return indexOfReachableContentsEntry(1, entries);
    return indexOfContentsEntry(location, entries);
}

// A book without page labels: the slider stands for its contents entries.
// The knob and the name its tooltip gives come from one entry, at each
// place shown (the page reports a scroll only once it rests).
void ReaderViewModel::bindContentsNavigation(const base::Publisher<BookLocation> &locations)
{
    // Called from bindNavigationEvents, which clears the subscription set used here beforehand.
    // Without contents entries there is nothing for the slider to stand for.
    if (!flattenedTOCItemsPublisher)
        return;
    QPointer<ReaderViewModel> self(this);
    locations.withLatestFrom(*flattenedTOCItemsPublisher)
        .sink([self](const std::tuple<BookLocation, ContentsEntries> &pair) {
            if (!self)
                return;
            const auto &[location, entries] = pair;
            const auto index = self->contentsEntryShown(location, entries);
            // An index from contentsEntryShown belongs to an entry that has a place, so the entry
            // is not null here. The title goes out before the knob's value, so a listener to the
            // knob already finds the matching name.
            self->_sliderPlaceTitle.send(index ? entries.at(*index)->title : QString());
            self->_scrubberValue.send(sliderPosition(index, int(entries.size())));
        }).store(m_navigationEventsSubscriptions);
    _scrubberValue.publisher().withLatestFrom(*flattenedTOCItemsPublisher)
        .sink([self](const std::tuple<float, ContentsEntries> &pair) {
            if (!self)
                return;
            // The knob's value comes back to an entry by the equal-parts rule, which may land on a
            // null entry; the text is then empty.
            const auto entry = contentsEntry(std::get<0>(pair), std::get<1>(pair));
            self->_scrubberAccessibilityValue.send(
                entry ? entry->title + QStringLiteral(", ") + entry->collection->getPageLabel(entry->token) : QString());
        }).store(m_navigationEventsSubscriptions);
}

// The caller must have checked flattenedTOCItemsPublisher, which is dereferenced here without a
// test. The subscriptions join those that bindScrubber clears, so this is to be called from there.
void ReaderViewModel::bindContentsScrubber(const base::Publisher<float> &value, const base::Publisher<bool> &scrubbing,
                                           const base::Publisher<bool> &released)
{
    QPointer<ReaderViewModel> self(this);
    value.withLatestFrom(scrubbing)
        .filter([](const std::tuple<float, bool> &pair) { return std::get<1>(pair); })
        .map([](const std::tuple<float, bool> &pair) { return std::get<0>(pair); })
        .withLatestFrom(*flattenedTOCItemsPublisher)
        .sink([self](const std::tuple<float, ContentsEntries> &pair) {
            if (!self)
                return;
            // An entry that leads nowhere is not named: the release goes to the one named.
            const auto &[value, entries] = pair;
            const auto index = indexOfReachableContentsEntry(value, entries);
            if (!index)
                return;
            const auto &entry = entries.at(*index);
            const QString label = entry->collection->getPageLabel(entry->token);
            self->_scrubberAccessibilityValue.send(entry->title + QStringLiteral(", ") + label);
            self->_scrubbingToastText.send(std::make_pair(entry->title, label));
        }).store(m_navigationInputSubscriptions);
    // As for labelled books, a change of released to true takes the slider value of that moment,
    // and the tuple nests in the same way.
    released.dropFirst()
        .filter([](bool on) { return on; })
        .withLatestFrom(value)
        .withLatestFrom(*flattenedTOCItemsPublisher)
        .sink([self](const std::tuple<std::tuple<bool, float>, ContentsEntries> &pair) {
            if (!self)
                return;
            const float value = std::get<1>(std::get<0>(pair));
            const ContentsEntries &entries = std::get<1>(pair);
            // The knob never stays where the book did not go: at the entry
            // gone to, or back at the book's place when no entry leads anywhere.
            const auto index = indexOfReachableContentsEntry(value, entries);
            if (!index) {
                // Dragging does not write to _scrubberValue, so it still holds the position of the
                // place shown, and sending it again puts the knob back there.
                if (!entries.isEmpty())
                    self->_scrubberValue.send(self->_scrubberValue.value());
                return;
            }
            // Moves the knob only if the search left the entry under it. With 5 entries and a
            // release at 0.7 the knob is over index 3; if that has no place and index 2 has one,
            // the knob is sent to 0.5.
            if (index != indexAtValue(value, int(entries.size())))
                self->_scrubberValue.send(sliderPosition(index, int(entries.size())));
            // indexOfReachableContentsEntry returns only entries with a place, so the location
            // sent here is not empty.
            self->_navigationDestination.send(entries.at(*index)->place);
        }).store(m_navigationInputSubscriptions);
}

} // namespace pagemoor
