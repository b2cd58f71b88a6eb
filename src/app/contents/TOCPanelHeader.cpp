// The contents panel's view and its header: the cover, title and author of
// the book, the "More book options" button, and the Expand and Collapse
// buttons kept in step with the outline.
#include "app/contents/TOCViewController.h"
#include "app/controls/buttons/TOCButton.h"

#include "app/config/logging/LogFunction.h"
#include "app/config/settings/ConfigResources.h"
#include "app/contents/ContentsText.h"
#include "app/contents/TOCCoordinator.h"
#include "app/contents/TOCItemCellView.h"
#include "app/contents/TOCMenuCoordinator.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/DimmableButton.h"
#include "app/controls/buttons/TintedImageButton.h"
#include "app/controls/text/NoGrowWrappingTextField.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/lists/BasicOutlineView.h"

#include "tessellor/books/Book.h"
#include "tessellor/books/QNBookMetadata.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

// The "More book options" button's three dots.
QImage threeDots()
{
    // The image is 36 pixels square and shows at 18 by 18 points once its ratio is set to 2. The
    // dots sit 10 pixels apart with the middle one at the centre, 18. applyLook passes the drawing
    // to the button together with the text colour.
    QImage image(QSize(36, 36), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const int x : { 8, 18, 28 })
        painter.drawEllipse(QPointF(x, 18), 3.2, 3.2);
    painter.end();
    image.setDevicePixelRatio(2.0);
    return image;
}

QFrame *separator(QWidget *parent, const QString &name, QFrame::Shape shape)
{
    auto *line = new QFrame(parent);
    line->setObjectName(name);
    // With no frame shape, the line is nothing but its own filled background. That is why
    // applyLook colours it through the palette's Window role, and why only the thickness is fixed
    // here; the length comes from the layout or the caller.
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    if (shape == QFrame::HLine)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    return line;
}

} // namespace

