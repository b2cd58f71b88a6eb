/*
 * Builds the three fixed screens of the search panel from a small set of shared helpers for texts,
 * picture lines and root views. Each controller creates its widgets in loadView and keeps guarded
 * pointers to those it needs later. The configure methods and the text getters call view() before
 * they touch those pointers, so they can be used before a screen has been shown. Colours and
 * pictures are set in callbacks given to onAppearance, which read the palette when they run
 * instead of keeping a colour from construction.
 */
#include "app/search/SearchScreens.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/searchbox/TypeAheadResults.h"
#include "app/search/SearchColors.h"
#include "app/style/AppearanceService.h"
#include "app/views/basic/BasicView.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

// Serves the free functions here. Inside the controllers, the tr() that Q_OBJECT gives each class
// is found first, so their texts are looked up under the class's own context and not under
// "SearchScreens".
QString tr(const char *text)
{
    return QCoreApplication::translate("SearchScreens", text);
}

QColor brandPrimary()
{
    return paletteColor("PaletteBrandPrimary", "#007FAD");
}

QLabel *textField(QWidget *parent, const QString &text, int pixelSize, QFont::Weight weight)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    // Plain text matters because labels made here also show what the person typed: a term such as
    // "<b>" has to appear as written and not be taken as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFocusPolicy(Qt::NoFocus);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    setAppearanceColor(label, QPalette::WindowText, [] { return paletteColor("PaletteBrightText", "#1C1C1C"); });
    return label;
}

// Copies the text the label has now. Whoever changes the text later must set the accessible name
// again, as SearchNoResultsViewController::configure does.
void makeHeading(QLabel *label)
{
    label->setAccessibleName(label->text());
    label->setAccessibleDescription(tr("heading level 1"));
}

// The small pictures beside the lines of the two screens, drawn in `tint`.
enum class Picture { keyword, figure, workbook, spelling, term, copy, home, studyTip };

QPixmap picture(Picture kind, const QColor &tint)
{
    // The pixmap has 40 by 40 real pixels at a ratio of 2, so all drawing below uses coordinates
    // from 0 to 20 and stays sharp on dense screens.
    QPixmap pixmap(QSize(20, 20) * 2);
    pixmap.setDevicePixelRatio(2);
    // A new pixmap starts with undefined content, so it has to be cleared before anything is
    // drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(tint, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    switch (kind) {
    case Picture::keyword:
    case Picture::home:
        // A magnifier: the ring has its centre at (8, 8) and radius 5, and the handle starts at
        // (11.5, 11.5), about 4.95 from the centre, so the two meet on the ring.
        painter.drawEllipse(QRectF(3, 3, 10, 10));
        painter.drawLine(QPointF(11.5, 11.5), QPointF(17, 17));
        // The home picture is the same magnifier with a short bar through the centre of the ring.
        if (kind == Picture::home)
            painter.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
        break;
    case Picture::figure:
        painter.drawRoundedRect(QRectF(2.5, 4, 15, 12), 2, 2);
        painter.drawPolyline(QPolygonF({ QPointF(4, 14), QPointF(8.5, 9), QPointF(11.5, 12), QPointF(13.5, 10),
                                         QPointF(16, 14) }));
        break;
    case Picture::workbook:
        painter.drawRoundedRect(QRectF(4, 2.5, 12, 15), 1.5, 1.5);
        painter.drawLine(QPointF(7, 7), QPointF(13, 7));
        painter.drawLine(QPointF(7, 10.5), QPointF(13, 10.5));
        break;
    case Picture::spelling: {
        QFont font = painter.font();
        font.setPixelSize(11);
        font.setBold(true);
        painter.setFont(font);
        // The letters are centred in the upper 15 units, which leaves the line at 17 clear as an
        // underline.
        painter.drawText(QRectF(0, 0, 20, 15), Qt::AlignCenter, QStringLiteral("abc"));
        painter.drawLine(QPointF(4, 17), QPointF(16, 17));
        break;
    }
    case Picture::term:
        painter.drawLine(QPointF(3, 6), QPointF(17, 6));
        painter.drawLine(QPointF(6, 10), QPointF(14, 10));
        painter.drawLine(QPointF(8.5, 14), QPointF(11.5, 14));
        break;
    case Picture::copy:
        painter.drawRoundedRect(QRectF(3, 6, 10, 11), 1.5, 1.5);
        // Only the top and right edges of the rear sheet are drawn; the rest would lie behind the
        // front one.
        painter.drawPolyline(QPolygonF({ QPointF(7, 3.5), QPointF(16.5, 3.5), QPointF(16.5, 13.5) }));
        break;
    case Picture::studyTip: {
        QPainterPath bulb;
        bulb.addEllipse(QRectF(5, 2.5, 10, 10));
        painter.drawPath(bulb);
        painter.drawLine(QPointF(8, 15), QPointF(12, 15));
        painter.drawLine(QPointF(8.5, 17.5), QPointF(11.5, 17.5));
        break;
    }
    }
    return pixmap;
}

