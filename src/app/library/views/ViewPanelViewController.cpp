/*
 * Builds the book panel's widgets once in loadView() and refills them for each book in populate().
 * Cover, download state and claims address arrive through callbacks or a coroutine, so each of
 * these checks that the controller still exists, and the cover and claims also check that their
 * book is still the one shown. A tab choice runs through handleButtonClick(), which switches the
 * stacked content and then has updateDocViewHeight() set how far the document scrolls. Requests to
 * close go to the coordinator; the panel does not hide itself.
 */
#include "app/library/views/ViewPanelViewController.h"

#include "app/style/AccessibilitySettings.h"

#include "app/config/dependencies/DependencyValues.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/library/LibraryCoordinator.h"
#include "app/library/views/AccessibilityClaimsAddress.h"
#include "app/library/views/AccessibilityClaimsViewController.h"
#include "app/library/views/BookDetailsViewController.h"
#include "app/library/views/BookFacts.h"
#include "app/library/views/CoverImageCache.h"
#include "app/library/views/EscapableView.h"
#include "app/library/views/LibraryColors.h"
#include "app/library/views/LibraryIcons.h"
#include "app/library/views/NoAccessibilityClaimsViewController.h"
#include "app/library/views/ResourceKindTag.h"
#include "app/style/RotorItemProtocol.h"
#include "app/views/basic/BasicBox.h"
#include "tessellor/books/Book.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

namespace pagemoor {

namespace {


// The panel's texts and close button as the navigation lists know them:
// listed by their text or label, focus moves to the widget itself.
class RotorLabel : public QLabel, public RotorItemProtocol
{
public:
    using QLabel::QLabel;
    // The label follows the shown text, so a later setText() needs no second update here. The cast
    // in the next method is needed because the const method must hand out a non-const object that
    // can take the focus.
    QString rotorLabel() const override { return text(); }
    QObject *rotorTargetElement() const override { return const_cast<RotorLabel *>(this); }
};

class RotorToolButton : public QToolButton, public RotorItemProtocol
{
public:
    using QToolButton::QToolButton;
    // The button shows only an icon, so its accessible name serves as the label; it must be set
    // for the entry to have a text.
    QString rotorLabel() const override { return accessibleName(); }
    QObject *rotorTargetElement() const override { return const_cast<RotorToolButton *>(this); }
};

// The strip beside the panel. It acts on the press, not on the release, and reports through a
// plain callback because the class declares no signals of its own.
class CloseArea : public QWidget
{
public:
    using QWidget::QWidget;
    std::function<void()> onPress;

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        if (onPress)
            onPress();
    }
};

// A tab of the panel's tab strip: its title, underlined while selected.
class PanelTabButton : public QAbstractButton
{
public:
    using QAbstractButton::QAbstractButton;
    // Painting reads this flag but nothing watches it, so whoever changes it must also call
    // update().
    bool selected = false;

    QSize sizeHint() const override
    {
        // The width is the text plus 17, so a title 50 wide gives a tab of 67 by 40.
        return QSize(QFontMetrics(font()).horizontalAdvance(text()) + 5 + 4 + 8, 40);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor link = librarycolors::named("PaletteLinkText", "#006C94");
        painter.setPen(selected ? link : librarycolors::named("PaletteBrightText", "#1C1C1C"));
        painter.setFont(font());
        // The text is centred in a rectangle 4 shorter at the bottom, which keeps it clear of the
        // 3 pixel underline.
        painter.drawText(rect().adjusted(0, 0, 0, -4), Qt::AlignCenter, text());
        if (selected)
            painter.fillRect(QRect(0, height() - 3, width(), 3), link);
        if (hasFocus()) {
            painter.setPen(QPen(link, 2));
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
        }
    }
};

} // namespace

