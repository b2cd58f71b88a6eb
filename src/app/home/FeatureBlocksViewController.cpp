/*
 * Lays out a heading, a description and a row of feature blocks, and passes a chosen block to the
 * library coordinator. configure() may be called repeatedly: it drops the old subscriptions, takes
 * the blocks out of the layout, then fills and shows as many as the new row needs. Block
 * controllers are made on demand and kept for reuse, so m_shown, not the size of m_blocks, tells
 * how many are in use.
 */
#include "app/home/FeatureBlocksViewController.h"

#include "app/config/logging/LogFunction.h"
#include "app/home/BlockViewController.h"
#include "app/home/FeatureBlockCatalogue.h"
#include "app/library/views/LibraryColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace pagemoor {

FeatureBlocksViewController::FeatureBlocksViewController(QObject *parent)
    : ViewController(parent)
{
}

// Defined here, where the block controller and the layout are complete types; the header only
// declares them.
FeatureBlocksViewController::~FeatureBlocksViewController() = default;

QWidget *FeatureBlocksViewController::loadView()
{
    m_theView = new QWidget;
    m_theView->setObjectName(QStringLiteral("featureBlocks"));
    auto *layout = new QVBoxLayout(m_theView);
    layout->setContentsMargins(33, 16, 33, 16);
    layout->setSpacing(8);
    m_headerLabel = new QLabel(m_theView);
    m_headerLabel->setObjectName(QStringLiteral("featureBlocksHeading"));
    m_headerLabel->setTextFormat(Qt::PlainText);
    m_headerLabel->setFont(librarycolors::headerFont());
    m_headerLabel->setFocusPolicy(Qt::NoFocus);
    m_descriptionLabel = new QLabel(m_theView);
    m_descriptionLabel->setTextFormat(Qt::PlainText);
    m_descriptionLabel->setWordWrap(true);
    m_descriptionLabel->setFont(librarycolors::systemFont(14));
    m_descriptionLabel->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_headerLabel);
    layout->addWidget(m_descriptionLabel);
    layout->addSpacing(16);
    m_blocksLayout = new QHBoxLayout;
    m_blocksLayout->setSpacing(16);
    layout->addLayout(m_blocksLayout);
    QPointer<FeatureBlocksViewController> self(this);
    librarycolors::followAppearance(m_theView, [self] {
        if (self)
            librarycolors::setColors(self->m_theView, QColor(), librarycolors::named("PaletteBrightText", "#1C1C1C"));
    });
    return m_theView;
}

BlockViewController *FeatureBlocksViewController::block(int index)
{
    // Makes the missing controllers up to index: with none made yet, block(2) makes three. They
    // are children of this controller, which deletes them with itself.
    while (m_blocks.size() <= index) {
        auto *made = new BlockViewController(this);
        made->view();
        m_blocks << made;
    }
    return m_blocks.at(index);
}

QList<BlockViewController *> FeatureBlocksViewController::blocks() const
{
    QList<BlockViewController *> shown;
    for (int i = 0; i < m_shown && i < m_blocks.size(); ++i)
        shown << m_blocks.at(i).data();
    return shown;
}

void FeatureBlocksViewController::configure(LibraryCoordinator *libraryCoordinator, bool readAndStudy, bool haveBooks,
                                            bool hasExplore, bool shopNowEnabled, const QString &exploreName)
{
    view();
    // The blocks are reused, so sinks left from an earlier call would act on a press beside the
    // new ones.
    m_subscriptions.clear();
    m_libraryCoordinator = libraryCoordinator;
    // The reading-help row is fixed: the library's flags and exploreName count only for the
    // library row.
    const featureblocks::Row row = readAndStudy
        ? featureblocks::readAndStudyRow()
        : featureblocks::libraryRow(haveBooks, hasExplore, shopNowEnabled, exploreName);
    m_headerLabel->setText(row.heading);
    m_headerLabel->setAccessibleName(row.heading);
    m_descriptionLabel->setText(row.description);
    for (int i = 0; i < m_blocks.size(); ++i) {
        if (m_blocks.at(i)) {
            // Leaving the layout does not hide a widget, so the view is hidden as well; show()
            // below brings back the ones in use.
            m_blocksLayout->removeWidget(m_blocks.at(i)->view());
            m_blocks.at(i)->view()->hide();
        }
    }
    m_shown = int(row.blocks.size());
    QPointer<FeatureBlocksViewController> self(this);
    for (int i = 0; i < m_shown; ++i) {
        BlockViewController *shown = block(i);
        shown->configure(row.blocks.at(i));
        // Equal stretch shares the row's width among the blocks.
        m_blocksLayout->addWidget(shown->view(), 1);
        shown->view()->show();
        shown->pressed.publisher()
            .sink([self](const std::optional<FeatureBlocks> &chosen) {
                // The coordinator is read at the time of the press, so it is the one from the
                // latest configure(). An unconfigured block or a destroyed coordinator ends here.
                if (!self || !chosen || !self->m_libraryCoordinator)
                    return;
                PM_LOG(QStringLiteral("feature block chosen: ") + featureblocks::title(*chosen));
                self->m_libraryCoordinator->handleFeatureBlock(*chosen);
            })
            .store(m_subscriptions);
        shown->focusChange.publisher()
            .sink([self](const bool &focused) {
                if (self)
                    self->focusChange.send(focused);
            })
            .store(m_subscriptions);
    }
}

} // namespace pagemoor
