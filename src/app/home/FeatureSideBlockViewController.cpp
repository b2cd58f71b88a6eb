/*
 * Shows the three reading-help blocks in a column beside a picture card for a product, and opens
 * the web page that belongs to whatever is chosen. loadView() builds the widgets and the blocks
 * once; configure() then stores the coordinator and connects the blocks, and can be repeated. The
 * blocks report through pressed and open their articles, while the card reaches openProductPage()
 * from its button's clicked signal or from mouse releases seen by the event filter. The pages'
 * addresses are looked up at the moment of the click.
 */
#include "app/home/FeatureSideBlockViewController.h"

#include "app/config/clients/LocationsClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/logging/LogFunction.h"
#include "app/home/BlockViewController.h"
#include "app/home/FeatureBlockCatalogue.h"
#include "app/home/HomeIcons.h"
#include "app/home/HomePushButton.h"
#include "app/home/HomeWeb.h"
#include "app/library/LibraryCoordinator.h"
#include "app/library/views/LibraryColors.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

// The card's picture stretched over it, the overlay at 0.9 over that.
class SideCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Paints in order: the clip comes first so that both images get the rounded corners, then the
    // picture, then the overlay on top of it.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 4, 4);
        painter.setClipPath(clip);
        // Drawing into a target rectangle scales the image to it, so the picture fills the card at
        // whatever size the layout gives.
        painter.drawImage(rect(), homeicons::picture(QStringLiteral("drillwise"), size()));
        // Set after the picture is drawn, so the opacity applies to the overlay alone and the
        // picture stays solid.
        painter.setOpacity(0.9);
        // The overlay covers the left three fifths. Multiplying before the whole-number division
        // keeps the fraction: a width of 502 gives 1506 / 5 = 301, while 3 / 5 by itself would be
        // 0. The image is requested at the same size.
        painter.drawImage(QRect(0, 0, width() * 3 / 5, height()),
                          homeicons::picture(QStringLiteral("drillwiseOverlay"), QSize(width() * 3 / 5, height())));
    }
};

} // namespace

FeatureSideBlockViewController::FeatureSideBlockViewController(QObject *parent)
    : ViewController(parent)
{
}

FeatureSideBlockViewController::~FeatureSideBlockViewController() = default;

