/*
 * Runs a study session over a flashcard deck: choice of cards, the cards themselves, a restart
 * menu and a summary. loadView() builds the widgets and setup() hands in the deck; its first
 * non-empty card list leads to offerStudyChoice() and startReview(), which makes a new review
 * model. Buttons call that model, and its subjects bring the next card back to showFront() or
 * slideCard(). The screens share widgets such as the card and the bottom bar, so the old screen
 * must be hidden before the new one is shown. The cached face images belong to the current card
 * and are cleared when it changes.
 */
#include "app/flashcardreview/FlashcardReviewViewController.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/config/clients/NotificationCenter.h"
#include "app/config/logging/LogFunction.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/controls/buttons/ImageTextStateButton.h"
#include "app/controls/images/ImageHelpers.h"
#include "app/controls/images/PercentCircleView.h"
#include "app/flashcardreview/FlashcardCardReviewViewModel.h"
#include "app/flashcardreview/FlashcardDeckReviewViewModel.h"
#include "app/flashcards/models/FlashcardCardViewModel.h"
#include "app/flashcards/views/FlashcardImages.h"
#include "app/flashcards/views/FlashcardViewParts.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/style/TextMeasuring.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/animation/ViewAnimations.h"
#include "app/views/basic/BasicView.h"
#include "app/views/progress/ProgressIndicatorViewController.h"

#include "tessellor/books/Book.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QRandomGenerator>
#include <QScrollArea>

#include <cmath>