// The cover of the panel's book as a button, with the download overlay.
class InfoCoverButton : public QAbstractButton, public RotorItemProtocol
{
public:
    explicit InfoCoverButton(QWidget *parent = nullptr) : QAbstractButton(parent)
    {
        m_grow.setDuration(200);
        m_grow.setEasingCurve(QEasingCurve::InOutQuad);
        // Each animation step stores only the extra size; shownSize() adds it to the cover's own
        // size, so a cover that arrives during the animation is drawn correctly too.
        QObject::connect(&m_grow, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_extra = value.toReal();
            update();
        });
    }
    QString rotorLabel() const override { return accessibleName(); }
    QObject *rotorTargetElement() const override { return const_cast<InfoCoverButton *>(this); }
    QImage cover;
    std::optional<DownloadState> state;
    // The size at rest. populate() keeps it within 110 by 146, which the widget's size and the
    // hover growth rely on.
    QSize coverSize{110, 146};

    // The largest cover plus the 6 it gains under the pointer, so the layout does not move when it
    // grows.
    QSize sizeHint() const override { return QSize(116, 152); }
    // The cover as drawn now: under the pointer it grows by 6 in both directions.
    QSizeF shownSize() const { return QSizeF(coverSize) + QSizeF(m_extra, m_extra); }

protected:
    void enterEvent(QEnterEvent *event) override
    {
        animateHover(true);
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        animateHover(false);
        QAbstractButton::leaveEvent(event);
    }
    // 0.2 s, eased; at once under Reduce Motion.
    void animateHover(bool over)
    {
        const qreal target = over ? 6 : 0;
        m_grow.stop();
        if (AccessibilitySettings::instance().shouldReduceMotion()) {
            m_extra = target;
            update();
            return;
        }
        // Starting from the present value avoids a jump when the pointer turns back midway:
        // leaving at an extra of 4 runs from 4 to 0, not from 6.
        m_grow.setStartValue(m_extra);
        m_grow.setEndValue(target);
        m_grow.start();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The cover is centred in the widget: at rest a 110 by 146 cover in 116 by 152 starts at
        // (3, 3), fully grown at (0, 0).
        const QSizeF size = shownSize();
        const QRectF r(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        QPainterPath clip;
        clip.addRoundedRect(r, 8, 8);
        painter.fillPath(clip.translated(0, 2), QColor(0, 0, 0, 50));
        painter.fillPath(clip, librarycolors::named("PaletteAllOnes", "#FFFFFF"));
        // Loaded at the first paint and then shared by later paints; it stands in while the book
        // has no cover image.
        static const QImage fallback(QStringLiteral(":/images/default-cover.png"));
        // The clip rounds the image's corners and must end here, because the focus outline below
        // lies 2 pixels outside the cover and would be cut off.
        painter.save();
        painter.setClipPath(clip);
        painter.drawImage(r, cover.isNull() ? fallback : cover);
        painter.restore();
        // A running download darkens the cover under a progress ring; a book on the device gets a
        // badge in the top right corner. With no state, or another one, the cover stays plain.
        if (state && state->isDownloading()) {
            painter.fillPath(clip, QColor(0, 0, 0, 178));
            libraryicons::paintProgressRing(painter, QRectF(r.center() - QPointF(18, 18), QSizeF(36, 36)),
                                            state->progress, QColor(QStringLiteral("#75CFEC")));
        } else if (state && state->kind == DownloadState::Kind::bookOnDevice) {
            libraryicons::paintCheckBadge(painter, QRectF(r.right() - 24, r.top() + 4, 20, 20));
        }
        if (hasFocus()) {
            painter.setPen(QPen(librarycolors::named("PaletteLinkText", "#006C94"), 3));
            painter.drawRoundedRect(r.adjusted(-2, -2, 2, 2), 9, 9);
        }
    }

private:
    QVariantAnimation m_grow;
    qreal m_extra = 0;
};

// No widget exists yet: the pointers stay null until loadView() runs. Methods that use them
// without a check need the view first, which is why populate() and registerRotorItems() begin by
// calling view().
ViewPanelViewController::ViewPanelViewController(LibraryCoordinator *coordinator, QObject *parent)
    : InfoPanelViewController(parent)
    , m_coordinator(coordinator)
{
}

ViewPanelViewController::~ViewPanelViewController() = default;

