/*
 * Builds one card with a picture, a title and a sentence, and reports the block it was configured
 * with when it is chosen. configure() makes sure the view exists, keeps the block and fills the
 * widgets from the catalogue. A choice reaches pressed by two paths: the button's clicked signal,
 * and the event filter for mouse releases elsewhere on the card. Keyboard focus goes from the
 * button through the same filter to focusChange.
 */
#include "app/home/BlockViewController.h"

#include "app/home/FeatureBlockCatalogue.h"
#include "app/home/FeatureIconButton.h"
#include "app/library/views/LibraryColors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace pagemoor {

BlockViewController::BlockViewController(QObject *parent)
    : ViewController(parent)
{
}

QWidget *BlockViewController::loadView()
{
    m_theView = new QWidget;
    m_theView->setObjectName(QStringLiteral("featureBlock"));
    m_theView->setAutoFillBackground(true);
    m_theView->setCursor(Qt::PointingHandCursor);
    m_theView->setMinimumHeight(minimumHeight);
    m_theView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *layout = new QHBoxLayout(m_theView);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    m_imageButton = new FeatureIconButton(m_theView);
    m_imageButton->setObjectName(QStringLiteral("featureBlockButton"));
    layout->addWidget(m_imageButton, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(10);
    m_headerLabel = new QLabel(m_theView);
    m_descriptionLabel = new QLabel(m_theView);
    for (QLabel *label : {m_headerLabel.data(), m_descriptionLabel.data()}) {
        // The explore block's title is handed in at run time, so plain text keeps any markup in it
        // from being rendered.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setFocusPolicy(Qt::NoFocus);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->installEventFilter(this);
    }
    m_headerLabel->setFont(librarycolors::systemFont(20));
    m_descriptionLabel->setFont(librarycolors::systemFont(14));
    texts->addWidget(m_headerLabel);
    texts->addWidget(m_descriptionLabel);
    texts->addStretch();
    layout->addLayout(texts, 1);
    m_theView->installEventFilter(this);
    // The button reports the block's keyboard focus.
    m_imageButton->installEventFilter(this);

    // Once the controller is gone this pointer is null and the callbacks below do nothing.
    QPointer<BlockViewController> self(this);
    connect(m_imageButton, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->pressed.send(self->m_featureBlock);
    });
    librarycolors::followAppearance(m_theView, [self] {
        if (!self)
            return;
        librarycolors::setColors(self->m_theView, librarycolors::named("PaletteAllOnes", "#FFFFFF"),
                                 librarycolors::named("PaletteBrightText", "#1C1C1C"));
        // The button picks its colours while painting, so a repaint is enough.
        self->m_imageButton->update();
    });
    return m_theView;
}

bool BlockViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The button's events end in this branch, so a mouse release on the picture is left to clicked
    // and not sent from here too.
    if (watched == m_imageButton) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            focusChange.send(event->type() == QEvent::FocusIn);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // A click anywhere on the card chooses the block.
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        // The position is local to the watched widget, so a drag let go outside the card chooses
        // nothing.
        if (mouse->button() == Qt::LeftButton && widget && widget->rect().contains(mouse->position().toPoint()))
            pressed.send(m_featureBlock);
    }
    return ViewController::eventFilter(watched, event);
}

void BlockViewController::configure(const FeatureBlocks &block)
{
    // loadView makes the widgets filled below, so the view has to exist first.
    view();
    m_featureBlock = block;
    const QString title = featureblocks::title(block);
    const QString text = featureblocks::text(block);
    m_imageButton->setPicture(featureblocks::iconName(block), featureblocks::drawsCircle(block));
    m_imageButton->setToolTip(title);
    m_imageButton->setAccessibleName(title);
    m_imageButton->setAccessibleDescription(text);
    m_headerLabel->setText(title);
    m_descriptionLabel->setText(text);
}

void BlockViewController::setSmallHeight(bool small)
{
    // Both values are minimums: wrapped text can still make the card taller.
    view()->setMinimumHeight(small ? smallMinimumHeight : minimumHeight);
}

} // namespace pagemoor