QWidget *TOCViewController::loadView()
{
    // Builds the whole widget tree with the parts that depend on a book hidden: cover, menu
    // button, Expand and Collapse, the notice and the outline. Subscriptions and look come last
    // because they use these widgets, and the look gets `root` as an argument since view() cannot
    // have it before this method returns.
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("contentsPanel"));
    root->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_headerView = new QWidget(root);
    m_headerView->setObjectName(QStringLiteral("contentsHeader"));
    auto *header = new QVBoxLayout(m_headerView);
    header->setContentsMargins(16, 16, 16, 0);
    header->setSpacing(0);
    // The cover beside the title and author; cover and title go to the title entry.
    auto *coverRow = new QHBoxLayout;
    coverRow->setContentsMargins(0, 0, 0, 0);
    coverRow->setSpacing(12);
    m_bookCover = new BasicButton(m_headerView);
    m_bookCover->setObjectName(QStringLiteral("contentsBookCover"));
    m_bookCover->setCursor(Qt::PointingHandCursor);
    m_bookCover->setBackgroundColor(Qt::transparent);
    m_bookCover->setBorderWidth(0);
    m_bookCover->hide();
    coverRow->addWidget(m_bookCover, 0, Qt::AlignTop);
    auto *titleColumn = new QVBoxLayout;
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(4);
    coverRow->addLayout(titleColumn, 1);
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(4);
    m_bookTitle = new NoGrowWrappingTextField(m_headerView);
    m_bookTitle->setObjectName(QStringLiteral("contentsBookTitle"));
    m_bookTitle->setCursor(Qt::PointingHandCursor);
    m_bookTitle->setAcceptsFirst(false);
    m_bookTitle->setFrame(false);
    m_bookTitle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_bookTitle->installEventFilter(this);
    titleRow->addWidget(m_bookTitle, 1, Qt::AlignTop);
    m_menuButton = new TintedImageButton(m_headerView);
    m_menuButton->setObjectName(QStringLiteral("contentsMenuButton"));
    m_menuButton->setFixedSize(28, 28);
    m_menuButton->setCursor(Qt::PointingHandCursor);
    m_menuButton->hide();
    titleRow->addWidget(m_menuButton, 0, Qt::AlignTop);
    titleColumn->addLayout(titleRow);
    m_bookAuthor = new QLabel(m_headerView);
    m_bookAuthor->setObjectName(QStringLiteral("contentsBookAuthor"));
    m_bookAuthor->setTextFormat(Qt::PlainText);
    m_bookAuthor->setWordWrap(false);
    m_bookAuthor->setFont(SystemFonts::system14());
    titleColumn->addWidget(m_bookAuthor);
    // The stretch takes up the spare height when the cover is taller than the texts, so title and
    // author stay at the top.
    titleColumn->addStretch(1);
    header->addLayout(coverRow);
    header->addSpacing(24);
    m_lineBelowCover = separator(m_headerView, QStringLiteral("contentsLineBelowCover"), QFrame::HLine);
    header->addWidget(m_lineBelowCover);
    // Expand and Collapse, 37 points below the line.
    m_buttonsRow = new QWidget(m_headerView);
    m_buttonsRow->setObjectName(QStringLiteral("contentsExpandCollapse"));
    m_buttonsRow->setFixedHeight(37);
    auto *buttons = new QHBoxLayout(m_buttonsRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(12);
    m_expandButton = new DimmableButton(tr("Expand"), m_buttonsRow);
    m_expandButton->setObjectName(QStringLiteral("contentsExpandAll"));
    m_lineBetweenButtons = separator(m_buttonsRow, QStringLiteral("contentsLineBetweenButtons"), QFrame::VLine);
    m_lineBetweenButtons->setFixedHeight(16);
    m_collapseButton = new DimmableButton(tr("Collapse"), m_buttonsRow);
    m_collapseButton->setObjectName(QStringLiteral("contentsCollapseAll"));
    for (DimmableButton *button : { m_expandButton.data(), m_collapseButton.data() }) {
        button->setBackgroundColor(Qt::transparent);
        button->setBorderWidth(0);
        button->setCursor(Qt::PointingHandCursor);
    }
    buttons->addWidget(m_expandButton);
    buttons->addWidget(m_lineBetweenButtons, 0, Qt::AlignVCenter);
    buttons->addWidget(m_collapseButton);
    buttons->addStretch(1);
    m_buttonsRow->hide();
    header->addWidget(m_buttonsRow);
    layout->addWidget(m_headerView);

    m_noTOCLabel = new QLabel(root);
    m_noTOCLabel->setObjectName(QStringLiteral("contentsUnavailable"));
    m_noTOCLabel->setTextFormat(Qt::PlainText);
    m_noTOCLabel->setText(tr("The Table of Contents is unavailable for this book"));
    m_noTOCLabel->setToolTip(plainToolTip(m_noTOCLabel->text()));
    m_noTOCLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_noTOCLabel->setFont(SystemFonts::system13());
    m_noTOCLabel->setWordWrap(true);
    m_noTOCLabel->setMargin(24);
    m_noTOCLabel->hide();
    // The notice and the outline both take the space left below the header, so they are meant to
    // be shown one at a time; both start hidden.
    layout->addWidget(m_noTOCLabel, 1);

    m_model = new TOCOutlineModel(this);
    m_outlineView = new BasicOutlineView(root);
    m_outlineView->setObjectName(QStringLiteral("contentsOutline"));
    m_outlineView->setAccessibleName(tr("Table of Contents"));
    m_outlineView->setFrameShape(QFrame::NoFrame);
    m_outlineView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The rows' own controls hold the keyboard, never the outline.
    m_outlineView->setAcceptsFirst(false);
    m_outlineView->setRowsHandleArrows(true);
    m_outlineView->setModel(m_model);
    QPointer<TOCViewController> self(this);
    // The callbacks given to the outline hold the controller through a guarded pointer, so a call
    // after its end does nothing harmful. Here 40 is the height used when the controller is gone
    // or the index has no entry, the same value a new row starts with.
    m_outlineView->setRowHeightProvider([self](const QModelIndex &index) {
        const Entry *entry = TOCOutlineModel::line(index);
        return self && entry ? self->rowHeight(*entry) : 40;
    });
    // The first callback only makes an empty row, and the second fills it for an index, which lets
    // the outline use one row for many entries. The row is also the context of its own connection,
    // so the captured raw pointer cannot be used after the row is destroyed.
    m_outlineView->setCellProvider(
        [self](const QModelIndex &) -> BasicTableCellView * {
            auto *row = new TOCItemCellView;
            QObject::connect(row, &TOCItemCellView::controlFocused, row, [self, row](const QString &control) {
                if (self)
                    self->rowFocused(row, control);
            });
            return row;
        },
        [self](BasicTableCellView *cell, const QModelIndex &index) {
            if (self)
                self->configureRow(cell, index);
        });
    m_outlineView->hide();
    m_outlineView->installEventFilter(this);
    layout->addWidget(m_outlineView, 1);
    // A single chapter opened or closed can change what Expand and Collapse have left to do, for
    // instance when the last closed one is opened, so both signals refresh the buttons.
    connect(m_outlineView, &QTreeView::expanded, this, &TOCViewController::updateExpandCollapseButtons);
    connect(m_outlineView, &QTreeView::collapsed, this, &TOCViewController::updateExpandCollapseButtons);

    // This connection is made once, with the view. It must not move into setupSubscriptions, which
    // runs again for each book and clears only what is stored in m_subscriptions; a press would
    // then go to the title page several times.
    connect(m_bookTitle, &BasicTextField::pressed, this, [this] {
        if (m_titleLocation && m_goToPageMethod) {
            PM_LOG(QStringLiteral("contents: chose the title"));
            m_goToPageMethod(*m_titleLocation);
        }
    });
    setupSubscriptions();
    applyLook(root);
    return root;
}