QWidget *ViewPanelViewController::loadView()
{
    auto *root = new EscapableView;
    root->setObjectName(QStringLiteral("viewPanel"));
    // The callbacks below hold this guarded pointer rather than the bare controller, so one that
    // runs after the controller is destroyed does nothing.
    QPointer<ViewPanelViewController> self(this);
    root->onEscape = [self] {
        if (self)
            self->close(true);
    };
    auto *rootLayout = new QHBoxLayout(root);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    rootLayout->setSpacing(0);
    auto *closeArea = new CloseArea(root);
    closeArea->setObjectName(QStringLiteral("viewPanelCloseArea"));
    closeArea->onPress = [self] {
        if (self)
            self->close(true);
    };
    m_closeArea = closeArea;
    // The outer box: the panel's heading in the navigation lists, not a tab stop.
    auto *outerBox = new BasicBox(root);
    outerBox->setAcceptsFirst(false);
    m_panel = outerBox;
    m_panel->setObjectName(QStringLiteral("viewPanelBody"));
    m_panel->setFixedWidth(panelWidth);
    m_panel->setAutoFillBackground(true);
    m_panel->setAccessibleName(tr("Book Information"));
    auto *shadow = new QGraphicsDropShadowEffect(m_panel);
    shadow->setColor(QColor(0, 0, 0, 41));
    shadow->setOffset(-4, 0);
    shadow->setBlurRadius(16);
    // The offset of -4 throws the shadow to the left, over the library. The effect belongs to the
    // panel from here on.
    m_panel->setGraphicsEffect(shadow);
    // With stretch 1 against a panel of fixed width, the close area takes the rest: in a root 1200
    // wide it gets 740 beside the panel's 460.
    rootLayout->addWidget(closeArea, 1);
    rootLayout->addWidget(m_panel);

    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 8, 0, 0);
    m_closeButton = new RotorToolButton(m_panel);
    m_closeButton->setObjectName(QStringLiteral("viewPanelCloseButton"));
    m_closeButton->setAutoRaise(true);
    m_closeButton->setIconSize(QSize(20, 20));
    m_closeButton->setFixedSize(36, 36);
    m_closeButton->setToolTip(tr("Close Panel"));
    m_closeButton->setAccessibleName(tr("Close Panel"));
    m_closeButton->setFocusPolicy(Qt::StrongFocus);
    panelLayout->addWidget(m_closeButton, 0, Qt::AlignRight);
    connect(m_closeButton, &QToolButton::clicked, this, [self] {
        if (self)
            self->close(true);
    });

    m_scrollArea = new QScrollArea(m_panel);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // The document follows the viewport's size but never goes below its own minimum height, so the
    // minimum set in updateDocViewHeight() decides when the panel scrolls.
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    panelLayout->addWidget(m_scrollArea, 1);
    m_docView = new QWidget;
    m_docView->setObjectName(QStringLiteral("viewPanelDocument"));
    auto *docLayout = new QVBoxLayout(m_docView);
    docLayout->setContentsMargins(0, 0, 0, 0);
    docLayout->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(19, 0, 19, 12);
    header->setSpacing(16);
    m_cover = new InfoCoverButton(m_docView);
    m_cover->setObjectName(QStringLiteral("viewPanelCover"));
    m_cover->setFocusPolicy(Qt::StrongFocus);
    m_cover->setCursor(Qt::PointingHandCursor);
    header->addWidget(m_cover, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    m_kinds = new ResourceKindTag(m_docView);
    m_title = new RotorLabel(m_docView);
    m_title->setObjectName(QStringLiteral("viewPanelTitle"));
    m_title->setWordWrap(true);
    m_title->setFont(librarycolors::systemFont(16, QFont::Bold));
    m_title->setAccessibleDescription(tr("heading level 1"));
    m_edition = new RotorLabel(m_docView);
    m_edition->setObjectName(QStringLiteral("viewPanelEdition"));
    m_edition->setFont(librarycolors::systemFont(14));
    texts->addWidget(m_kinds);
    texts->addWidget(m_title);
    texts->addWidget(m_edition);
    texts->addStretch();
    header->addLayout(texts, 1);
    docLayout->addLayout(header);
    QWidget *divider = librarycolors::divider(m_docView);
    docLayout->addWidget(divider);
    m_tabBar = new QWidget(m_docView);
    m_tabBar->setObjectName(QStringLiteral("viewPanelTabBar"));
    auto *tabLayout = new QHBoxLayout(m_tabBar);
    tabLayout->setContentsMargins(19, 3, 19, 0);
    tabLayout->setSpacing(24);
    // The position in this list is the tab index used throughout: 0 is Details, 1 is
    // Accessibility. Reordering the titles would need matching changes in populate(), selectTab()
    // and handleButtonClick().
    const QStringList titles = {tr("Details"), tr("Accessibility")};
    for (int i = 0; i < titles.size(); ++i) {
        auto *tab = new PanelTabButton(m_tabBar);
        tab->setText(titles[i]);
        tab->setAccessibleName(titles[i]);
        tab->setFont(librarycolors::systemFont(13, QFont::Medium));
        tab->setFocusPolicy(Qt::StrongFocus);
        tab->setCursor(Qt::PointingHandCursor);
        tabLayout->addWidget(tab);
        connect(tab, &QAbstractButton::clicked, this, [self, i] {
            if (self)
                self->handleButtonClick(i);
        });
        m_tabs << tab;
    }
    tabLayout->addStretch();
    // Set after the loop because the text contains the number of tabs.
    m_tabBar->setAccessibleName(tr("Tab bar, %1 tabs").arg(m_tabs.size()));
    docLayout->addWidget(m_tabBar);
    m_content = new QStackedWidget(m_docView);
    // Two tabs share three pages: the Accessibility tab shows either the claims or the page for a
    // book without them. handleButtonClick() picks a page by its widget, so the order in the stack
    // does not matter.
    m_details = new BookDetailsViewController(this);
    m_claims = new AccessibilityClaimsViewController(this);
    m_noClaims = new NoAccessibilityClaimsViewController(this);
    m_content->addWidget(m_details->view());
    m_content->addWidget(m_claims->view());
    m_content->addWidget(m_noClaims->view());
    docLayout->addWidget(m_content);
    // Room left over stays below the tab's content.
    docLayout->addStretch(1);
    m_scrollArea->setWidget(m_docView);
    // The claims can change height after the tab was shown, so the document is measured again for
    // whichever tab is selected at that moment.
    m_claims->onHeightChanged = [self] {
        if (self)
            self->updateDocViewHeight(self->m_selectedTab);
    };
    // An address that isWebAddress() rejects is dropped without a message, as is a press once the
    // coordinator is gone.
    m_claims->openInBrowser = [self](const QUrl &url) {
        if (self && self->m_coordinator && LibraryUi::isWebAddress(url))
            self->m_coordinator->ui().openURL(url);
    };
    connect(m_cover, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->pressCover();
    });
    // Both widgets need the filter, since eventFilter() steers Tab and Shift+Tab between them and
    // reacts to no other widget.
    m_cover->installEventFilter(this);
    m_closeButton->installEventFilter(this);
    // The close icon is drawn in the text colour, so it is made anew together with the panel's
    // colours; otherwise it could keep the colour of the other look.
    librarycolors::followAppearance(root, [self] {
        if (!self)
            return;
        const QColor text = librarycolors::named("PaletteBrightText", "#1C1C1C");
        librarycolors::setColors(self->m_panel, librarycolors::named("PaletteAllOnes", "#FFFFFF"), text);
        self->m_closeButton->setIcon(libraryicons::icon(QStringLiteral("close"), 20, text));
    });
    return root;
}