// One line of a screen: a picture (no role of its own) and its text.
QLabel *addLine(QVBoxLayout *layout, QWidget *parent, Picture kind, const QString &text)
{
    // The returned label's parent is this row widget. Callers rely on that: hiding parentWidget()
    // takes away picture and text together, and textsOf() looks there to see whether the line is
    // shown.
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(10);
    auto *image = new QLabel(line);
    onAppearance(image, [image, kind] { image->setPixmap(picture(kind, brandPrimary())); });
    // Matches the picture's logical size of 20 by 20, so it is neither cut nor padded.
    image->setFixedSize(20, 20);
    image->setAccessibleName(QString());
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(image, 0, Qt::AlignTop);
    QLabel *label = textField(line, text, 13, QFont::Normal);
    row->addWidget(label, 1);
    layout->addWidget(line);
    return label;
}

BasicView *screenView(const QString &name)
{
    // Made without a parent; loadView hands it on as its result.
    auto *root = new BasicView;
    root->setObjectName(name);
    onAppearance(root, [root] { root->setBackgroundColor(paletteColor("PaletteAllOnes", "#FFFFFF")); });
    return root;
}

QStringList textsOf(const QList<QPointer<QLabel>> &labels)
{
    QStringList out;
    for (const QPointer<QLabel> &label : labels) {
        // The row is asked and not the label, because hiding a parent does not make isHidden()
        // true for its children. Labels that no longer exist are skipped.
        if (label && !label->parentWidget()->isHidden())
            out.append(label->text());
    }
    return out;
}

} // namespace

// --- before any search --------------------------------------------------------

