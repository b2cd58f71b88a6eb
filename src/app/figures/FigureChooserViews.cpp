/*
 * Builds and drives the cells and section headers of the figure chooser's grid. The cell's
 * constructor nests its widgets once; configure then resets the look and hands over to bindFigure,
 * which sets the texts, starts the thumbnail load and wires the clicks. Clicks and the request to
 * focus an inner control both end in pick, which passes the index path to the stored action and
 * leaves the check mark alone; the mark is turned on through setPicked. A counter raised on each
 * bind ties a thumbnail load to the figure it was started for.
 */
#include "app/figures/FigureChooserViews.h"

#include "app/config/clients/MainThread.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/images/BasicImageView.h"
#include "app/controls/images/DrawnImages.h"
#include "app/controls/images/QNImageHandler.h"
#include "app/figures/FigureViewModel.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/basic/BasicView.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

const QColor lightGrey(0xDA, 0xDA, 0xDA);

} // namespace

FigureChooserCollectionViewItem::FigureChooserCollectionViewItem(QObject *parent)
    : QNCollectionViewItem(parent), m_handler(new QNImageHandler(this))
{
    // The focus mark fills the cell; the framed cell, its inner background
    // and the thumbnail button sit inside it, the check mark on top.
    m_focusView = new BasicView;
    m_focusView->setObjectName(QStringLiteral("figureChooserFocus"));
    m_focusView->setAcceptsFirst(false);
    m_focusView->setFixedSize(side, side);
    m_focusView->setCornerRadius(4);
    auto *outer = new QGridLayout(m_focusView);
    outer->setContentsMargins(3, 3, 3, 3);
    m_theView = new BasicView(m_focusView);
    m_theView->setObjectName(QStringLiteral("figureChooserCell"));
    m_theView->setAcceptsFirst(false);
    m_theView->setBorderWidth(1);
    m_theView->setCornerRadius(4);
    outer->addWidget(m_theView, 0, 0);
    auto *cellLayout = new QVBoxLayout(m_theView);
    cellLayout->setContentsMargins(2, 2, 2, 2);
    m_innerView = new BasicView(m_theView);
    m_innerView->setAcceptsFirst(false);
    cellLayout->addWidget(m_innerView);
    auto *innerLayout = new QVBoxLayout(m_innerView);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    m_figureButton = new BasicButton(m_innerView);
    m_figureButton->setObjectName(QStringLiteral("figureChooserButton"));
    // With side 84 the icon box is 70 by 70. The layout margins take 3 and 2 on either side, 10 in
    // all, which leaves 74 for the button.
    m_figureButton->setIconSize(QSize(side - 14, side - 14));
    innerLayout->addWidget(m_figureButton);
    m_checkmark = new BasicImageView(m_focusView);
    m_checkmark->setObjectName(QStringLiteral("figureChooserCheckmark"));
    m_checkmark->setImage(DrawnImages::checkmarkCircleFill());
    m_checkmark->setFixedSize(20, 20);
    m_checkmark->setAccessibleName(QString());
    // The mark shares grid cell 0,0 with the framed cell, so it overlays the corner instead of
    // taking room. Being the later child, it is stacked above.
    outer->addWidget(m_checkmark, 0, 0, Qt::AlignTop | Qt::AlignRight);
    m_checkmark->hide();
    setView(m_focusView);
}

FigureChooserCollectionViewItem::~FigureChooserCollectionViewItem() = default;

void FigureChooserCollectionViewItem::configure(std::shared_ptr<FigureViewModel> figureViewModel,
                                                const IndexPath &indexPath, PickAction parentActionMethod)
{
    assertMainThread("FigureChooserCollectionViewItem::configure");
    m_figureViewModel = std::move(figureViewModel);
    // A reused cell must not show the former figure's picture while the new one loads.
    m_thumbnail = QImage();
    m_figureButton->setIcon(QIcon());
    m_indexPath = indexPath;
    // This must come before bindFigure, which reads the mark to word the label; a reused cell that
    // was picked would otherwise be described as selected.
    m_checkmark->hide();
    m_figureButton->setAcceptsFirst(false);
    m_parentActionMethod = std::move(parentActionMethod);
    m_focusView->setBackgroundColor(PaletteColors::assetColor(QStringLiteral("PaletteDefaultBackground")));
    m_theView->setBorderColor(lightGrey);
    m_theView->setBackgroundColor(PaletteColors::assetColor(QStringLiteral("PaletteAllOnes")));
    m_innerView->setBackgroundColor(PaletteColors::assetColor(QStringLiteral("PaletteAllOnes")));
    m_figureButton->setBackgroundColor(Qt::white);
    bindFigure();
}