void TOCViewController::setupSubscriptions()
{
    // Runs from loadView and again from each populate. Without clearing first, the sinks would add
    // up, and after two books one press on Expand would be handled three times.
    m_subscriptions.clear();
    QPointer<TOCViewController> self(this);
    auto goToTitle = [self] {
        if (self && self->m_titleLocation && self->m_goToPageMethod) {
            PM_LOG(QStringLiteral("contents: chose the title"));
            self->m_goToPageMethod(*self->m_titleLocation);
        }
    };
    m_bookCover->pressed.publisher().sink([goToTitle](const base::Unit &) { goToTitle(); }).store(m_subscriptions);
    m_expandButton->pressed.publisher().sink([self](const base::Unit &) {
        if (self)
            self->expandAll();
    }).store(m_subscriptions);
    m_collapseButton->pressed.publisher().sink([self](const base::Unit &) {
        if (self)
            self->collapseAll();
    }).store(m_subscriptions);
    m_menuButton->pressed.publisher().sink([self](const base::Unit &) {
        if (self)
            self->openMenu();
    }).store(m_subscriptions);
}

void TOCViewController::applyLook(QWidget *root)
{
    const auto colour = [this](const char *name) { return PaletteColors::assetColor(QString::fromLatin1(name), m_dark); };
    const QColor background = colour("PaletteTOCBackground");
    const QColor text = colour("PaletteBrightText");
    const QColor label = colour("PaletteNavbarAndButtonsForeground");
    // Fonts and colours for the rows are set before anything else, because the cells configured
    // again at the end of this method must find the new values. Regular and bold variants share
    // their colour and size and differ in weight only.
    m_titleAttributes = { SystemFonts::system14(), text, std::nullopt };
    QFont bold = SystemFonts::system14();
    bold.setBold(true);
    m_titleAttributesBold = { bold, text, std::nullopt };
    QFont labelFont = SystemFonts::systemFont(12);
    m_pageLabelAttributes = { labelFont, label, Qt::AlignRight };
    labelFont.setBold(true);
    m_pageLabelAttributesBold = { labelFont, label, Qt::AlignRight };
    // Measured here once per look instead of for each row. The four heights come from the regular
    // attributes, so they must follow the assignments above; a change of font there reaches them
    // without further work.
    m_titleLineHeight = TOCButton::oneLineHeight(m_titleAttributes);
    m_titleEmptyHeight = TOCButton::emptyHeight(m_titleAttributes);
    m_labelLineHeight = TOCButton::oneLineHeight(m_pageLabelAttributes);
    m_labelEmptyHeight = TOCButton::emptyHeight(m_pageLabelAttributes);

    QPalette palette = root->palette();
    for (QPalette::ColorRole role : { QPalette::Window, QPalette::Base, QPalette::Button })
        palette.setColor(role, background);
    for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        palette.setColor(role, text);
    root->setPalette(palette);
    // The viewport is a widget of its own inside the scroll area and has to fill its background
    // itself for the panel's colour to show behind the rows.
    m_outlineView->viewport()->setAutoFillBackground(true);
    m_outlineView->setPalette(palette);
    for (QFrame *line : { m_lineBelowCover.data(), m_lineBetweenButtons.data() }) {
        QPalette linePalette = line->palette();
        // The separators keep this one grey in the dark and the light look alike, unlike the other
        // colours, which are looked up for the current look.
        linePalette.setColor(QPalette::Window, QColor(0xDA, 0xDA, 0xDA));
        line->setPalette(linePalette);
    }
    m_bookAuthor->setPalette(palette);
    QPalette labelPalette = palette;
    labelPalette.setColor(QPalette::WindowText, colour("PaletteNormalText"));
    m_noTOCLabel->setPalette(labelPalette);
    m_menuButton->setBackgroundColor(Qt::transparent);
    m_menuButton->setBaseImage({ threeDots(), text, std::nullopt });
    // The look can be applied many times to the same button, so the old tracking areas are removed
    // before the new one is added; otherwise they would pile up with each change between dark and
    // light.
    m_menuButton->removeMouseModeTrackingAreas();
    m_menuButton->addTrackingArea({ { QStringLiteral("mode"), QVariant::fromValue(MouseMode::circleOnMouseOver) } });
    m_menuButton->setToolTip(plainToolTip(tr("More book options")));
    m_menuButton->setAccessibleName(tr("More book options"));
    // The title carries its colour inside its attributed text, so the palette alone does not reach
    // it and it has to be set again.
    layoutBookTitle();
    // Rows on screen are drawn again in the new look.
    m_outlineView->reconfigureCells();
}