QSizeF ViewPanelViewController::coverShownSize() const
{
    return m_cover ? m_cover->shownSize() : QSizeF();
}

QAbstractButton *ViewPanelViewController::coverButton() const
{
    return m_cover;
}

QString ViewPanelViewController::titleText() const
{
    return m_title ? m_title->text() : QString();
}

QString ViewPanelViewController::editionText() const
{
    // isHidden() asks whether the label itself was hidden, so the edition is also returned while
    // the panel as a whole is not on screen.
    return m_edition && !m_edition->isHidden() ? m_edition->text() : QString();
}

// Finds the controller whose view is on top of the stack, so the answer follows what is displayed
// rather than m_selectedTab. It is null before the view is loaded.
ViewController *ViewPanelViewController::currentTab() const
{
    if (!m_content)
        return nullptr;
    QWidget *current = m_content->currentWidget();
    // The casts give the three controllers one common type, which the list in the loop needs.
    // Views not yet loaded are skipped before view() is called.
    for (ViewController *tab : {static_cast<ViewController *>(m_details.data()),
                                static_cast<ViewController *>(m_claims.data()),
                                static_cast<ViewController *>(m_noClaims.data())})
        if (tab && tab->isViewLoaded() && tab->view() == current)
            return tab;
    return nullptr;
}

