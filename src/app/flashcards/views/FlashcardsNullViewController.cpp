/*
 * Builds a static page in a scroll area: a heading, a lead-in line and one row of icon and text
 * for each tip. Nothing is kept in the controller, as each label and icon registers its own
 * recolouring with followAppearance(), tied to its own lifetime.
 */
#include "app/flashcards/views/FlashcardsNullViewController.h"

#include "app/flashcards/views/FlashcardImages.h"
#include "app/flashcards/views/FlashcardViewParts.h"
#include "app/style/SystemFonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pagemoor {

using namespace flashcardviews;

namespace {

QLabel *text(const QString &value, int size, QFont::Weight weight, QWidget *parent)
{
    auto *label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(SystemFonts::systemFont(size, weight));
    colorLabel(label, named("PaletteBrightText"));
    // The label is both the context and the captured pointer, so the recolouring ends when the
    // label is destroyed.
    followAppearance(label, [label] { colorLabel(label, named("PaletteBrightText")); });
    return label;
}

} // namespace

QWidget *FlashcardsNullViewController::loadView()
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("flashcardsEmptyState"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The page takes the viewport's width, which lets the word-wrapped texts break into lines
    // instead of running off sideways.
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *inner = new QWidget;
    inner->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(inner);
    layout->setContentsMargins(24, 28, 24, 24);
    layout->setSpacing(16);
    auto *header = text(tr("Create a new deck and add cards with key terms and images right from the book."), 22,
                        QFont::DemiBold, inner);
    header->setObjectName(QStringLiteral("flashcardsEmptyHeading"));
    header->setAccessibleName(header->text());
    header->setAccessibleDescription(tr("heading level 1"));
    layout->addWidget(header);
    layout->addWidget(text(tr("Some ways to create a flashcard:"), 15, QFont::DemiBold, inner));
    const std::pair<const char *, QString> tips[] = {
        { "search_copy", tr("Copy and paste text from the book right into a flashcard") },
        { "search_figure", tr("Hover over any image to add it directly to a card") },
        { "workbook-empty-highlight", tr("Select a created highlight in the book to send it right to a card") },
    };
    // Inside the loop `icon` is the asset name from the table and hides the icon() function of
    // flashcardviews.
    for (const auto &[icon, tip] : tips) {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        auto *image = new QLabel(inner);
        // Decoration: the screen reader reads the texts only.
        image->setAccessibleName(QString());
        // The connection keeps this closure after the loop has ended, so it holds its own copy of
        // the name. It is called once for the first picture and again at each change of
        // appearance, since a tinted pixmap cannot change colour.
        const auto tint = [image, name = QString::fromLatin1(icon)] {
            image->setPixmap(QPixmap::fromImage(FlashcardImages::tintedImage(name, named("PaletteBrandPrimary"))));
        };
        tint();
        followAppearance(image, tint);
        image->setAlignment(Qt::AlignTop);
        row->addWidget(image, 0, Qt::AlignTop);
        // Stretch 1 against the icon's 0 gives the text all the width the icon leaves.
        row->addWidget(text(tip, 13, QFont::Normal, inner), 1);
        layout->addLayout(row);
    }
    // Takes up the spare height below the last tip, so the rows stay together at the top of a tall
    // tab.
    layout->addStretch(1);
    scroll->setWidget(inner);
    // The tab's ground shows through (setWidget() made the page opaque).
    inner->setAutoFillBackground(false);
    return scroll;
}

} // namespace pagemoor