void FigureChooserCollectionViewItem::bindFigure()
{
    if (!m_figureViewModel)
        return;
    m_captionTitle = m_figureViewModel->captionTitle;
    describe(!m_checkmark->isHidden());

    // A thumbnail that arrives after the item was bound to another figure is dropped.
    const quint64 generation = ++m_generation;
    // The load can finish after the cell is deleted; the guarded pointer is then null.
    QPointer<FigureChooserCollectionViewItem> self(this);
    std::shared_ptr<FigureViewModel> figure = m_figureViewModel;
    // The values are passed as parameters, not captured: parameters are copied into the
    // coroutine's frame, while captures would die with this temporary lambda at the first
    // suspension.
    [](QPointer<FigureChooserCollectionViewItem> self, std::shared_ptr<FigureViewModel> figure,
       quint64 generation) -> QCoro::Task<> {
        std::shared_ptr<tessellor::QNImageData> data = co_await figure->thumbnailViewModel().loadThumbnail();
        // The pointer is tested before the counter is read through it. For example, a load started
        // as number 4 is dropped once a rebind has raised the counter to 5.
        if (!data || !self || self->m_generation != generation)
            co_return;
        const QImage image = self->m_handler->image(FigureImageRecord(data));
        self->m_thumbnail = image;
        self->m_figureButton->setIcon(QIcon(QPixmap::fromImage(image)));
        emit self->thumbnailShown();
    }(self, figure, generation);

    // Dropping the former subscription first keeps one per cell; otherwise a click would pick once
    // for each bind the cell has been through.
    m_subscriptions.clear();
    m_figureButton->pressed.publisher()
        .sink([self](const base::Unit &) {
            if (self)
                self->pick();
        })
        .store(m_subscriptions);
    // The cell and the focus mark around it: a click anywhere in the item picks.
    for (BasicView *view : {m_theView, m_focusView}) {
        // The same holds for the signals: the null slot removes whatever this item had connected
        // to the view's press before it is connected once again.
        disconnect(view, &BasicView::pressed, this, nullptr);
        connect(view, &BasicView::pressed, this, &FigureChooserCollectionViewItem::pick);
    }
}

void FigureChooserCollectionViewItem::pick()
{
    // Calling an empty std::function throws, so a cell without an action ignores the click.
    if (m_parentActionMethod)
        m_parentActionMethod(m_indexPath);
}

// The state comes in as an argument and the caption from m_captionTitle, which must be set before.
// A caption "Heart" that is picked gives "Figure: Heart, selected" as both tooltip and accessible
// name.
void FigureChooserCollectionViewItem::describe(bool picked)
{
    const QString text = (picked ? tr("Figure: %1, selected") : tr("Figure: %1, not selected")).arg(m_captionTitle);
    m_figureButton->setToolTip(text);
    m_figureButton->setAccessibleName(text);
    m_figureButton->setAccessibleDescription(QString());
}

// Mark and label change together, so what is seen and what is spoken agree.
void FigureChooserCollectionViewItem::setPicked(bool picked)
{
    m_checkmark->setVisible(picked);
    describe(picked);
}

bool FigureChooserCollectionViewItem::isPicked() const
{
    // isHidden reports the mark's own state. isVisible would also be false whenever the cell or
    // its window is not on screen.
    return !m_checkmark->isHidden();
}

// Only the picture is dropped here; the figure, the mark and the texts stay until the next
// configure.
void FigureChooserCollectionViewItem::prepareForReuse()
{
    m_thumbnail = QImage();
    m_figureButton->setIcon(QIcon());
}

void FigureChooserCollectionViewItem::showKeyboardFocus(bool show)
{
    m_showsFocus = show;
    // The colour shows in the 3 pixel margin that the outer layout leaves around the framed cell.
    m_focusView->setBackgroundColor(PaletteColors::assetColor(
        show ? QStringLiteral("PaletteBrandPrimary") : QStringLiteral("PaletteDefaultBackground")));
}

// Picks the figure at once and moves no focus into the cell, hence the false.
bool FigureChooserCollectionViewItem::focusInnerControl()
{
    pick();
    return false;
}

FigureChooserHeaderView::FigureChooserHeaderView(QWidget *parent)
    : QWidget(parent), m_sectionTitle(new QLabel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 4);
    m_sectionTitle->setObjectName(QStringLiteral("figureChooserSectionTitle"));
    // Titles are shown literally, so characters that look like markup are not interpreted.
    m_sectionTitle->setTextFormat(Qt::PlainText);
    layout->addWidget(m_sectionTitle);
}

void FigureChooserHeaderView::configure(const QString &title)
{
    m_sectionTitle->setFont(SystemFonts::systemFont(14));
    // The palette is copied, changed in one role and set again, which keeps the label's other
    // colours.
    QPalette palette = m_sectionTitle->palette();
    palette.setColor(QPalette::WindowText, PaletteColors::assetColor(QStringLiteral("PaletteBrighterText")));
    m_sectionTitle->setPalette(palette);
    m_sectionTitle->setText(title);
    m_sectionTitle->setAccessibleName(title);
}

} // namespace pagemoor