void TOCViewController::setSurfacesDark(bool dark)
{
    m_dark = dark;
    // Before the view exists only the flag is kept, and loadView applies it later. Calling view()
    // here unasked would build the whole panel just to colour it.
    if (isViewLoaded())
        applyLook(view());
}

void TOCViewController::populate(std::shared_ptr<tessellor::Book> book, TOCCoordinator *tocCoordinator,
                                 std::function<void(const Location &)> goToPageMethod)
{
    // Loads the view if needed, since everything below works on its widgets. The book may be null:
    // title and author are then empty and the menu button stays hidden.
    view();
    m_goToPageMethod = std::move(goToPageMethod);
    m_book = std::move(book);
    m_noTOCLabel->hide();
    m_outlineView->hide();
    m_outlineView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setupSubscriptions();

    const auto metadata = m_book ? m_book->metadata() : nullptr;
    // The metadata's title wins if it is not empty, then the book's own title, then an empty text.
    // A book whose metadata has an empty title therefore still shows the name the book itself
    // reports.
    const QString title = metadata && !metadata->getTitle().isEmpty() ? metadata->getTitle()
                        : m_book                                      ? m_book->title()
                                                                      : QString();
    const QString author = metadata ? metadata->getAuthor() : QString();
    // The title is kept so that layoutBookTitle can run again for a new look without asking the
    // book. It must be set before the call, which reads it.
    m_titleForLayout = title;
    layoutBookTitle();
    m_bookTitle->setToolTip(plainToolTip(title));
    m_bookTitle->setAccessibleName(title);
    m_bookAuthor->setText(author);
    m_bookAuthor->setToolTip(plainToolTip(author));
    m_bookAuthor->setVisible(!author.isEmpty());
    m_bookCover->setAccessibleName(QStringLiteral("Book cover for %1").arg(title));

    // Replacing the menu coordinator destroys the earlier one along with its popup and rows, so no
    // menu of the previous book remains. The contents coordinator has to be set before hasRows is
    // asked, as without it the answer is false.
    m_tocMenuCoordinator = std::make_unique<TOCMenuCoordinator>();
    m_tocMenuCoordinator->tocCoordinator = tocCoordinator;
    // A book of the person's own files has no such options; nor has a
    // panel whose menu would have no row.
    m_menuButton->setVisible(m_book && !m_book->isSideLoaded() && m_tocMenuCoordinator->hasRows());
    // The outline was hidden above, so this call works from an empty expansion state and not from
    // the entries of the book before.
    updateExpandCollapseButtons();
}