void ViewPanelViewController::registerRotorItems()
{
    RotorItemGroup *group = m_rotorHandlerDelegate ? m_rotorHandlerDelegate->topLayer() : nullptr;
    if (!group)
        return;
    // Loads the widgets if needed, because they are handed over and m_edition is dereferenced
    // below.
    view();
    // Emptying the group first keeps repeated calls from listing the same widgets twice.
    group->removeAllItems();
    group->addHeadingItem(m_panel);
    group->addButtonItem(m_cover);
    group->addHeadingItem(m_title);
    group->addButtonItem(m_closeButton);
    if (!m_edition->isHidden())
        group->addTextFieldItem(m_edition);
}

QString ViewPanelViewController::rotorLabel() const
{
    return m_panel ? m_panel->accessibleName() : QString();
}

// This is the minimum last set by updateDocViewHeight(), not the height on screen, which can be
// larger when the viewport is taller.
int ViewPanelViewController::docViewHeight() const
{
    return m_docView ? m_docView->minimumHeight() : 0;
}

void ViewPanelViewController::populate(std::shared_ptr<BookViewModel> book, int selectedTab)
{
    view();
    // The old subscriptions go before the book changes; otherwise the previous book's download
    // state could still be written to the new book's cover.
    m_subscriptions.clear();
    m_book = std::move(book);
    // Each call gets its own number. setUpClaims() compares it after waiting, which also tells
    // apart two calls for the same book, where comparing the books would not.
    const quint64 generation = ++m_generation;
    const QString title = bookfacts::fullTitle(m_book);
    // The edition has a label of its own below, so the title goes without it; the tooltip carries
    // the full title.
    m_title->setText(bookfacts::titleNoEdition(m_book));
    m_title->setToolTip(tr("Book Title: %1").arg(title));
    m_title->setAccessibleName(m_title->text());
    const auto edition = bookfacts::editionText(m_book);
    m_edition->setText(edition.value_or(QString()));
    m_edition->setVisible(edition.has_value());
    m_kinds->configure(bookfacts::kindTexts(m_book));
    m_details->populate(m_book, m_coordinator);

    // The cover: the default until this book's own arrives; a late cover of
    // an earlier book is dropped.
    m_cover->cover = QImage();
    m_cover->coverSize = QSize(110, 146);
    const std::shared_ptr<BookViewModel> asked = m_book;
    QPointer<ViewPanelViewController> self(this);
    if (m_book) {
        if (CoverImageCache *covers = dependency<CoverImageCacheKey>()) {
            // The requested size is twice the 110 by 146 at which the cover is drawn, leaving
            // detail for dense screens and for the hover growth.
            covers->request(m_book, QSize(220, 292), this, [self, asked](const QImage &image) {
                if (!self || self->m_book != asked || image.isNull())
                    return;
                QSizeF size = image.size();
                // Only larger images are scaled, and only in the size to draw: 220 by 220 is shown
                // at 110 by 110, while 80 by 100 stays as it is. The image itself keeps its full
                // resolution.
                if (size.width() > 110 || size.height() > 146)
                    size.scale(QSizeF(110, 146), Qt::KeepAspectRatio);
                self->m_cover->cover = image;
                self->m_cover->coverSize = size.toSize();
                self->m_cover->update();
            });
        }
        // The subscription is stored in m_subscriptions and so lasts until the next populate() or
        // the end of the controller.
        m_book->downloadState.publisher()
            .sink([self](const std::optional<DownloadState> &state) {
                if (!self)
                    return;
                self->m_cover->state = state;
                self->m_cover->setAccessibleName(
                    (bookfacts::isOnDevice(state) ? tr("Book card for downloaded book: %1") : tr("Book card for %1"))
                        .arg(bookfacts::fullTitle(self->m_book)));
                self->m_cover->update();
            })
            .store(m_subscriptions);
    }
    m_cover->setToolTip(bookfacts::cardLabel(m_book));

    // Tabs: Details, then the claims or, for a side-loaded book, their absence.
    m_tabBar->show();
    // The task is not awaited. A QCoro task starts at once and goes on after its handle is
    // dropped, so the panel is filled without waiting for the address.
    setUpClaims(m_book, generation);
    m_selectedTab = -1;
    handleButtonClick(selectedTab == 1 ? 1 : 0);
}