QWidget *SearchNullScreenViewController::loadView()
{
    BasicView *root = screenView(QStringLiteral("searchNullScreen"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(20, 24, 20, 20);
    layout->setSpacing(8);
    m_header = textField(root, tr("Start your book search by entering a term."), 22, QFont::DemiBold);
    makeHeading(m_header);
    layout->addWidget(m_header);
    layout->addSpacing(8);
    layout->addWidget(textField(root, tr("With book search you can:"), 15, QFont::DemiBold));
    // A braced list is evaluated from left to right, so the lines enter the layout in the order
    // written here.
    m_lines = { addLine(layout, root, Picture::keyword, tr("Find keywords across the entire book")),
                addLine(layout, root, Picture::figure, tr("Search for important figures")),
                addLine(layout, root, Picture::workbook,
                        tr("Locate a saved note, highlight, or bookmark from your workbook")) };
    layout->addStretch(1);
    return root;
}

QStringList SearchNullScreenViewController::lineTexts()
{
    // Fills m_lines if the screen has not been built yet; without it the first call would return
    // an empty list.
    view();
    return textsOf(m_lines);
}

// --- nothing found ---------------------------------------------------------------

QWidget *SearchNoResultsViewController::loadView()
{
    BasicView *root = screenView(QStringLiteral("searchNoResults"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(20, 24, 20, 20);
    layout->setSpacing(8);
    // The term is still empty here; configure() replaces the whole header.
    m_header = textField(root, fillFormat(tr("We couldn\u2019t find a match for \u201c%1\u201d"), QString()), 22,
                         QFont::DemiBold);
    makeHeading(m_header);
    layout->addWidget(m_header);
    m_notice = textField(root, QString(), 13, QFont::Normal);
    m_notice->setObjectName(QStringLiteral("searchLimitNotice"));
    m_notice->hide();
    layout->addWidget(m_notice);
    layout->addSpacing(8);
    layout->addWidget(textField(root, tr("A few search tips:"), 17, QFont::DemiBold));
    // The library tip has to stay last, since m_homeLine is taken from the end of this list.
    m_tips = { addLine(layout, root, Picture::spelling, tr("Check spelling")),
               addLine(layout, root, Picture::term, tr("Try a more general term")),
               addLine(layout, root, Picture::copy, tr("Copy and paste term from the book into the search field")),
               addLine(layout, root, Picture::home,
                       tr("Try searching the term in your other books with our library content search.")) };
    m_homeLine = m_tips.last()->parentWidget();
    m_homeButton = new BasicButton(root);
    m_homeButton->setObjectName(QStringLiteral("goToLibraryButton"));
    QFont font = m_homeButton->font();
    font.setPixelSize(13);
    m_homeButton->setFont(font);
    // The font is captured by value with its 13 pixel size, while the link colour is looked up on
    // each run. Both colours passed are the same, so the title keeps its colour under the pointer.
    onAppearance(m_homeButton, [button = m_homeButton.data(), font] {
        const QColor link = paletteColor("PaletteLinkText", "#006C94");
        button->setupMouseOverTitle(tr("Go to Library"), link, link, font);
    });
    m_homeButton->setText(tr("Go to Library"));
    m_homeButton->setToolTip(tr("Go to Library"));
    m_homeButton->setAccessibleName(tr("Go to Library"));
    m_homeButton->setAccessibleDescription(tr("link"));
    m_homeButton->setBackgroundColor(Qt::transparent);
    m_homeButton->setCursor(Qt::PointingHandCursor);
    m_homeButton->setAcceptsFirst(true);
    auto *linkRow = new QHBoxLayout;
    // 30 is the picture's 20 plus the spacing of 10 used in addLine, so the link lines up with the
    // text of the tip above it.
    linkRow->setContentsMargins(30, 0, 0, 0);
    linkRow->addWidget(m_homeButton, 0, Qt::AlignLeft);
    linkRow->addStretch(1);
    layout->addLayout(linkRow);
    layout->addStretch(1);
    // The callback is looked up at the time of the press, so one subscription made here serves
    // every later configure().
    m_homeButton->pressed.sink([this](const base::Unit &) {
        // The term of the last configure, whatever the field says by now.
        if (m_searchLibrary)
            m_searchLibrary(m_searchTerm);
    }).store(m_subscriptions);
    return root;
}

// Can be called again for each failed search, as every part that varies is set anew: term,
// callback, notice and the visibility of the library link. An earlier notice or callback therefore
// does not linger.
void SearchNoResultsViewController::configure(const QString &searchTerm,
                                              std::function<void(const QString &)> searchLibrary, const QString &notice)
{
    view();
    m_searchTerm = searchTerm;
    m_searchLibrary = std::move(searchLibrary);
    m_header->setText(fillFormat(tr("We couldn\u2019t find a match for \u201c%1\u201d"), searchTerm));
    // The heading's accessible name was copied when the screen was built and has to follow the new
    // text.
    m_header->setAccessibleName(m_header->text());
    m_notice->setText(notice);
    m_notice->setAccessibleName(notice);
    m_notice->setVisible(!notice.isEmpty());
    // Nothing looks like a way to the library where there is none.
    m_homeLine->setVisible(bool(m_searchLibrary));
    // The tip line and the button sit in separate rows, so both have to be switched. Without a
    // callback tipTexts() returns three tips, with one it returns four.
    m_homeButton->setVisible(bool(m_searchLibrary));
}

QStringList SearchNoResultsViewController::tipTexts()
{
    view();
    return textsOf(m_tips);
}

// --- one tab without hits ---------------------------------------------------------

QWidget *NoSearchResultsViewController::loadView()
{
    BasicView *root = screenView(QStringLiteral("noSearchResults"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(20, 30, 20, 20);
    layout->setSpacing(10);
    m_header = textField(root, QString(), 17, QFont::Bold);
    m_header->setAlignment(Qt::AlignHCenter);
    layout->addWidget(m_header);
    m_instructions = textField(root, QString(), 13, QFont::Normal);
    m_instructions->setAlignment(Qt::AlignHCenter);
    layout->addWidget(m_instructions);
    layout->addSpacing(10);

    // The tip box is one widget with its picture and texts inside, so configure() can show or hide
    // it as a whole.
    m_studyTip = new BasicView(root);
    m_studyTip->setObjectName(QStringLiteral("studyTipView"));
    onAppearance(m_studyTip, [tip = m_studyTip.data()] {
        tip->setBorderColor(paletteColor("PaletteNavbarAndButtonsBackground", "#ECECEC"));
    });
    m_studyTip->setBorderWidth(1);
    m_studyTip->setCornerRadius(8);
    auto *tip = new QHBoxLayout(m_studyTip);
    tip->setContentsMargins(12, 12, 12, 12);
    tip->setSpacing(12);
    auto *imageBackground = new BasicView(m_studyTip);
    imageBackground->setBackgroundColor(QColor(QStringLiteral("#EAF7FC")));
    imageBackground->setCornerRadius(6);
    imageBackground->setFixedSize(36, 36);
    auto *image = new QLabel(imageBackground);
    onAppearance(image, [image] { image->setPixmap(picture(Picture::studyTip, brandPrimary())); });
    // Placed by hand, as the background has no layout: (36 - 20) / 2 = 8 on each side centres the
    // picture.
    image->setGeometry(8, 8, 20, 20);
    image->setAccessibleName(QString());
    tip->addWidget(imageBackground, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_tipHeader = textField(m_studyTip, tr("Study Tip"), 13, QFont::Bold);
    texts->addWidget(m_tipHeader);
    m_tipText = textField(m_studyTip, QString(), 13, QFont::Light);
    texts->addWidget(m_tipText);
    tip->addLayout(texts, 1);
    layout->addWidget(m_studyTip);
    layout->addStretch(1);
    return root;
}

void NoSearchResultsViewController::configure(const QString &header, const QString &instructions,
                                              const std::optional<QString> &tipText)
{
    view();
    m_instructions->setText(instructions);
    m_header->setText(header);
    m_header->setAccessibleName(header);
    // Only a missing tip hides the box; a tip that is present but empty would still show it. When
    // hidden, the box keeps its previous text, which is replaced before the next tip is seen.
    m_studyTip->setVisible(tipText.has_value());
    if (tipText) {
        m_tipText->setText(*tipText);
        m_tipText->setToolTip(*tipText);
    }
}

} // namespace pagemoor