void TOCViewController::layoutBookTitle()
{
    if (!m_bookTitle)
        return;
    const QColor text = PaletteColors::assetColor(QStringLiteral("PaletteBrightText"), m_dark);
    // The field may not have a useful width yet, as when the look is first applied during loading;
    // the text is then laid out at no less than 1.
    const int width = std::max(1, m_bookTitle->width());
    QFont font = SystemFonts::systemFont(18);
    // More than four lines at 18 points: 15 points.
    {
        QTextDocument document;
        document.setDocumentMargin(0);
        document.setDefaultFont(font);
        document.setPlainText(m_titleForLayout);
        document.setTextWidth(width);
        if (document.size().height() > 4 * QFontMetricsF(font).height())
            font = SystemFonts::systemFont(15);
    }
    const AttributedString shown(m_titleForLayout, { font, text, std::nullopt });
    m_bookTitle->setFont(font);
    m_bookTitle->setTextColor(text);
    m_bookTitle->setRealAttributedString(shown);
    const int height = int(std::ceil(shown.height(width, 4, SystemFonts::system16())));
    // Setting a fixed height makes the surrounding layout run again, so it is left alone when
    // nothing changed.
    if (m_bookTitle->height() != height)
        m_bookTitle->setFixedHeight(height);
}

void TOCViewController::setCover(const QImage &image)
{
    view();
    if (image.isNull()) {
        m_bookCover->hide();
        return;
    }
    // Drawn at the screen's pixel density inside the cover's box, its
    // corners rounded.
    const qreal ratio = m_bookCover->devicePixelRatioF();
    // The box is turned into screen pixels before scaling, and the aspect ratio is kept, so the
    // result may be narrower or lower than the box. At a ratio of 2 the corner radius of 8 points
    // becomes 16 pixels.
    const QSize box = (QSizeF(coverBox) * ratio).toSize();
    const QImage scaled = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap rounded(scaled.size());
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(scaled.size())), 8 * ratio, 8 * ratio);
    painter.setClipPath(clip);
    painter.drawImage(0, 0, scaled);
    painter.end();
    // The ratio is set only after painting; set earlier, the painter would take its coordinates as
    // points and draw the cover too large. From here on a pixmap of 160 by 240 pixels at ratio 2
    // counts as 80 by 120 points, and icon and button take exactly that size.
    rounded.setDevicePixelRatio(ratio);
    m_bookCover->setIcon(QIcon(rounded));
    m_bookCover->setIconSize(rounded.deviceIndependentSize().toSize());
    m_bookCover->setFixedSize(rounded.deviceIndependentSize().toSize());
    m_bookCover->show();
}

QImage TOCViewController::defaultCover()
{
    // The image is read from the application's resources, so these are loaded first. If it could
    // not be read the result would be a null image, which setCover answers by hiding the cover.
    ConfigResources::ensureLoaded();
    return QImage(QStringLiteral(":/images/default-cover.png"));
}