QCoro::Task<> ViewPanelViewController::setUpClaims(std::shared_ptr<BookViewModel> book, quint64 generation)
{
    QPointer<ViewPanelViewController> self(this);
    // A local copy lives in the coroutine's frame, so the client remains usable during the wait
    // even if the controller is destroyed.
    const LocationsClient locations = *m_locations;
    std::optional<QString> base = co_await locations.getAccessibilityPanelBaseUrl();
    // A later populate owns the tab now.
    if (!self || self->m_generation != generation || !book)
        co_return;
    if (!base || base->isEmpty())
        base = accessibilityclaims::builtInBaseAddress();
    // The page wears the brand's colours; "ocean" once the library is gone.
    const QString theme = self->m_coordinator ? self->m_coordinator->brandColorTheme() : QStringLiteral("ocean");
    self->m_claims->configure(book->id(), *base, theme);
    self->m_claims->checkNetwork();
}

// Marks the tab, brings its page to the front and then adjusts the height. The order matters:
// updateDocViewHeight() measures a page only if its tab is already m_selectedTab, and it finds
// that page through the stack's current widget.
void ViewPanelViewController::handleButtonClick(int tabIndex)
{
    // Before the view is loaded m_tabs is empty, so every index ends here and the code below can
    // rely on the widgets.
    if (tabIndex < 0 || tabIndex >= m_tabs.size()) {
        std::fputs("handleButtonClick -tabIndex out of bounds\n", stdout);
        return;
    }
    const int count = int(m_tabs.size());
    for (int i = 0; i < count; ++i) {
        auto *tab = static_cast<PanelTabButton *>(m_tabs[i]);
        tab->selected = i == tabIndex;
        tab->setToolTip((i == tabIndex ? tr("Tab %1 of %2, selected") : tr("Tab %1 of %2, not selected"))
                            .arg(i + 1)
                            .arg(count));
        tab->update();
    }
    m_selectedTab = tabIndex;
    ViewController *shown = m_details;
    if (tabIndex == 1)
        shown = bookfacts::isSideLoaded(m_book) ? static_cast<ViewController *>(m_noClaims.data())
                                                : static_cast<ViewController *>(m_claims.data());
    m_content->setCurrentWidget(shown->view());
    updateDocViewHeight(tabIndex);
}

void ViewPanelViewController::updateDocViewHeight(int tabIndex)
{
    if (!m_docView)
        return;
    // isVisible() is false for as long as the panel is off screen; isVisibleTo() then tells
    // whether the tab bar would show along with the document, so the height is right before the
    // first display.
    const int header = m_tabBar->isVisible() || m_tabBar->isVisibleTo(m_docView) ? headerWithTabs : headerWithoutTabs;
    auto *tab = dynamic_cast<InfoPanelTab *>(tabIndex == m_selectedTab ? currentTab() : nullptr);
    int height = header;
    // The height covers header and content but at least the panel less 10. In a panel 700 high,
    // content of 500 gives 730 and scrolls, while content of 300 gives 690 instead of 530. Without
    // a measurable tab only the header's height remains.
    if (tab)
        height = qMax(tab->contentHeight() + header, m_panel->height() - 10);
    m_docView->setMinimumHeight(height);
}

