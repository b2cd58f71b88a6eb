/*
 * Fills the place of a shelf without books with a picture, a heading, explanations and up to two
 * buttons. The constructor lays out the widgets without any text and connects the buttons;
 * configure() then supplies the words and hides what the chosen shelf doesn't use, so it has to
 * run before the view makes sense on screen. It may run again for the other shelf, since it sets
 * or hides each part that differs.
 */
#include "app/library/views/NullLibraryView.h"

#include "app/library/views/LibraryColors.h"
#include "app/library/views/LibraryIcons.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace pagemoor {

// Gives a button its pill shape: filled with the brand colour when primary, otherwise an outline
// that fills on hover. The text must be set first, because the tool tip and the accessible name
// are copied from it here. The colours go into the style sheet as fixed values and hold until the
// next call.
void styleBigButton(QPushButton *button, bool primary)
{
    const QColor brand = librarycolors::named("PaletteBrandPrimary", "#006C94");
    const QString fill = primary ? brand.name() : QStringLiteral("transparent");
    const QString text = primary ? QStringLiteral("#FFFFFF") : brand.name();
    // The minimum height of 40 is twice the border radius of 20 in the style sheet, which makes
    // the ends half circles; change the two together.
    button->setMinimumSize(230, 40);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(librarycolors::systemFont(14, QFont::Medium));
    // The third value serves as both border and hover fill, so a primary button looks the same
    // when hovered. Hover sets the colours and focus sets the border, so a button in both states
    // shows both.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 2px solid %3;"
                                         " border-radius: 20px; padding: 0 18px; }"
                                         "QPushButton:hover { background: %3; color: #FFFFFF; }"
                                         "QPushButton:focus { border: 3px solid %4; }")
                              .arg(fill, text, brand.name(),
                                   librarycolors::named("PaletteLinkText", "#006C94").darker(140).name()));
    button->setToolTip(button->text());
    button->setAccessibleName(button->text());
}

NullLibraryView::NullLibraryView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("nullLibraryView"));
    // A column at most 560 wide in the middle; its texts wrap within it.
    auto *outer = new QHBoxLayout(this);
    auto *column = new QWidget(this);
    column->setMaximumWidth(560);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    outer->addStretch();
    // The spacers have stretch 0 against the column's 4, so the column takes the width first and
    // the spacers share only what is left beyond 560: in a view 1000 wide, about 220 on each side.
    outer->addWidget(column, 4);
    outer->addStretch();
    auto *layout = new QVBoxLayout(column);
    layout->setSpacing(15);
    layout->addSpacing(40);
    m_image = new QLabel(column);
    m_image->setAlignment(Qt::AlignCenter);
    m_header = new QLabel(column);
    m_header->setObjectName(QStringLiteral("nullLibraryHeader"));
    m_description1 = new QLabel(column);
    m_description2 = new QLabel(column);
    // The labels take no focus, so the Tab key goes straight to the buttons.
    for (QLabel *label : {m_header.data(), m_description1.data(), m_description2.data()}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setFocusPolicy(Qt::NoFocus);
    }
    m_header->setFont(librarycolors::systemFont(20, QFont::Bold));
    m_description1->setFont(librarycolors::systemFont(14));
    m_description2->setFont(librarycolors::systemFont(14));
    m_topButton = new QPushButton(column);
    m_topButton->setObjectName(QStringLiteral("nullLibraryTopButton"));
    m_bottomButton = new QPushButton(column);
    m_bottomButton->setObjectName(QStringLiteral("nullLibraryBottomButton"));
    layout->addWidget(m_image, 0, Qt::AlignHCenter);
    layout->addWidget(m_header);
    layout->addWidget(m_description1);
    layout->addWidget(m_description2);
    layout->addSpacing(10);
    layout->addWidget(m_topButton, 0, Qt::AlignHCenter);
    layout->addWidget(m_bottomButton, 0, Qt::AlignHCenter);
    layout->addStretch();
    connect(m_topButton, &QPushButton::clicked, this, &NullLibraryView::topPressed);
    connect(m_bottomButton, &QPushButton::clicked, this, &NullLibraryView::bottomPressed);
}

void NullLibraryView::configure(bool isMyLibrary, bool showStore)
{
    m_image->setPixmap(QPixmap::fromImage(
        libraryicons::draw(isMyLibrary ? QStringLiteral("libraryGraphic") : QStringLiteral("favoritesGraphic"),
                           QSize(180, 140), librarycolors::named("PaletteNormalText", "#525252"))));
    QPointer<NullLibraryView> self(this);
    // The colour is looked up inside the function, so each run gets the one for the current
    // appearance. The invalid first colour leaves the background alone, and the labels inherit the
    // text colour from this view's palette.
    librarycolors::followAppearance(this, [self] {
        if (self)
            librarycolors::setColors(self, QColor(), librarycolors::named("PaletteBrightText", "#1C1C1C"));
    });
    if (isMyLibrary) {
        m_header->setText(tr("Quickly Access Your Content"));
        m_description1->setText(tr("All items that you add to your account will show up here."));
        m_description2->setText(tr("Don't see a title you expected? Check that it was bought with the e-mail "
                                   "address associated with your Quenlow account."));
        // An earlier call for Favorites may have hidden this label, so it is shown explicitly.
        m_description2->show();
        m_topButton->setText(tr("Learn More"));
    } else {
        m_header->setText(tr("Organize Your Content for Quick Access"));
        m_description1->setText(tr("Add any title to your Favorites folder for quick reference or to save it for "
                                   "later. Simply select the more options icon and choose \u201cAdd to "
                                   "Favorites.\u201d"));
        m_description2->hide();
        m_topButton->setText(tr("View FAQs"));
    }
    // This follows the branches above because the style function copies the text they set.
    styleBigButton(m_topButton, true);
    // The store button needs both conditions: Favorites never shows it, even with `showStore`
    // true.
    if (isMyLibrary && showStore) {
        m_bottomButton->setText(tr("Visit our Store"));
        m_bottomButton->setIcon(libraryicons::icon(QStringLiteral("tag"), 18,
                                                   librarycolors::named("PaletteBrandPrimary", "#006C94")));
        styleBigButton(m_bottomButton, false);
        m_bottomButton->show();
    } else {
        m_bottomButton->hide();
    }
}

} // namespace pagemoor