void TOCViewController::updateExpandCollapseButtons()
{
    if (!m_expandButton || !m_collapseButton || !m_outlineView)
        return;
    // Asks whether the outline was hidden explicitly, not whether it is on screen, so the buttons
    // are also right while the panel's window is not shown yet.
    const auto state = !m_outlineView->isHidden() ? m_outlineView->expansionState()
                                                          : BasicOutlineView::ExpansionState {};
    if (!state.hasExpandable) {
        m_buttonsRow->hide();
        return;
    }
    m_buttonsRow->show();
    const auto colour = [this](const char *name) { return PaletteColors::assetColor(QString::fromLatin1(name), m_dark); };
    const struct
    {
        DimmableButton *button;
        QString title;
        bool enabled;
        QColor enabledColour;
    } looks[] = {
        { m_expandButton, tr("Expand"), state.hasCollapsed,
          state.hasCollapsed ? colour("ThemeColor5A") : colour("PaletteNormalText") },
        { m_collapseButton, tr("Collapse"), state.hasExpanded,
          state.hasExpanded ? colour("PaletteLinkText") : colour("PaletteNormalText") },
    };
    for (const auto &look : looks) {
        look.button->setText(look.title);
        look.button->setToolTip(plainToolTip(look.title));
        look.button->setAccessibleName(look.title);
        look.button->setEnabledTextColor(look.enabledColour);
        look.button->setDisabledTextColor(colour("PaletteBrightText"));
        look.button->setFont(SystemFonts::system13());
        look.button->setEnabled(look.enabled);
        look.button->update();
    }
}

void TOCViewController::expandAll()
{
    m_outlineView->expandAll();
    afterOpeningOrClosingAll(true);
}

void TOCViewController::collapseAll()
{
    m_outlineView->collapseAll();
    afterOpeningOrClosingAll(false);
}

// The outline opens or closes everything on its next turn; the mark (the
// way to it opened after Expand) and the keyboard follow then.
void TOCViewController::afterOpeningOrClosingAll(bool opened)
{
    QPointer<TOCViewController> self(this);
    // Queued calls to one thread run in the order they were posted, so this one must be posted
    // after the outline has been told to open or close, as expandAll and collapseAll do.
    QMetaObject::invokeMethod(
        this,
        [self, opened] {
            if (!self)
                return;
            self->markCurrentPage(opened);
            // The buttons are brought up to date before the keyboard is placed, because
            // keepKeyboardOn decides by which of them is enabled.
            self->updateExpandCollapseButtons();
            if (opened)
                self->keepKeyboardOn(self->m_expandButton, self->m_collapseButton);
            else
                self->keepKeyboardOn(self->m_collapseButton, self->m_expandButton);
        },
        Qt::QueuedConnection);
}

// The keyboard stays on the button pressed; with nothing left for it to do
// (all open after Expand, all closed after Collapse) it is off, and the
// keyboard goes to the other one.
void TOCViewController::keepKeyboardOn(DimmableButton *pressed, DimmableButton *other)
{
    // The other button is chosen only if the pressed one is off and the other is on. If both are
    // off, the target is still the one pressed.
    DimmableButton *target = pressed->isEnabled() || !other->isEnabled() ? pressed : other;
    if (!target->window())
        return;
    target->window()->activateWindow();
    target->setFocus(Qt::OtherFocusReason);
}

void TOCViewController::openMenu()
{
    if (!m_menuButton || !m_menuButton->window() || !m_tocMenuCoordinator)
        return;
    // Below the button, its left edge at the button's.
    const QPoint at = m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height()));
    m_tocMenuCoordinator->showMenu(at.x(), at.y());
}

BasicOutlineView *TOCViewController::outlineView() const
{
    // Like the getters below, this does not load the view, whereas populate and setCover call
    // view() themselves. Callers need a loaded view before they use the widgets.
    return m_outlineView;
}

BasicButton *TOCViewController::bookCover() const
{
    return m_bookCover;
}

NoGrowWrappingTextField *TOCViewController::bookTitle() const
{
    return m_bookTitle;
}

QLabel *TOCViewController::bookAuthor() const
{
    return m_bookAuthor;
}

TintedImageButton *TOCViewController::menuButton() const
{
    return m_menuButton;
}

DimmableButton *TOCViewController::expandButton() const
{
    return m_expandButton;
}

DimmableButton *TOCViewController::collapseButton() const
{
    return m_collapseButton;
}

QLabel *TOCViewController::noTOCLabel() const
{
    return m_noTOCLabel;
}

} // namespace pagemoor