QWidget *FeatureSideBlockViewController::loadView()
{
    m_theView = new QWidget;
    m_theView->setObjectName(QStringLiteral("featureSideBlock"));
    auto *outer = new QVBoxLayout(m_theView);
    outer->setContentsMargins(33, 16, 33, 16);
    outer->setSpacing(8);
    m_headerLabel = new QLabel(tr("Read & Study"), m_theView);
    m_headerLabel->setTextFormat(Qt::PlainText);
    m_headerLabel->setFont(librarycolors::systemFont(32));
    m_headerLabel->setAccessibleName(m_headerLabel->text());
    m_descriptionLabel = new QLabel(tr("Learn how to use your reader to its full potential."), m_theView);
    m_descriptionLabel->setTextFormat(Qt::PlainText);
    m_descriptionLabel->setWordWrap(true);
    m_descriptionLabel->setFont(librarycolors::systemFont(14));
    outer->addWidget(m_headerLabel);
    outer->addWidget(m_descriptionLabel);
    outer->addSpacing(16);

    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    auto *column = new QVBoxLayout;
    column->setSpacing(12);
    // The reading-help row does not depend on the library, so its blocks can be made here, before
    // configure() has been called. Their order in the catalogue is their order from top to bottom.
    for (const FeatureBlocks &block : featureblocks::readAndStudyRow().blocks) {
        auto *made = new BlockViewController(this);
        made->configure(block);
        made->setSmallHeight(true);
        column->addWidget(made->view());
        m_blocks << made;
    }
    // Takes up the height left over when the card is taller than the blocks, so they stay together
    // at the top.
    column->addStretch();
    row->addLayout(column, 1);

    m_sideBlockView = new SideCard(m_theView);
    m_sideBlockView->setObjectName(QStringLiteral("drillwiseCard"));
    m_sideBlockView->setMinimumHeight(300);
    m_sideBlockView->setFixedWidth(cardWidth + 120);
    m_sideBlockView->setCursor(Qt::PointingHandCursor);
    auto *card = new QVBoxLayout(m_sideBlockView);
    card->setContentsMargins(20, 20, 20, 20);
    auto *brand = new QHBoxLayout;
    m_logoImageView = new QLabel(m_sideBlockView);
    m_logoImageView->setFixedSize(22, 22);
    m_sideHeaderLabel = new QLabel(tr("Pagemoor + Drillwise"), m_sideBlockView);
    m_sideHeaderLabel->setFont(librarycolors::systemFont(17));
    m_sideDescriptionLabel = new QLabel(tr("Studying Just Got a Whole Lot Easier with Pagemoor® Drillwise™"),
                                        m_sideBlockView);
    m_sideDescriptionLabel->setFont(librarycolors::systemFont(20));
    m_sideDescriptionLabel->setWordWrap(true);
    m_sideDescriptionLabel->setFixedWidth(cardWidth - 40);
    for (QLabel *label : {m_sideHeaderLabel.data(), m_sideDescriptionLabel.data()}) {
        label->setTextFormat(Qt::PlainText);
        // The labels lie on the painted picture: their background has to be transparent to let it
        // through, and their white does not change with the appearance.
        label->setStyleSheet(QStringLiteral("color: #FFFFFF; background: transparent;"));
        label->setFocusPolicy(Qt::NoFocus);
        label->installEventFilter(this);
    }
    brand->addWidget(m_logoImageView);
    brand->addWidget(m_sideHeaderLabel, 1);
    card->addLayout(brand);
    card->addWidget(m_sideDescriptionLabel);
    card->addStretch();
    // The second argument tells translators apart this "Learn More" from the same words used
    // elsewhere.
    m_sideButton = new HomePushButton(tr("Learn More", "LearnMore"), m_sideBlockView);
    m_sideButton->setObjectName(QStringLiteral("drillwiseLearnMore"));
    m_sideButton->setCursor(Qt::PointingHandCursor);
    m_sideButton->setFixedSize(141, 40);
    // The radius of 20 is half of the button's fixed height of 40, which makes its ends half
    // circles; change the two together. On hover or keyboard focus the button fills with white and
    // its text turns dark.
    m_sideButton->setStyleSheet(QStringLiteral(
        "QPushButton { background: transparent; color: #FFFFFF; border: 2px solid #FFFFFF; border-radius: 20px; }"
        "QPushButton:hover, QPushButton:focus { background: #FFFFFF; color: #002244; }"));
    m_sideButton->setAccessibleName(m_sideButton->text());
    // Gives assistive tools the card's two lines along with the button, joined by a comma, since
    // the button's own text does not name the product.
    m_sideButton->setAccessibleDescription(m_sideHeaderLabel->text() + QStringLiteral(", ")
                                           + m_sideDescriptionLabel->text());
    card->addWidget(m_sideButton, 0, Qt::AlignLeft);
    m_sideBlockView->installEventFilter(this);
    m_logoImageView->installEventFilter(this);
    row->addWidget(m_sideBlockView);
    // Joining the row to the outer layout also makes the widgets inside it children of m_theView,
    // among them the blocks' views, which their own loadView creates without a parent.
    outer->addLayout(row);

    QPointer<FeatureSideBlockViewController> self(this);
    connect(m_sideButton, &QPushButton::clicked, this, &FeatureSideBlockViewController::openProductPage);
    librarycolors::followAppearance(m_theView, [self] {
        if (!self)
            return;
        librarycolors::setColors(self->m_theView, QColor(), librarycolors::named("PaletteBrightText", "#1C1C1C"));
        // The logo gets its pixmap here and nowhere else in this class. It is drawn for the view's
        // pixel ratio, so that its 22 units stay sharp on a dense screen.
        self->m_logoImageView->setPixmap(QPixmap::fromImage(
            homeicons::drawn(QStringLiteral("AppIcon"), 22, Qt::white, self->m_theView->devicePixelRatioF())));
    });
    return m_theView;
}