// Needs a loaded view, since the cover and title are used at once.
void ViewPanelViewController::focusCoverButton()
{
    if (m_cover->window())
        m_cover->setFocus(Qt::OtherFocusReason);
    QPointer<ViewPanelViewController> self(this);
    // Built now, so the announcement names the title shown at the time of the call.
    const QString text = tr("Showing book information for %1").arg(m_title->text());
    QTimer::singleShot(1000, this, [self, text] {
        if (!self)
            return;
        // A second try for when the first did not bring the focus into the panel. It is skipped if
        // the focus is already inside, so a user who has moved on to a tab is not pulled back.
        if (self->m_cover->isVisible() && !self->m_panel->isAncestorOf(QApplication::focusWidget()))
            self->m_cover->setFocus(Qt::OtherFocusReason);
        if (self->m_coordinator)
            self->m_coordinator->ui().announce(text);
    });
}

// restoreFocus is passed on to the coordinator. Once the coordinator is gone, nothing happens.
void ViewPanelViewController::close(bool restoreFocus)
{
    if (m_coordinator)
        m_coordinator->hideInfoPanel(true, restoreFocus);
}

void ViewPanelViewController::pressCover()
{
    if (!m_book || !m_coordinator)
        return;
    QPointer<ViewPanelViewController> self(this);
    // Controller and book are parameters, not captures: a coroutine copies its parameters into its
    // frame, whereas captures would vanish with the temporary lambda at the first wait.
    [](QPointer<ViewPanelViewController> self, std::shared_ptr<BookViewModel> book) -> QCoro::Task<> {
        QPointer<LibraryCoordinator> coordinator = self->m_coordinator;
        co_await coordinator->openOrDownload(book);
        // While waiting, the panel may have been given another book; closing it then would take
        // that book away from the user.
        if (!self || !coordinator || self->m_book != book)
            co_return;
        // Anything but an eBook closes the panel and asks for the focus back; an eBook now on the
        // device closes it without that. An eBook not yet on the device leaves the panel open, so
        // its progress can be seen on the cover.
        if (!book->isEBook())
            coordinator->hideInfoPanel(true, true);
        else if (bookfacts::isOnDevice(book))
            coordinator->hideInfoPanel(true, false);
    }(self, m_book);
}

// Fixes the keyboard order at the top of the panel: cover, close button, first tab, and back from
// the close button to the cover. Returning true stops Qt's own focus step, which would otherwise
// follow the order in which the widgets were made. Shift+Tab arrives as Key_Backtab.
bool ViewPanelViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == m_cover && key == Qt::Key_Tab) {
            m_closeButton->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (watched == m_cover && key == Qt::Key_Backtab)
            return true; // the focus stays on the cover
        if (watched == m_closeButton && key == Qt::Key_Backtab) {
            m_cover->setFocus(Qt::BacktabFocusReason);
            return true;
        }
        if (watched == m_closeButton && key == Qt::Key_Tab) {
            m_tabs.first()->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return ViewController::eventFilter(watched, event);
}

// This getter and the ones below are defined here because the header only forward-declares their
// classes, and QPointer needs the complete type to return the pointer.
QToolButton *ViewPanelViewController::closeButton() const
{
    return m_closeButton;
}

BookDetailsViewController *ViewPanelViewController::detailsTab() const
{
    return m_details;
}

AccessibilityClaimsViewController *ViewPanelViewController::claimsTab() const
{
    return m_claims;
}

NoAccessibilityClaimsViewController *ViewPanelViewController::noClaimsTab() const
{
    return m_noClaims;
}

} // namespace pagemoor