namespace pagemoor {

using namespace flashcardviews;

namespace {

QLabel *label(QWidget *parent, const char *name = nullptr)
{
    auto *l = new QLabel(parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    // Plain text keeps markup typed into a deck title or a card from being rendered, as QLabel's
    // automatic detection would do.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// The review window's ground, which draws the card's soft shadow.
class ReviewRootView : public BasicView
{
public:
    using BasicView::BasicView;
    // Draws on the ground, beneath the child widgets; may be left empty.
    std::function<void(QPainter &)> paintUnder;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The base class has finished before the painter below opens, as Qt allows one active
        // painter on a widget. Child widgets paint afterwards, so the card covers the middle of
        // its shadow.
        BasicView::paintEvent(event);
        if (paintUnder) {
            QPainter painter(this);
            paintUnder(painter);
        }
    }
};

// A study choice's colours, for the present appearance.
void colorChoiceButton(ButtonWithImageSpace *button)
{
    // The colours are looked up now and handed to the button, so applyAppearance() calls this
    // again after a change of appearance.
    button->textColor = named("PaletteBrandPrimary");
    button->mouseOffTextColor = named("PaletteBrandPrimary");
    button->mouseOverTextColor = named("PaletteBrightText");
    button->mouseOffBackgroundColor = named("PaletteAllOnes");
    button->mouseOverBackgroundColor = named("PaletteBrandPrimary");
    button->imageColor = named("PaletteBrandPrimary");
    button->mouseOverImageColor = named("PaletteBrightText");
    button->disabledTextColor = named("PaletteUnselectedButton");
    button->setBackgroundColor(named("PaletteAllOnes"));
    button->update();
}

// Makes and names the button alone; its title, font and image come later, from
// styleRestartButton() or showStudyChoice().
ButtonWithImageSpace *textButton(QWidget *parent, const char *name)
{
    auto *button = new ButtonWithImageSpace(parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

void styleRestartButton(ButtonWithImageSpace *button, const QString &title, const QString &tooltip, const char *image)
{
    button->setText(title);
    button->setToolTip(tooltip);
    button->setAccessibleName(title);
    button->setAccessibleDescription(tooltip == title ? QString() : tooltip);
    button->setFont(SystemFonts::systemFont(20));
    button->maxRows = 1;
    button->centered = true;
    button->trailing = false;
    button->imageHugsTitle = true;
    button->imageSpacing = 16;
    button->horizontalBorder = 0;
    button->circleOnMouseOver = false;
    button->isBigButton = false;
    button->textColor = named("PaletteBrandPrimary");
    button->mouseOffTextColor = named("PaletteBrandPrimary");
    button->mouseOverTextColor = named("PaletteBrightText");
    button->mouseOffBackgroundColor = named("PaletteAllOnes");
    button->mouseOverBackgroundColor = named("PaletteHoverBackgroundColor");
    button->disabledTextColor = named("PaletteUnselectedButton");
    button->setBaseImage({ FlashcardImages::image(QString::fromLatin1(image)), named("PaletteBrandPrimary") });
    button->setBackgroundColor(named("PaletteAllOnes"));
    button->setCornerRadius(6);
    button->setFixedHeight(32);
    button->observeHover();
}

} // namespace

FlashcardReviewViewController::FlashcardReviewViewController()
{
    // Single shot, because animateStars() starts the timer again itself after each round.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &FlashcardReviewViewController::animateStars);
}

FlashcardReviewViewController::~FlashcardReviewViewController()
{
    // The timer and the subscriptions end while the widgets and models their callbacks use are
    // still there.
    m_timer.stop();
    m_reviewSubscriptions.clear();
    m_deckSubscriptions.clear();
}

// The book's id for analytics. Without a view model, a book or a non-empty id the word "nil" is
// sent, so the parameter is present in each event.
QString FlashcardReviewViewController::fqid() const
{
    const auto book = m_bookViewModel ? m_bookViewModel->book() : nullptr;
    return book && !book->id().isEmpty() ? book->id() : QStringLiteral("nil");
}

// The step is dropped if the controller goes first, so a step may capture this directly. It is not
// cancelled when the person moves on: a step that depends on the screen or the card has to check
// that for itself.
void FlashcardReviewViewController::later(int ms, std::function<void()> step)
{
    QPointer<FlashcardReviewViewController> self(this);
    QTimer::singleShot(ms, this, [self, step = std::move(step)] {
        if (self)
            step();
    });
}

// Runs place one second from now. Several placements can be waiting at once, for example after two
// quick turns of a card, so the callers test that their control is still visible before they give
// it the focus.
void FlashcardReviewViewController::placeKeyboardLater(std::function<void()> place)
{
    // The log tells a session driven by keys when the keyboard has settled.
    PM_LOG(QStringLiteral("flashcard review: the keyboard moves in a moment"));
    later(1000, [place = std::move(place)] {
        place();
        PM_LOG(QStringLiteral("flashcard review: the keyboard moved"));
    });
}

// To be called before the views are hidden. When Qt hides the widget that has the focus, it passes
// the focus on to some other control; parking it on the root view keeps it from jumping to a
// button the person did not choose.
void FlashcardReviewViewController::keepKeyboardFrom(std::initializer_list<QWidget *> hiding)
{
    QWidget *focused = QApplication::focusWidget();
    if (!focused || !m_theView)
        return;
    for (QWidget *view : hiding) {
        // A view counts as hiding the focus when it has it or contains the widget that does. With
        // the focus on Close, listing the summary view is enough to match.
        if (view && (view == focused || view->isAncestorOf(focused))) {
            m_theView->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

QWidget *FlashcardReviewViewController::loadView()
{
    auto *root = new ReviewRootView;
    m_theView = root;
    m_theView->setObjectName(QStringLiteral("flashcardReview"));
    m_theView->setBackgroundColor(named("PaletteAllOnes"));
    m_theView->setMinimumSize(560, 480);
    // The root's own resize, hide and palette events are handled in eventFilter().
    m_theView->installEventFilter(this);
    // What has the keyboard in the review, for the log of a session driven by keys alone.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // The signal covers the whole application, so focus changes outside this view are left
        // out.
        if (!now || !m_theView || !m_theView->isAncestorOf(now))
            return;
        QString name = now->accessibleName();
        if (name.isEmpty())
            if (auto *button = qobject_cast<QAbstractButton *>(now))
                name = button->text();
        PM_LOG(QStringLiteral("flashcard review focus: ") + name);
    });

    m_flashcardView = new BasicView(m_theView);
    m_flashcardView->setObjectName(QStringLiteral("reviewCard"));
    m_flashcardView->setBackgroundColor(named("PaletteAllOnes"));
    m_flashcardView->setCornerRadius(4);
    m_flashcardView->setBorderWidth(1);
    m_flashcardView->setAcceptsFirst(true);
    m_flashcardView->setUseBasicFocusMe(true);
    m_flashcardView->setupTrackingArea();
    // The ground outlives this controller while its window holds it.
    QPointer<FlashcardReviewViewController> self(this);
    root->paintUnder = [self](QPainter &painter) {
        // A hidden card has no shadow. The radius is the value the hover animation moves between 2
        // and 12.
        if (self && !self->m_flashcardView->isHidden()) {
            const bool dark = isDarkMode();
            QColor shadow = dark ? QColor(0xFF, 0xFF, 0xFF) : QColor(0, 0, 0, 128);
            FlashcardImages::paintShadow(painter, QRectF(self->m_flashcardView->geometry()), 4, self->m_cardShadowRadius,
                                         shadow);
        }
    };
    m_scrollView = new QScrollArea(m_flashcardView);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setWidgetResizable(true);
    // The scroll area is no stop for the Tab key; the card itself takes the keyboard when text is
    // shown.
    m_scrollView->setFocusPolicy(Qt::NoFocus);
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_innerView = new QWidget;
    m_innerView->setAutoFillBackground(false);
    m_textField = label(m_innerView, "reviewCardText");
    m_textField->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_textField->setWordWrap(true);
    // The label and the view under it cover the card, so a click on the text reaches them first;
    // eventFilter() turns it into a flip.
    m_textField->installEventFilter(this);
    m_scrollView->setWidget(m_innerView);
    // The text lies on the card itself (setWidget() made its ground opaque).
    m_innerView->setAutoFillBackground(false);
    m_scrollView->setAutoFillBackground(false);
    m_innerView->installEventFilter(this);
    // Lies over the same area as the text. showFace() shows one of the two, according to the kind
    // of the face.
    m_imageButton = new BasicButton(m_flashcardView);
    m_imageButton->setObjectName(QStringLiteral("reviewCardImage"));
    m_imageButton->setBackgroundColor(Qt::transparent);
    m_imageButton->hide();
    m_progressView = new QWidget(m_flashcardView);
    m_progressIndicatorVC = new ProgressIndicatorViewController(this);
    m_progressIndicatorVC->view();
    m_progressIndicatorVC->setup(m_progressView, std::nullopt, { true, true }, 1.0);
    m_flipButton = new BasicButton(m_flashcardView);
    m_flipButton->setObjectName(QStringLiteral("reviewFlip"));
    m_flipButton->setFixedSize(36, 36);
    m_flipButton->setIconSize(QSize(20, 20));

    // The study choice and the restart menu are siblings of the card, not its children, though
    // layoutViews() places them over it. That is why they are raised when shown.
    m_reviewWeakOrAllView = new QWidget(m_theView);
    m_reviewAllButton = textButton(m_reviewWeakOrAllView, "reviewAll");
    m_reviewWeakButton = textButton(m_reviewWeakOrAllView, "reviewWeak");
    m_restartView = new QWidget(m_theView);
    m_repeatButton = textButton(m_restartView, "reviewRepeat");
    m_shuffleButton = textButton(m_restartView, "reviewShuffle");
    m_resetButton = textButton(m_restartView, "reviewReset");
    m_doneButton = new BasicButton(m_restartView);
    m_doneButton->setObjectName(QStringLiteral("reviewDone"));

    m_previousButton = new BasicButton(m_theView);
    m_previousButton->setObjectName(QStringLiteral("reviewPrevious"));
    m_nextButton = new BasicButton(m_theView);
    m_nextButton->setObjectName(QStringLiteral("reviewNext"));
    for (BasicButton *button : { m_previousButton, m_nextButton }) {
        button->setFixedSize(44, 44);
        button->setIconSize(QSize(44, 44));
    }
    m_dontKnowButton = new ImageTextStateButton(m_theView);
    m_dontKnowButton->setObjectName(QStringLiteral("reviewDontKnow"));
    m_knowButton = new ImageTextStateButton(m_theView);
    m_knowButton->setObjectName(QStringLiteral("reviewKnow"));

    m_bottomBarView = new BasicView(m_theView);
    m_bottomBarView->setObjectName(QStringLiteral("reviewBottomBar"));
    m_bottomBarView->setBackgroundColor(QColor(0x42, 0x5B, 0xA1));
    m_deckTitleLabel = label(m_bottomBarView, "reviewDeckTitle");
    // Stands in until setup() brings the deck's title.
    m_deckTitleLabel->setText(QStringLiteral("..."));
    m_deckTitleLabel->setFont(SystemFonts::systemFont(16));
    colorLabel(m_deckTitleLabel, QColor(0xFF, 0xFF, 0xFF));
    m_xOfXLabel = label(m_bottomBarView, "reviewCounter");
    m_xOfXLabel->setAlignment(Qt::AlignCenter);
    m_percentCircle = new PercentCircleView(m_bottomBarView);
    m_percentCircle->setupLayers(6, 7);
    // A darker ring under the white progress, on the bar's blue.
    m_percentCircle->setTrackColor(QColor(0, 0, 0, 70));
    m_percentCircleImage = new QLabel(m_bottomBarView);
    m_percentCircleImage->setAlignment(Qt::AlignCenter);
    m_bottomShuffleButton = new BasicButton(m_bottomBarView);
    m_bottomShuffleButton->setObjectName(QStringLiteral("reviewBottomShuffle"));
    m_bottomRepeatButton = new BasicButton(m_bottomBarView);
    m_bottomRepeatButton->setObjectName(QStringLiteral("reviewBottomRepeat"));
    for (BasicButton *button : { m_bottomShuffleButton, m_bottomRepeatButton }) {
        button->setFixedSize(40, 40);
        button->setIconSize(QSize(22, 22));
        button->setCornerRadius(20);
        // The brand's ring hardly shows on the bar's blue (1.4:1).
        button->setFocusRingColor(Qt::white);
    }
    // Tinted white here and not again in applyAppearance(), since the bar keeps the same blue in
    // the light and the dark look.
    m_bottomShuffleButton->setIcon(QIcon(QPixmap::fromImage(FlashcardImages::tintedImage(QStringLiteral("shuffle blue"), Qt::white))));
    m_bottomRepeatButton->setIcon(QIcon(QPixmap::fromImage(FlashcardImages::tintedImage(QStringLiteral("repeat blue"), Qt::white))));

    m_summaryView = new BasicView(m_theView);
    m_summaryView->setObjectName(QStringLiteral("reviewSummary"));
    m_summaryView->setBackgroundColor(QColor(0x42, 0x5B, 0xA1));
    m_summaryTitle = label(m_summaryView, "reviewSummaryTitle");
    m_summaryTitle->setText(tr("Review Complete!"));
    m_summaryTitle->setFont(SystemFonts::systemFont(24));
    m_summaryTitle->setToolTip(m_summaryTitle->text());
    m_summaryDescription = label(m_summaryView);
    m_summaryDescription->setText(tr("Here’s a breakdown of how you did."));
    m_summaryDescription->setFont(SystemFonts::systemFont(15, QFont::Light));
    m_summaryDescription->setToolTip(m_summaryDescription->text());
    for (QLabel *text : { m_summaryTitle, m_summaryDescription })
        text->setAlignment(Qt::AlignCenter);
    m_knowImage = label(m_summaryView);
    m_dontKnowImage = label(m_summaryView);
    m_unmarkedImage = label(m_summaryView);
    m_knowImage->setPixmap(QPixmap::fromImage(FlashcardImages::image(QStringLiteral("green-selected"))));
    m_dontKnowImage->setPixmap(QPixmap::fromImage(FlashcardImages::image(QStringLiteral("red-selected"))));
    m_unmarkedImage->setPixmap(QPixmap::fromImage(FlashcardImages::tintedImage(QStringLiteral("gray bar"), QColor(0xC8, 0xC8, 0xC8))));
    m_knowCount = label(m_summaryView, "reviewKnownCount");
    m_dontKnowCount = label(m_summaryView, "reviewDontKnowCount");
    m_unmarkedCount = label(m_summaryView, "reviewUnmarkedCount");
    for (QLabel *count : { m_knowCount, m_dontKnowCount, m_unmarkedCount }) {
        count->setFont(SystemFonts::systemFont(22, QFont::DemiBold));
        count->setAlignment(Qt::AlignCenter);
    }
    for (QLabel *text : { m_summaryTitle, m_summaryDescription, m_knowCount, m_dontKnowCount, m_unmarkedCount })
        colorLabel(text, named("PaletteAllOnes"));
    m_closeButton = new BasicButton(m_summaryView);
    m_closeButton->setObjectName(QStringLiteral("reviewClose"));
    m_closeButton->setFocusRingColor(Qt::white); // the brand's ring hardly shows on the summary's blue
    // The stars are made once and reused: scatterStars() gives them new places whenever the
    // summary shows.
    for (int i = 0; i < 20; ++i) {
        auto *star = new QLabel(m_theView);
        star->setPixmap(QPixmap::fromImage(FlashcardImages::image(QStringLiteral("star"))));
        star->resize(11, 11);
        // The stars are raised above the summary and may drift over Close, so clicks must pass
        // through them.
        star->setAttribute(Qt::WA_TransparentForMouseEvents);
        star->hide();
        m_stars.append(star);
    }
    m_noCardsLabel = label(m_theView, "reviewNoCards");
    m_noCardsLabel->setText(tr("No cards to study"));
    m_noCardsLabel->setAlignment(Qt::AlignCenter);
    m_noCardsLabel->setFont(SystemFonts::systemFont(16));
    colorLabel(m_noCardsLabel, named("PaletteBrightText"));
    m_noCardsLabel->hide();

    // VoiceOver: decoration says nothing; every control names itself.
    for (QWidget *quiet : std::initializer_list<QWidget *> { m_percentCircle, m_percentCircleImage, m_knowImage,
                                                             m_dontKnowImage, m_unmarkedImage })
        quiet->setAccessibleName(QString());
    m_doneButton->setToolTip(tr("Proceed to summary"));
    m_closeButton->setToolTip(tr("Close flashcard review"));
    const std::pair<BasicButton *, QString> tips[] = {
        { m_bottomRepeatButton, tr("Start deck over") },      { m_bottomShuffleButton, tr("Shuffle deck and start over") },
        { m_previousButton, tr("Show previous card") },       { m_nextButton, tr("Show next card") },
        { m_knowButton, tr("Mark card as I know it") },       { m_dontKnowButton, tr("Mark card as I don't know it") },
    };
    for (const auto &[button, tip] : tips) {
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        button->setAccessibleDescription(QString());
    }
    m_imageButton->setAccessibleName(tr("Front card figure"));
    // All screens start hidden, until the deck's cards arrive. On the first load there is no deck
    // yet, so showSummary(false) hides its views without asking for a load.
    showSummary(false);
    showRestartViews(false);
    showCardViews(false);
    showStudyChoiceViews(false);
    bindControls();
    return m_theView;
}

void FlashcardReviewViewController::setup(std::shared_ptr<FlashcardDeckViewModel> deck, BookViewModel *bookViewModel,
                                          bool observeAppearance, NotificationCenter *notificationCenter)
{
    // Makes sure loadView() has run, since everything below works on the widgets it creates.
    view();
    m_deck = std::move(deck);
    m_bookViewModel = bookViewModel;
    m_notificationCenter = notificationCenter;
    const QString title = m_deck ? m_deck->deck().title : QString();
    m_deckTitleLabel->setText(title);
    m_deckTitleLabel->setToolTip(title);
    // Both mark buttons share their size, font and colours and differ in title, the colour when on
    // and the pair of images for the marked and unmarked state.
    const auto stateButton = [](ImageTextStateButton *button, const QString &title, const QColor &on, const char *selected,
                                const char *unselected) {
        button->setFixedSize(200, 44);
        button->setText(title);
        button->setAttributedTitle({ title, named("PaletteBrandPrimary"), Qt::AlignCenter, SystemFonts::systemFont(20) });
        button->setFont(SystemFonts::systemFont(20));
        button->setButtonColor(named("PaletteAllOnes"));
        button->setOnColor(on);
        button->setTextColor(named("PaletteBrandPrimary"));
        button->selectedImage = FlashcardImages::image(QString::fromLatin1(selected));
        button->unselectedImage = FlashcardImages::image(QString::fromLatin1(unselected));
    };
    stateButton(m_dontKnowButton, tr("I Don't Know it"), QColor(0xFE, 0xD7, 0xDA), "red-selected", "red-not-selected");
    stateButton(m_knowButton, tr("I Know it"), QColor(0xC1, 0xEB, 0xC3), "green-selected", "green-not-selected");
    styleRestartButton(m_repeatButton, tr("Repeat"), tr("Start deck over"), "repeat blue");
    styleRestartButton(m_shuffleButton, tr("Shuffle"), tr("Shuffle deck and start over"), "shuffle blue");
    styleRestartButton(m_resetButton, tr("Reset"), tr("Choose cards to study"), "reset");
    m_doneButton->setAttributedTitle({ tr("Done"), QColor(0, 0, 0), Qt::AlignCenter, SystemFonts::systemFont(20) });
    m_doneButton->setAccessibleName(tr("Done"));
    m_doneButton->setFixedHeight(32);
    m_doneButton->setCornerRadius(6);
    m_doneButton->setBackgroundColor(named("PaletteAllOnes"));
    m_closeButton->setAttributedTitle({ tr("Close"), QColor(0, 0, 0), Qt::AlignCenter, SystemFonts::systemFont(20) });
    m_closeButton->setAccessibleName(tr("Close"));
    m_closeButton->setFixedHeight(32);
    m_closeButton->setCornerRadius(6);
    m_closeButton->setBackgroundColor(named("PaletteAllOnes"));
    // Room for a long translation: a title 50 wide keeps the minimum of 200, one 180 wide gives
    // 180 + 40 = 220.
    const int titleWidth = QFontMetrics(SystemFonts::systemFont(20)).horizontalAdvance(tr("Close"));
    m_closeButton->setFixedWidth(std::max(200, titleWidth + 40));
    m_textField->clear();
    colorLabel(m_textField, named("PaletteBrighterText"));
    m_imageButton->setIcon(QIcon());
    m_imageButton->hide();
    m_progressIndicatorVC->animate(false);
    m_cachedFrontImage = QImage();
    m_cachedBackImage = QImage();
    m_percentCircle->setFillColor(QColor(0xFF, 0xFF, 0xFF));
    m_percentCircle->setProgress(m_percentCircle->percent());
    m_bottomShuffleButton->setBackgroundColor(named("ThemeColor5C"));
    m_bottomRepeatButton->setBackgroundColor(named("ThemeColor5C"));
    // No slide is pending, so the first card to arrive is shown without one.
    m_slidingToNext.reset();
    observeDeckCards();
    applyAppearance(false);
    if (observeAppearance) {
        connect(&AppearanceService::instance(), &AppearanceService::effectiveAppearanceChanged, this,
                [this] { applyAppearance(true); });
    }
    // Placed directly, as the view may already have its size and then gets no resize event.
    layoutViews();
}

// Colours and tinted images are fixed values once set, so they are all set again here. setup()
// calls this with changed false, and a change of appearance or palette with true.
void FlashcardReviewViewController::applyAppearance(bool changed)
{
    const bool dark = isDarkMode();
    const QColor shadow = dark ? QColor(0xFF, 0xFF, 0xFF) : QColor(0, 0, 0, 128);
    m_flashcardView->setBorderColor(shadow);
    m_flashcardView->setBackgroundColor(named("PaletteAllOnes"));
    m_theView->setBackgroundColor(named("PaletteAllOnes"));
    // The chevrons on a fresh swatch.
    const auto chevron = [](bool left) {
        // 88 by 88 pixels at a ratio of 2 make 44 by 44 points, the size of the button and its
        // icon, so the swatch fills the button and stays sharp on a dense screen.
        QImage swatch(44 * 2, 44 * 2, QImage::Format_ARGB32_Premultiplied);
        swatch.setDevicePixelRatio(2);
        swatch.fill(named("PaletteAllOnes"));
        QPainter painter(&swatch);
        QImage mark = FlashcardImages::tintedImage(QStringLiteral("chevron_left_large"), named("ThemeColor6A"));
        // One drawing serves both directions; the right chevron is the left one mirrored.
        if (!left)
            mark = ImageHelpers::flippedHorizontally(mark);
        painter.drawImage(QRectF(16, 12, 11, 20), mark);
        return swatch;
    };
    m_previousButton->setIcon(QIcon(QPixmap::fromImage(chevron(true))));
    m_nextButton->setIcon(QIcon(QPixmap::fromImage(chevron(false))));
    m_percentCircleImage->setPixmap(
        QPixmap::fromImage(FlashcardImages::tintedImage(QStringLiteral("check"), named("PaletteBrighterText"))));
    colorChoiceButton(m_reviewAllButton);
    colorChoiceButton(m_reviewWeakButton);
    for (ImageTextStateButton *mark : { m_dontKnowButton, m_knowButton }) {
        mark->setButtonColor(named("PaletteAllOnes"));
        mark->setTextColor(named("PaletteBrandPrimary"));
        // The attributed title carries its own colour, so changing the text colour alone would
        // leave the title in the old one.
        mark->setAttributedTitle({ mark->text(), named("PaletteBrandPrimary"), Qt::AlignCenter, SystemFonts::systemFont(20) });
    }
    m_reviewAllButton->setBaseImage(
        { FlashcardImages::image(QStringLiteral("flashcards_icon")), changed ? named("ThemeColor6A") : named("ThemeColor8C") });
    m_flipButton->setIcon(QIcon(QPixmap::fromImage(
        FlashcardImages::tintedImage(QStringLiteral("arrow-curved-left"), named("ThemeColor6A")))));
    m_flipButton->setBackgroundColor(named("PaletteAllOnes"));
    colorLabel(m_textField, named("PaletteBrighterText"));
    colorLabel(m_noCardsLabel, named("PaletteBrightText"));
    // The placeholder has the palette colour drawn into it and is tinted anew while it shows. A
    // real figure keeps its pixels.
    if (m_showsPlaceholder && !m_imageButton->isHidden())
        showPlaceholder();
    m_theView->update();
}

// Places all views by hand from the size of the root, as no layout manager is used. It runs on
// each resize and once at the end of setup(). The smallest size set for the root, 560 by 480, is
// the tightest case to check when a number here changes.
void FlashcardReviewViewController::layoutViews()
{
    const int w = m_theView->width();
    const int h = m_theView->height();
    const int bar = 64;
    m_bottomBarView->setGeometry(0, h - bar, w, bar);
    // At a width of 560 the title runs from 16 to 216, just short of the ring at 220. The floor of
    // 40 keeps the width positive in a very narrow view.
    m_deckTitleLabel->setGeometry(16, 0, std::max(40, w / 2 - 80), bar);
    m_percentCircle->setGeometry(w / 2 - 60, 12, 40, 40);
    m_percentCircleImage->setGeometry(w / 2 - 60, 12, 40, 40);
    m_xOfXLabel->setGeometry(w / 2 - 16, 0, 80, bar);
    m_bottomRepeatButton->move(w - 16 - 40, 12);
    m_bottomShuffleButton->move(w - 16 - 40 - 8 - 40, 12);
    // 80 is kept free on both sides for the arrows. At 560 wide the card is 400, from 80 on; at
    // 1000 wide it stops growing at 640, from 180 on.
    const int cardWidth = std::min(640, w - 160);
    // 150 is set aside above the bar for the top margin and the mark buttons. A height of 480
    // gives 480 - 64 - 150 = 266, a height of 700 gives the limit of 400, and below that the card
    // does not shrink under 160.
    const int cardHeight = std::max(160, std::min(400, h - bar - 150));
    const QRect card((w - cardWidth) / 2, 40, cardWidth, cardHeight);
    m_flashcardView->setGeometry(card);
    m_scrollView->setGeometry(20, 20, cardWidth - 40, cardHeight - 40);
    m_imageButton->setGeometry(20, 20, cardWidth - 40, cardHeight - 40);
    m_imageButton->setIconSize(QSize(cardWidth - 40, cardHeight - 40));
    m_progressView->setGeometry(cardWidth / 2 - 40, cardHeight / 2 - 12, 80, 24);
    // The button is 36 wide and high, which leaves 8 to the card's right and bottom edges.
    m_flipButton->move(cardWidth - 44, cardHeight - 44);
    m_previousButton->move(card.left() - 64, card.center().y() - 22);
    m_nextButton->move(card.right() + 20, card.center().y() - 22);
    // The buttons are 200 wide, so the first ends at w / 2 - 10 and the second starts at w / 2 +
    // 10, a gap of 20 around the middle.
    m_dontKnowButton->move(w / 2 - 210, card.bottom() + 24);
    m_knowButton->move(w / 2 + 10, card.bottom() + 24);
    m_reviewWeakOrAllView->setGeometry(card.adjusted(20, 20, -20, -20));
    const int choiceWidth = std::min(360, card.width() - 40);
    // The two choices are 48 high and end and start 8 from the middle, so 16 lies between them.
    m_reviewAllButton->setGeometry((m_reviewWeakOrAllView->width() - choiceWidth) / 2,
                                   m_reviewWeakOrAllView->height() / 2 - 56, choiceWidth, 48);
    m_reviewWeakButton->setGeometry((m_reviewWeakOrAllView->width() - choiceWidth) / 2,
                                    m_reviewWeakOrAllView->height() / 2 + 8, choiceWidth, 48);
    m_restartView->setGeometry(card.adjusted(20, 20, -20, -20));
    // Three equal columns with gaps of 10. A menu 600 wide gives 186 each, at 10, 206 and 402; the
    // rounding adds 2 to the right margin.
    const int third = (m_restartView->width() - 40) / 3;
    m_repeatButton->setGeometry(10, m_restartView->height() / 2 - 50, third, 40);
    m_shuffleButton->setGeometry(20 + third, m_restartView->height() / 2 - 50, third, 40);
    m_resetButton->setGeometry(30 + 2 * third, m_restartView->height() / 2 - 50, third, 40);
    m_doneButton->setGeometry(m_restartView->width() / 2 - 100, m_restartView->height() / 2 + 20, 200, 40);
    // The summary covers everything but the bottom bar, which stays in view below it.
    m_summaryView->setGeometry(0, 0, w, h - bar);
    m_summaryTitle->setGeometry(0, 40, w, 36);
    m_summaryDescription->setGeometry(0, 84, w, 24);
    const int column = w / 3;
    const std::pair<QLabel *, QLabel *> counts[] = { { m_knowImage, m_knowCount },
                                                     { m_dontKnowImage, m_dontKnowCount },
                                                     { m_unmarkedImage, m_unmarkedCount } };
    for (int i = 0; i < 3; ++i) {
        counts[i].first->setGeometry(column * i, 140, column, 40);
        counts[i].first->setAlignment(Qt::AlignCenter);
        counts[i].second->setGeometry(column * i, 186, column, 36);
    }
    m_closeButton->move((w - m_closeButton->width()) / 2, 260);
    m_noCardsLabel->setGeometry(0, card.top(), w, card.height());
    // The height of wrapped text depends on the width, so visible text is measured again with the
    // font it already has.
    if (m_card && m_textField->isVisible())
        showCardText(m_textField->text(), m_textField->font());
}

bool FlashcardReviewViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_theView) {
        // Hiding the view ends the star animation's rounds; the next showing of the summary starts
        // them again.
        if (event->type() == QEvent::Resize)
            layoutViews();
        else if (event->type() == QEvent::Hide)
            m_timer.stop();
        else if (event->type() == QEvent::PaletteChange)
            applyAppearance(true);
    }
    // The release turns the card but is not consumed: the event goes on to the base class and may
    // still reach the widget.
    if ((watched == m_textField || watched == m_innerView) && event->type() == QEvent::MouseButtonRelease)
        flipCard();
    return ViewController::eventFilter(watched, event);
}

// Puts the text on the card and works out its position by hand, since the label lies in a plain
// view without a layout.
void FlashcardReviewViewController::showCardText(const QString &text, const QFont &font)
{
    m_textField->setText(text);
    m_textField->setFont(font);
    const int width = std::max(40, m_scrollView->width() - 10);
    // Empty text is measured in the 16 point font, and the height is at least one line, so the
    // label keeps a sensible size on an empty face.
    const QFont measuring = text.isEmpty() ? SystemFonts::systemFont(16) : font;
    const int height = int(std::ceil(std::max(QFontMetricsF(measuring).height(),
                                              TextMeasuring::heightForWidth(text, measuring, width, 0))));
    const int area = m_scrollView->height();
    // Kept as the layout has it: half the text's height counts against the top space.
    const int top = area > height ? int((area - height * 0.5) * 0.5) : 0;
    // When the text is taller than the area the inner view grows with it and the scroll area can
    // scroll.
    m_innerView->setMinimumHeight(std::max(area, top + height));
    // In an area of 360, text 60 high gets top 165 and stays there. Text 300 high gets top 105 but
    // is held at 60 so that it ends at the bottom edge. Text 500 high has top 0 and starts at the
    // upper edge.
    m_textField->setGeometry(0, std::min(top, std::max(0, area - height)), m_scrollView->width(), height);
}

void FlashcardReviewViewController::bindControls()
{
    // Drops earlier sinks first, so that a button does not run its action twice after a second
    // call.
    m_subscriptions.clear();
    QPointer<FlashcardReviewViewController> self(this);
    // The action captures this directly and depends on the test of self here, so actions should be
    // bound through this helper.
    const auto press = [this, self](BasicButton *button, std::function<void()> action) {
        button->pressed.publisher()
            .sink([self, action](base::Unit) {
                if (self)
                    action();
            })
            .store(m_subscriptions);
    };
    press(m_reviewAllButton, [this] {
        m_analytics->log(AnalyticsEvent::flashcards_filter_all, { { QStringLiteral("fqid"), fqid() } });
        startReview(ReviewType::all);
    });
    press(m_reviewWeakButton, [this] {
        m_analytics->log(AnalyticsEvent::flashcards_filter_weak, { { QStringLiteral("fqid"), fqid() } });
        startReview(ReviewType::weak);
    });
    press(m_imageButton, [this] {
        // While an assistive client is active, a press on the figure does not turn the card; the
        // flip button still does.
        if (!QAccessible::isActive())
            flipCard();
    });
    press(m_flipButton, [this] { flipCard(); });
    connect(m_flashcardView, &BasicView::pressed, this, [this] { flipCard(); });
    press(m_previousButton, [this] { previousCard(); });
    press(m_nextButton, [this] { nextCard(); });
    press(m_dontKnowButton, [this] { markCard(ProficiencyType::iDontKnowIt); });
    press(m_knowButton, [this] { markCard(ProficiencyType::iKnowIt); });
    // Shared by the bottom bar and the restart menu. The caches are emptied before the model is
    // called, because its answer shows a different card, which would otherwise take over the last
    // card's picture.
    const auto shuffle = [this] {
        if (!m_review)
            return;
        m_cachedFrontImage = QImage();
        m_cachedBackImage = QImage();
        m_review->shuffleReview();
    };
    const auto repeat = [this] {
        if (!m_review)
            return;
        m_cachedFrontImage = QImage();
        m_cachedBackImage = QImage();
        m_review->repeatReview();
    };
    press(m_bottomShuffleButton, shuffle);
    press(m_bottomRepeatButton, repeat);
    press(m_repeatButton, repeat);
    press(m_shuffleButton, shuffle);
    // The model fetches the deck again first. The study choice comes back when its reset subject
    // answers, not from this press.
    press(m_resetButton, [this] {
        if (!m_review)
            return;
        m_cachedFrontImage = QImage();
        m_cachedBackImage = QImage();
        m_review->resetReview();
    });
    press(m_doneButton, [this] {
        // The other screens are hidden first: they share the bottom bar, and showSummary(true)
        // shows it again at the end.
        showStudyChoiceViews(false);
        showCardViews(false);
        showRestartViews(false);
        showSummary(true);
    });
    // A press without a place is one of the keys.
    m_closeButton->pressedWithLocation.publisher()
        .sink([self](std::optional<QPointF> at) {
            // Closing is left to the owner's callback; without it or without a book view model the
            // press does nothing.
            if (!self || !self->m_bookViewModel || !self->closeFlashcardReview)
                return;
            PM_LOG(QStringLiteral("flashcard review: closed"));
            self->closeFlashcardReview(self->m_bookViewModel, !at.has_value());
        })
        .store(m_subscriptions);
    connect(m_flashcardView, &BasicView::enteredTrackingArea, this, [this] {
        auto *animation = new QVariantAnimation(this);
        // The card's shadow grows under the pointer. A duration of 0 under reduced motion goes
        // straight to the final radius.
        animation->setStartValue(2.0);
        animation->setEndValue(12.0);
        animation->setDuration(AccessibilitySettings::instance().shouldReduceMotion() ? 0 : 300);
        connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_cardShadowRadius = v.toReal();
            // The root view paints the shadow, so it is the root and not the card that must
            // repaint.
            m_theView->update();
        });
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    });
    connect(m_flashcardView, &BasicView::leftTrackingArea, this, [this] {
        auto *animation = new QVariantAnimation(this);
        animation->setStartValue(12.0);
        animation->setEndValue(2.0);
        animation->setDuration(AccessibilitySettings::instance().shouldReduceMotion() ? 0 : 300);
        connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_cardShadowRadius = v.toReal();
            m_theView->update();
        });
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

void FlashcardReviewViewController::observeDeckCards()
{
    m_deckSubscriptions.clear();
    if (!m_deck)
        return;
    // The first non-empty list starts the session and clears this flag, so later changes to the
    // deck do not interrupt a review. An empty list leaves it set: the notice shows, and cards
    // that arrive afterwards still start the session.
    m_waitingForCards = true;
    QPointer<FlashcardReviewViewController> self(this);
    // All the deck's cards, whatever the panel's own filter shows.
    m_deck->cards.publisher()
        .sink([self](const std::optional<FlashcardDeckViewModel::CardList> &cards) {
            // No value means the cards are not loaded yet, which differs from a deck that has
            // none.
            if (!self || !cards)
                return;
            if (!cards->isEmpty()) {
                self->m_noCardsLabel->hide();
                if (self->m_waitingForCards) {
                    self->m_waitingForCards = false;
                    self->offerStudyChoice();
                }
            } else if (self->m_waitingForCards) {
                self->showNoCards();
            }
        })
        .store(m_deckSubscriptions);
    // Set after the sink is in place, so that the load it starts has a listener.
    m_deck->active = true;
}

void FlashcardReviewViewController::offerStudyChoice()
{
    m_cachedFrontImage = QImage();
    m_cachedBackImage = QImage();
    if (!m_deck)
        return;
    const qint32 known = m_deck->proficiencyCount(ProficiencyType::iKnowIt);
    const qint32 cards = m_deck->deck().cardCount;
    // The choice is offered when it makes a difference. With 4 of 10 cards known there are 10 or 6
    // to study; with none known both choices would be the same, and with all 10 known nothing weak
    // is left, so both cases start a full review.
    if (known >= 1 && known != cards)
        showStudyChoice(known, cards);
    else
        startReview(ReviewType::all);
}

void FlashcardReviewViewController::showStudyChoice(qint32 knownCount, qint32 cardCount)
{
    // Hiding the other screens comes first, as they also hide the card and the bottom bar that
    // this one shows again.
    showSummary(false);
    showRestartViews(false);
    showCardViews(false);
    showStudyChoiceViews(true);
    const auto dress = [](ButtonWithImageSpace *button, const QString &title, const char *image) {
        button->setText(title);
        button->setToolTip(title);
        button->setAccessibleName(title);
        button->setAccessibleDescription(QString());
        button->setFont(SystemFonts::systemFont(20));
        button->maxRows = 1;
        button->centered = true;
        button->imageSpacing = 16;
        button->horizontalBorder = 0;
        button->trailing = false;
        colorChoiceButton(button);
        button->setBaseImage({ FlashcardImages::image(QString::fromLatin1(image)), named("PaletteBrandPrimary") });
        button->setCornerRadius(6);
        button->observeHover();
        button->update();
    };
    dress(m_reviewAllButton, tr("Study all cards (%1)").arg(cardCount), "flashcards_icon");
    // Weak means not known, so unmarked cards are included: 10 cards with 4 known give 6, in line
    // with the filter in the review model.
    dress(m_reviewWeakButton, tr("Study weak cards (%1)").arg(cardCount - knownCount), "sad");
    placeKeyboardLater([this] {
        // The person may have chosen within the second, and a hidden button must not get the
        // focus.
        if (m_reviewAllButton->isVisible()) {
            m_theView->window()->activateWindow();
            m_reviewAllButton->setFocus(Qt::OtherFocusReason);
        }
        AccessibilityAnnouncer::announce(tr("Study all or weak menu shown"));
    });
    PM_LOG(QStringLiteral("flashcard review: the study choice shows %1 cards, %2 weak").arg(cardCount).arg(cardCount - knownCount));
}

void FlashcardReviewViewController::startReview(ReviewType type)
{
    if (!m_deck || !m_bookViewModel)
        return;
    m_reviewType = type;
    // The old model's sinks go before the model itself is replaced, so nothing from the old review
    // reaches the new screen.
    m_reviewSubscriptions.clear();
    m_review = std::make_unique<FlashcardDeckReviewViewModel>(m_deck->flashcards(), m_deck->deck(), type, false,
                                                              m_bookViewModel->book(), m_notificationCenter);
    // Forgetting the old card also makes loadFace() drop a figure still on its way for it, because
    // that card no longer matches.
    m_card.reset();
    bindReviewModel();
    // The panel's list keeps its own filter: the review chooses its cards itself.
    m_cachedFrontImage = QImage();
    m_cachedBackImage = QImage();
    // The model answers on a later turn of the event loop, so this shows the card's frame while
    // the fetch is out. With no card held yet showFront() does nothing; the first face comes with
    // the model's card.
    showFirstCard();
}

void FlashcardReviewViewController::bindReviewModel()
{
    m_reviewSubscriptions.clear();
    if (!m_review)
        return;
    QPointer<FlashcardReviewViewController> self(this);
    // Sent by shuffle and repeat. The model has sent its first card before this, so
    // showFirstCard() shows the right one.
    m_review->repeatTheReview.publisher()
        .sink([self](base::Unit) {
            if (!self)
                return;
            self->m_cachedFrontImage = QImage();
            self->m_cachedBackImage = QImage();
            self->showFirstCard();
        })
        .store(m_reviewSubscriptions);
    m_review->reviewCount.publisher()
        .sink([self](qint64 count) {
            if (!self)
                return;
            // The total is known now, so both the counter and the next button, which turns into
            // the way to the menu on the last card, are brought up to date.
            self->m_reviewCount = count;
            self->updateCardCounter(true, false);
            self->updateNextButtonToolTip();
            // The deck handed in may predate cards written since: the count
            // fetched now decides whether there is a way on.
            if (count > 0 && !self->m_knowButton->isHidden() && self->m_restartView->isHidden())
                self->m_nextButton->show();
        })
        .store(m_reviewSubscriptions);
    m_review->currentReviewedFlashcard.publisher()
        .dropFirst()
        .sink([self](const std::shared_ptr<FlashcardCardReviewViewModel> &card) {
            if (!self || !card)
                return;
            self->m_card = card;
            self->m_cachedFrontImage = QImage();
            self->m_cachedBackImage = QImage();
            // An empty value means a new start, and the face appears at once. nextCard() and
            // previousCard() set it to true or false, which also gives the direction of the slide.
            if (!self->m_slidingToNext)
                self->showFront();
            else
                self->slideCard(*self->m_slidingToNext);
        })
        .store(m_reviewSubscriptions);
    m_review->setPage.publisher()
        .sink([self](const std::optional<int> &page) {
            if (!self || !page)
                return;
            // Shuffle and repeat go back to page 0 this way. The counter is redrawn by
            // showFirstCard(), which follows.
            self->m_cardIndex = *page;
            self->updateNextButtonToolTip();
        })
        .store(m_reviewSubscriptions);
    m_review->reset.publisher()
        .sink([self](const std::optional<bool> &reset) {
            if (!self || !reset)
                return;
            // The study choice counts the marks as stored now.
            if (self->m_deck)
                self->m_deck->loadDeck();
            self->offerStudyChoice();
        })
        .store(m_reviewSubscriptions);
    notificationsOf(m_notificationCenter, notification::proficiencyAdded)
        .sink([self](const QVariant &object) {
            if (!self || !self->m_card)
                return;
            // Any card's mark posts this notification. The comparison keeps a late confirmation
            // for the card before from changing the buttons of the card now shown.
            if (object.value<QObject *>() == self->m_card.get())
                self->showMark(self->m_card->proficiencyKind());
        })
        .store(m_reviewSubscriptions);
    // Set last, after all the sinks, because it starts the fetch whose results they handle.
    m_review->active = true;
}

void FlashcardReviewViewController::showFirstCard()
{
    m_cardIndex = 0;
    // The three screens that may be up are hidden before the card is shown, since they hide views
    // the card needs.
    showSummary(false);
    showRestartViews(false);
    showStudyChoiceViews(false);
    showCardViews(true);
    m_cachedFrontImage = QImage();
    m_cachedBackImage = QImage();
    if (!m_review)
        return;
    // This count comes from the deck record in hand. For an empty deck there is no way forward or
    // back; if the fetch finds cards after all, the sink on the review count shows the next
    // button.
    if (m_review->deck().cardCount != 0) {
        m_frontShowing = true;
        m_previousButton->hide();
        m_nextButton->show();
        showFront();
        updateNextButtonToolTip();
    } else {
        m_previousButton->hide();
        m_nextButton->hide();
    }
}

void FlashcardReviewViewController::updateNextButtonToolTip()
{
    // With three cards the text changes at index 2, as 2 >= 3 - 1. A count of 0 also gives the
    // summary text.
    const QString tip = m_cardIndex >= m_reviewCount - 1 ? tr("Show summary menu") : tr("Show next card");
    m_nextButton->setToolTip(tip);
    m_nextButton->setAccessibleName(tip);
    m_nextButton->setAccessibleDescription(QString());
}

void FlashcardReviewViewController::showFront()
{
    showFace(true);
}

void FlashcardReviewViewController::showBack()
{
    showFace(false);
}

// Puts one face of the current card on screen. Text goes to the label at once; a picture comes
// from the cache, or loadFace() fetches it while the indicator runs. It is called again for each
// turn and each new card, so it must undo what the other kind of face left behind.
void FlashcardReviewViewController::showFace(bool front)
{
    if (!m_card)
        return;
    m_frontShowing = front;
    const tessellor::QNFlashcardContentRecord &face = front ? m_card->card.front : m_card->card.back;
    const QString figureText = front ? tr("Front card figure") : tr("Back card figure");
    if (face.kind == int(tessellor::QNFlashcardContentKindEnum::text)) {
        const QFont font = front ? SystemFonts::systemFont(30, QFont::Medium) : SystemFonts::systemFont(22, QFont::Light);
        showCardText(face.value, font);
        m_textField->setToolTip(face.value);
        m_textField->show();
        m_scrollView->show();
        m_imageButton->hide();
        // The last face may have left the indicator running.
        m_progressIndicatorVC->animate(false);
    } else {
        m_textField->hide();
        m_scrollView->hide();
        const QString alt = face.metadata.value(tessellor::QNFlashcardContentRecord::altTextKey);
        // The figure's own alternative text is preferred; without one the tooltip names the face.
        m_imageButton->setToolTip(alt.isEmpty() ? figureText : alt);
        const QImage &cached = front ? m_cachedFrontImage : m_cachedBackImage;
        if (!cached.isNull()) {
            m_imageButton->setIcon(QIcon(QPixmap::fromImage(cached)));
            m_progressIndicatorVC->animate(false);
            m_imageButton->show();
        } else if (face.isImage()) {
            // The old picture is cleared before the load, so the wrong figure is not seen while
            // the indicator turns.
            m_imageButton->setIcon(QIcon());
            m_imageButton->show();
            m_progressIndicatorVC->setVisible(true);
            m_progressIndicatorVC->startAnimation();
            // The task is not awaited: showFace() goes on, and loadFace() checks on its return
            // whether the result is still wanted.
            loadFace(front, m_card);
        } else {
            // A face that is neither text nor a picture shows the figure symbol and starts no
            // load.
            m_imageButton->setIcon(QIcon(QPixmap::fromImage(
                FlashcardImages::tintedImage(QStringLiteral("icon_tab_figures"), named("PaletteBrighterText")))));
            m_imageButton->show();
        }
    }
    // The mark belongs to the card and not to a face, so it is read when the front comes up, and
    // turning to the back leaves the buttons as they are.
    if (front)
        showMark(m_card->proficiencyKind());
    m_flipButton->setToolTip(front ? tr("Show back of card") : tr("Show front of card"));
    m_flipButton->setAccessibleName(m_flipButton->toolTip());
    m_imageButton->setAccessibleName(figureText);
    placeKeyboardLater([this, front] {
        // A second later the card may be gone or its screen hidden, so the visible control is
        // looked up then and not now.
        if (!m_card)
            return;
        if (m_theView->window())
            m_theView->window()->activateWindow();
        if (m_imageButton->isVisible())
            m_imageButton->setFocus(Qt::OtherFocusReason);
        else if (m_flashcardView->isVisible())
            m_flashcardView->setFocus(Qt::OtherFocusReason);
        AccessibilityAnnouncer::announce(front ? tr("Front of card shown") : tr("Back of card shown"));
    });
    PM_LOG(QStringLiteral("flashcard review: card %1 of %2 shows its %3")
               .arg(m_cardIndex + 1)
               .arg(m_reviewCount)
               .arg(front ? QStringLiteral("front") : QStringLiteral("back")));
}

// Fetches one face of a card. The card is held by value, which keeps it alive through the wait
// even if the review has been replaced.
QCoro::Task<> FlashcardReviewViewController::loadFace(bool front, std::shared_ptr<FlashcardCardReviewViewModel> card)
{
    QPointer<FlashcardReviewViewController> self(this);
    QCoro::Task<QImage> loading = front ? card->frontImage() : card->backImage();
    // The controller may be destroyed during the wait, so after this line members are reached
    // through self and only once it has been tested.
    const QImage image = co_await loading;
    // A figure that arrives after the person moved on is not shown on the new card.
    if (!self || self->m_card != card)
        co_return;
    // A failed load is not cached, so the next turn to this face tries again.
    if (image.isNull()) {
        // A clear placeholder in place of a picture that cannot be shown.
        if (self->m_frontShowing == front) {
            self->m_showsPlaceholder = true;
            self->showPlaceholder();
            self->m_progressIndicatorVC->animate(false);
        }
        PM_LOG(QStringLiteral("flashcard review: a figure could not be shown"));
        co_return;
    }
    (front ? self->m_cachedFrontImage : self->m_cachedBackImage) = image;
    // The picture is cached even when the person has turned the card meanwhile, and the next turn
    // back finds it. It goes on the button only if its own face is still up.
    if (self->m_frontShowing == front) {
        self->m_showsPlaceholder = false;
        self->m_imageButton->setIcon(QIcon(QPixmap::fromImage(image)));
        self->m_progressIndicatorVC->animate(false);
        PM_LOG(QStringLiteral("flashcard review: a figure shows"));
    }
}

// Replaces the picture alone. Whether a placeholder is showing is recorded by loadFace(), which
// lets applyAppearance() know when to draw it again.
void FlashcardReviewViewController::showPlaceholder()
{
    m_imageButton->setIcon(QIcon(QPixmap::fromImage(
        FlashcardImages::tintedImage(QStringLiteral("icon_tab_figures"), named("PaletteBrighterText")))));
}

void FlashcardReviewViewController::flipCard()
{
    // The mark buttons are hidden outside the card screen, so a click on the card under the study
    // choice or the restart menu does not turn it.
    if (m_knowButton->isHidden() || !m_review || m_cardIndex < 0 || m_cardIndex > m_review->deck().cardCount - 1)
        return;
    m_analytics->log(AnalyticsEvent::flashcards_frontback_toggle, { { QStringLiteral("fqid"), fqid() } });
    // The side changes now, but its content follows after 250 ms, during the animation. Two quick
    // turns both read the side as it is by then, so they end on the same face.
    m_frontShowing = !m_frontShowing;
    if (m_theView->window())
        m_theView->window()->activateWindow();
    m_flipButton->setFocus(Qt::OtherFocusReason);
    flipAnimation(m_flashcardView, 0.5);
    const std::shared_ptr<FlashcardCardReviewViewModel> card = m_card;
    later(250, [this, card] {
        // If another card has come up meanwhile, its own showing decides the face and this step is
        // dropped.
        if (m_card != card)
            return;
        m_frontShowing ? showFront() : showBack();
    });
}

void FlashcardReviewViewController::previousCard()
{
    if (m_cardIndex < 1 || !m_review)
        return;
    --m_cardIndex;
    if (m_cardIndex == 0)
        m_previousButton->hide();
    m_frontShowing = true;
    // Set before showCard(), because the sink that receives the card reads it to choose between a
    // slide and a plain showing.
    m_slidingToNext = false;
    updateCardCounter(true, false);
    m_cachedFrontImage = QImage();
    m_cachedBackImage = QImage();
    m_review->showCard(int(m_cardIndex));
    updateNextButtonToolTip();
}

void FlashcardReviewViewController::nextCard()
{
    if (!m_review)
        return;
    // With three cards, index 0 and 1 move on to 1 and 2. At index 2 the index stays and the
    // restart menu replaces the card.
    if (m_cardIndex < m_reviewCount - 1) {
        ++m_cardIndex;
        m_previousButton->show();
        m_frontShowing = true;
        m_slidingToNext = true;
        updateCardCounter(true, false);
        m_cachedFrontImage = QImage();
        m_cachedBackImage = QImage();
        m_review->showCard(int(m_cardIndex));
        updateNextButtonToolTip();
        return;
    }
    // The card screen has to be hidden before the restart menu is shown: both use the card's frame
    // and the bottom bar.
    showSummary(false);
    showStudyChoiceViews(false);
    showCardViews(false);
    showRestartViews(true);
}

void FlashcardReviewViewController::slideCard(bool toNext)
{
    // Used up by this slide. Left set, it would make a later shuffle or repeat slide in its first
    // card too.
    m_slidingToNext.reset();
    slideAnimation(m_flashcardView, toNext, 0.5);
    const std::shared_ptr<FlashcardCardReviewViewModel> card = m_card;
    later(200, [this, card] {
        // When the person pages quickly, the steps for cards already passed do nothing and the
        // face of the last one is drawn.
        if (m_card == card)
            showFront();
    });
}

void FlashcardReviewViewController::markCard(ProficiencyType mark)
{
    // The buttons answer the press at once. The store is confirmed later by the notification,
    // which runs showMark() with the mark as stored.
    m_dontKnowButton->setIsOn(mark == ProficiencyType::iDontKnowIt);
    m_knowButton->setIsOn(mark == ProficiencyType::iKnowIt);
    if (!m_card)
        return;
    PM_LOG(QStringLiteral("flashcard review: card %1 marked %2")
               .arg(m_cardIndex + 1)
               .arg(mark == ProficiencyType::iKnowIt ? QStringLiteral("I Know it") : QStringLiteral("I Don't Know it")));
    // The raw value of the type is the level that is stored, and proficiencyKind() turns it back
    // into a type.
    m_card->mark(qint32(mark));
}

// At most one button is on; a card that is unmarked or of unknown kind leaves both off.
void FlashcardReviewViewController::showMark(ProficiencyType kind)
{
    m_dontKnowButton->setIsOn(kind == ProficiencyType::iDontKnowIt);
    m_knowButton->setIsOn(kind == ProficiencyType::iKnowIt);
    // The state goes into the spoken name, since the colour and the image alone would not tell it
    // to someone who listens.
    const auto name = [](bool on, const QString &what) {
        return on ? tr("%1, selected").arg(what) : tr("%1, not selected").arg(what);
    };
    m_dontKnowButton->setAccessibleName(name(m_dontKnowButton->isOn(), tr("I Don't Know it")));
    m_knowButton->setAccessibleName(name(m_knowButton->isOn(), tr("I Know it")));
}

void FlashcardReviewViewController::showStudyChoiceViews(bool show)
{
    if (!show)
        keepKeyboardFrom({ m_flashcardView, m_reviewAllButton, m_reviewWeakButton, m_reviewWeakOrAllView,
                           m_bottomBarView, m_deckTitleLabel });
    else
        keepKeyboardFrom({ m_scrollView, m_imageButton, m_flipButton });
    // The card, the bottom bar and the title also belong to other screens, so hiding this one
    // takes them away too. It therefore has to come before another screen is shown.
    for (QWidget *view : std::initializer_list<QWidget *> { m_flashcardView, m_reviewAllButton, m_reviewWeakButton,
                                                            m_reviewWeakOrAllView, m_bottomBarView, m_deckTitleLabel })
        view->setVisible(show);
    if (show) {
        // Showing the card also reveals its children that were not hidden themselves, so the parts
        // of a face are hidden one by one to keep them from lying under the choice.
        m_scrollView->hide();
        m_imageButton->hide();
        m_flipButton->hide();
        m_reviewWeakOrAllView->raise();
    }
}

void FlashcardReviewViewController::showCardViews(bool show)
{
    if (!show)
        keepKeyboardFrom({ m_flashcardView, m_scrollView, m_imageButton, m_bottomBarView, m_deckTitleLabel,
                           m_previousButton, m_nextButton, m_dontKnowButton, m_knowButton, m_flipButton,
                           m_bottomShuffleButton, m_bottomRepeatButton });
    // Both the text area and the picture button are shown here; showFace() then hides the one the
    // face does not use.
    for (QWidget *view : std::initializer_list<QWidget *> { m_flashcardView, m_scrollView, m_imageButton,
                                                            m_bottomBarView, m_deckTitleLabel, m_previousButton,
                                                            m_nextButton, m_dontKnowButton, m_knowButton, m_flipButton,
                                                            m_bottomShuffleButton, m_bottomRepeatButton })
        view->setVisible(show);
    if (show)
        m_textField->show();
    // Leaving the screen hides the counter. Entering it shows the position, or nothing while the
    // review has no cards.
    updateCardCounter(show, false);
}

void FlashcardReviewViewController::showNoCards()
{
    keepKeyboardFrom({ m_flashcardView, m_scrollView, m_imageButton, m_previousButton, m_nextButton,
                       m_dontKnowButton, m_knowButton, m_flipButton, m_bottomShuffleButton, m_bottomRepeatButton });
    for (QWidget *shown : std::initializer_list<QWidget *> { m_noCardsLabel, m_bottomBarView, m_deckTitleLabel })
        shown->show();
    // The counter and the ring go as well, as there is no position to show. The bar stays, with
    // the deck's title.
    for (QWidget *hidden : std::initializer_list<QWidget *> { m_flashcardView, m_scrollView, m_imageButton,
                                                              m_previousButton, m_nextButton, m_dontKnowButton,
                                                              m_knowButton, m_flipButton, m_bottomShuffleButton,
                                                              m_bottomRepeatButton, m_xOfXLabel, m_percentCircle,
                                                              m_percentCircleImage })
        hidden->hide();
    PM_LOG(QStringLiteral("flashcard review: no cards to study"));
}

void FlashcardReviewViewController::showRestartViews(bool show)
{
    if (!show)
        keepKeyboardFrom({ m_flashcardView, m_bottomBarView, m_deckTitleLabel, m_restartView, m_repeatButton,
                           m_shuffleButton, m_resetButton, m_doneButton, m_bottomShuffleButton, m_bottomRepeatButton });
    else
        keepKeyboardFrom({ m_scrollView, m_imageButton, m_flipButton });
    for (QWidget *view : std::initializer_list<QWidget *> { m_flashcardView, m_bottomBarView, m_deckTitleLabel,
                                                            m_restartView, m_repeatButton, m_shuffleButton,
                                                            m_resetButton, m_doneButton, m_bottomShuffleButton,
                                                            m_bottomRepeatButton })
        view->setVisible(show);
    // At the end the ring is full and carries a check mark in place of the numbers.
    updateCardCounter(show, true);
    if (show) {
        // These would show through with the card, as they are its children.
        m_scrollView->hide();
        m_imageButton->hide();
        m_flipButton->hide();
        m_restartView->raise();
        placeKeyboardLater([this] {
            // Shuffle, Repeat or another press may have left the menu within the second.
            if (!m_doneButton->isVisible())
                return;
            m_theView->window()->activateWindow();
            m_doneButton->setFocus(Qt::OtherFocusReason);
            AccessibilityAnnouncer::announce(tr("Summary menu shown"));
        });
        PM_LOG(QStringLiteral("flashcard review: the restart menu shows"));
    }
}

float FlashcardReviewViewController::percent() const
{
    return m_percentCircle->percent();
}

void FlashcardReviewViewController::updateCardCounter(bool show, bool atEnd)
{
    if (!show) {
        m_xOfXLabel->hide();
        m_percentCircle->hide();
        m_percentCircleImage->hide();
        return;
    }
    if (atEnd) {
        m_percentCircle->show();
        m_percentCircle->setPercent(1);
        m_percentCircle->setProgress(1);
        m_xOfXLabel->hide();
        m_percentCircleImage->show();
        return;
    }
    // A review without cards shows no counter, and the division below needs a count other than 0.
    if (m_reviewCount == 0) {
        m_xOfXLabel->hide();
        m_percentCircle->hide();
        m_percentCircleImage->hide();
        return;
    }
    m_percentCircle->show();
    m_xOfXLabel->show();
    m_percentCircleImage->hide();
    const double fraction = double(m_cardIndex + 1) / double(m_reviewCount) * 100.0;
    // Cut down to whole percent, not rounded: card 2 of 3 gives 66.67, then 66, then 0.66. The
    // last card gives exactly 1, so the ring is not full before it.
    const float value = float(std::trunc(fraction)) / 100.0f;
    m_percentCircle->setPercent(value);
    m_percentCircle->setProgress(value);
    m_xOfXLabel->setToolTip(tr("Card %1 of %2").arg(m_cardIndex + 1).arg(m_reviewCount));
    m_xOfXLabel->setText(QStringLiteral("%1/%2").arg(m_cardIndex + 1).arg(m_reviewCount));
    m_xOfXLabel->setFont(SystemFonts::systemFont(18));
    colorLabel(m_xOfXLabel, QColor(0xFF, 0xFF, 0xFF));
}

// Counts over the whole deck, not over the cards of this review, so a review of weak cards still
// includes the known ones in its result.
std::tuple<int, int, int> FlashcardReviewViewController::summaryCounts() const
{
    if (!m_deck)
        return { 0, 0, 0 };
    const auto &record = m_deck->deck();
    int known = 0;
    int dontKnow = 0;
    for (const auto &mark : record.latestProficiencies) {
        // Known is "I Know it" alone; an unmarked level counts as unmarked.
        if (mark.level == tessellor::QNFlashcardProficiencyRecord::known)
            ++known;
        else if (mark.level == tessellor::QNFlashcardProficiencyRecord::notKnown)
            ++dontKnow;
    }
    // A deck of 10 with 4 known and 3 not known has 3 unmarked. The result is held at 0 in case
    // more marks than cards are on record.
    return { known, dontKnow, std::max(0, int(record.cardCount) - known - dontKnow) };
}

void FlashcardReviewViewController::fillSummaryCounts()
{
    const auto [known, dontKnow, unmarked] = summaryCounts();
    m_knowCount->setText(QString::number(known));
    m_dontKnowCount->setText(QString::number(dontKnow));
    m_unmarkedCount->setText(QString::number(unmarked));
    const QString knowTip = tr("%1 cards you know").arg(known);
    const QString dontKnowTip = tr("%1 cards you don't know").arg(dontKnow);
    const QString unmarkedTip = tr("%1 cards you didn't mark").arg(unmarked);
    // The picture and the number of a column share one tooltip, so pointing at either explains it.
    for (auto [widget, tip] : { std::pair<QWidget *, QString> { m_knowCount, knowTip }, { m_knowImage, knowTip },
                                { m_dontKnowCount, dontKnowTip }, { m_dontKnowImage, dontKnowTip },
                                { m_unmarkedCount, unmarkedTip }, { m_unmarkedImage, unmarkedTip } })
        widget->setToolTip(tip);
    m_knowCount->setAccessibleName(knowTip);
    m_dontKnowCount->setAccessibleName(dontKnowTip);
    m_unmarkedCount->setAccessibleName(unmarkedTip);
}

// Shows or hides the summary. Hiding is part of changing to other screens, and it asks for a load
// of the deck too, so the marks are read again on those changes as well.
void FlashcardReviewViewController::showSummary(bool show)
{
    if (!show)
        keepKeyboardFrom({ m_summaryView, m_closeButton });
    for (QWidget *view : std::initializer_list<QWidget *> { m_summaryView, m_summaryTitle, m_summaryDescription,
                                                            m_dontKnowImage, m_unmarkedImage, m_knowImage,
                                                            m_dontKnowCount, m_unmarkedCount, m_knowCount, m_closeButton })
        view->setVisible(show);
    if (m_deck) {
        // The deck as stored now, with the marks just given: a load that
        // comes back later fills the counts again.
        m_deck->loadDeck();
        // Filled at once from the record in hand, so there are numbers to see while the load is
        // out.
        fillSummaryCounts();
        if (show) {
            QPointer<FlashcardReviewViewController> self(this);
            // One refill a load, however often the summary shows.
            disconnect(m_summaryRefill);
            m_summaryRefill = connect(m_deck.get(), &FlashcardDeckViewModel::deckLoaded, this, [self] {
                // The load may come back after the summary has been left.
                if (self && self->m_summaryView->isVisible())
                    self->fillSummaryCounts();
            });
        }
    }
    if (show) {
        // The order matters: the summary goes above the other views first, and the stars are
        // raised above it below.
        m_summaryView->raise();
        scatterStars();
    }
    for (QLabel *star : std::as_const(m_stars)) {
        star->setVisible(show);
        if (show)
            star->raise();
    }
    // Stops the rounds when hiding and begins afresh when showing, with the first drift after one
    // second.
    m_timer.stop();
    if (show) {
        // The screens hidden before the summary have taken the bottom bar with them.
        m_bottomBarView->show();
        const auto [known, dontKnow, unmarked] = summaryCounts();
        m_timer.start(1000);
        placeKeyboardLater([this] {
            if (!m_closeButton->isVisible())
                return;
            m_theView->window()->activateWindow();
            m_closeButton->setFocus(Qt::OtherFocusReason);
            AccessibilityAnnouncer::announce(tr("Flashcard review summary shown"));
        });
        PM_LOG(QStringLiteral("flashcard review: the summary shows %1 known, %2 not known, %3 unmarked")
                   .arg(known)
                   .arg(dontKnow)
                   .arg(unmarked));
    }
}

void FlashcardReviewViewController::scatterStars()
{
    const int width = m_theView->width();
    const int height = m_theView->height();
    for (QLabel *star : std::as_const(m_stars)) {
        // Hidden while they are moved; showSummary() makes them visible right afterwards.
        star->hide();
        star->setAccessibleName(QString());
        star->resize(11, 11);
        // A view without room places the stars at its corner.
        if (width <= 0 || height <= 0) {
            star->move(0, 0);
            continue;
        }
        // The random factor is at least 0 and below 1, so the upper left corner of a star lies
        // inside the view: at a width of 800, from 0 to 799.
        star->move(int(QRandomGenerator::global()->generateDouble() * width),
                   int(QRandomGenerator::global()->generateDouble() * height));
    }
}

void FlashcardReviewViewController::animateStars()
{
    m_timer.stop();
    // Under reduced motion the stars stay where they are, while the timer keeps running and the
    // setting is read again each round.
    if (!AccessibilitySettings::instance().shouldReduceMotion()) {
        auto *group = new QParallelAnimationGroup(this);
        for (QLabel *star : std::as_const(m_stars)) {
            auto *move = new QPropertyAnimation(star, "pos", group);
            move->setDuration(5000);
            move->setEasingCurve(QEasingCurve::InOutQuad);
            // Each axis moves by -30 to 29. The start is the star's present place, so the rounds
            // add up to a slow wandering.
            const QPoint offset(int(QRandomGenerator::global()->bounded(60)) - 30,
                                int(QRandomGenerator::global()->bounded(60)) - 30);
            move->setStartValue(star->pos());
            move->setEndValue(star->pos() + offset);
            group->addAnimation(move);
        }
        // The group deletes itself with its animations when done, and the next round makes a new
        // one.
        group->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // As long as the drift itself, so a new round begins about when the last one ends.
    m_timer.start(5000);
}

// Names the screen now up, testing those that cover others first. Visibility includes the window:
// in a hidden window none of the screens counts, and the answer is "waiting".
QString FlashcardReviewViewController::state() const
{
    if (m_summaryView->isVisible())
        return QStringLiteral("summary");
    if (m_restartView->isVisible())
        return QStringLiteral("restart");
    if (m_reviewWeakOrAllView->isVisible())
        return QStringLiteral("studyChoice");
    if (m_noCardsLabel->isVisible())
        return QStringLiteral("noCards");
    // Tested before the card, because the card's frame is already visible while the deck is being
    // fetched.
    if (m_review && m_review->isLoading.value())
        return QStringLiteral("waiting");
    if (m_knowButton->isVisible())
        return QStringLiteral("card");
    return QStringLiteral("waiting");
}

QString FlashcardReviewViewController::faceText() const
{
    // Empty while a figure is shown, as the label is hidden then.
    return m_textField->isVisible() ? m_textField->text() : QString();
}

QImage FlashcardReviewViewController::faceImage() const
{
    if (!m_imageButton->isVisible())
        return {};
    // The picture at the size of the button's icon, not that of the stored figure. It is null
    // while a figure is loading, since the icon is empty then, and a placeholder is returned like
    // any other picture.
    return m_imageButton->icon().pixmap(m_imageButton->iconSize()).toImage();
}

} // namespace pagemoor