QList<BlockViewController *> FeatureSideBlockViewController::blocks() const
{
    QList<BlockViewController *> all;
    for (const auto &block : m_blocks)
        all << block.data();
    return all;
}

void FeatureSideBlockViewController::configure(LibraryCoordinator *libraryCoordinator, const QString &exploreName)
{
    // Loading the view is what fills m_blocks; without it the loop below would find no blocks and
    // connect nothing.
    view();
    m_libraryCoordinator = libraryCoordinator;
    m_exploreName = exploreName;
    // The same blocks are connected at each call, so the sinks of the call before must go first or
    // one press would open its article again for each of them.
    m_subscriptions.clear();
    QPointer<FeatureSideBlockViewController> self(this);
    for (int i = 0; i < m_blocks.size(); ++i) {
        m_blocks.at(i)->pressed.publisher()
            .sink([self](const std::optional<FeatureBlocks> &block) {
                if (!block)
                    return;
                PM_LOG(QStringLiteral("feature block chosen: ") + featureblocks::title(*block));
                // These blocks open their articles, with a coordinator or without.
                const LocationsClient locations = dependency<LocationsClient>();
                switch (block->kind) {
                case FeatureBlocks::Kind::learnWhileYouListen:
                    // Passes a null coordinator when this controller or the coordinator is gone,
                    // so the request is still made.
                    homeweb::openLocation(self ? self->m_libraryCoordinator.data() : nullptr, locations.getReadAloudSupportUrl, QUrl(), featureblocks::title(*block));
                    break;
                case FeatureBlocks::Kind::studyYourWay:
                    homeweb::openLocation(self ? self->m_libraryCoordinator.data() : nullptr, locations.getMarginNotesSupportUrl, QUrl(), featureblocks::title(*block));
                    break;
                case FeatureBlocks::Kind::customizeExperience:
                    homeweb::openLocation(self ? self->m_libraryCoordinator.data() : nullptr, locations.getReaderPrefsSupportUrl, QUrl(), featureblocks::title(*block));
                    break;
                // Not reached by the blocks made in loadView(), which have just the three kinds
                // above.
                default:
                    break;
                }
            })
            .store(m_subscriptions);
        // The top block alone reports its focus: entering it sends true and leaving it sends
        // false, while focus moving into the blocks below sends nothing of its own.
        if (i == 0) {
            m_blocks.at(i)->focusChange.publisher()
                .sink([self](const bool &focused) {
                    if (self)
                        self->focusChange.send(focused);
                })
                .store(m_subscriptions);
        }
    }
}

// Shared by the button and the event filter. The coordinator handed on is null before configure()
// has run and after the coordinator is destroyed.
void FeatureSideBlockViewController::openProductPage()
{
    homeweb::openLocation(m_libraryCoordinator, dependency<LocationsClient>().getDrillwiseProductUrl, QUrl(),
                          QStringLiteral("the practice questions' product page"));
}

bool FeatureSideBlockViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The filter does not ask which widget it watches: a left release inside a widget that has it
    // opens the product page. Install it on parts of the card only, never on the blocks, which
    // open articles of their own.
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        // The position is relative to the watched widget, so it is compared with that widget's own
        // rectangle; a drag that ends outside the card opens nothing.
        if (mouse->button() == Qt::LeftButton && widget && widget->rect().contains(mouse->position().toPoint()))
            openProductPage();
    }
    // The base class decides whether the event goes on to its widget; opening the page does not
    // consume it.
    return ViewController::eventFilter(watched, event);
}

} // namespace pagemoor
