/*
 * Builds the view for a results tab without matches, whose header, description and background
 * publish the tab through `buttonPressed`. The labels are made empty when the view is loaded;
 * configure() sets the tab and the texts, and can do so again for another query.
 * setIndexingProgress() goes by the tab set last, so it belongs after configure().
 */
#include "app/librarysearch/PartialSearchResultsNullViewController.h"

#include "app/library/views/LibraryColors.h"
#include "app/librarysearch/LibraryContentResultsViewController.h"
#include "app/searchbox/TypeAheadResults.h"
#include "app/views/basic/BasicView.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

// A label whose click is the view's press.
class PressableLabel : public QLabel
{
public:
    using QLabel::QLabel;
    std::function<void()> onPress;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        // A press dragged off the label and released outside it does not count.
        if (onPress && rect().contains(event->position().toPoint()))
            onPress();
    }
};

} // namespace

QWidget *PartialSearchResultsNullViewController::loadView()
{
    auto *theView = new BasicView;
    theView->setObjectName(QStringLiteral("partialSearchResultsNullView"));
    theView->setBackgroundColor(librarycolors::named("PaletteTOCBackground", "#f6f8fc"));
    theView->setFocusPolicy(Qt::StrongFocus);
    theView->setAccessibleDescription(tr("button"));
    auto *layout = new QVBoxLayout(theView);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    layout->addStretch();
    auto *header = new PressableLabel(theView);
    auto *description = new PressableLabel(theView);
    for (PressableLabel *label : {header, description}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setTextFormat(Qt::RichText);
        label->setCursor(Qt::PointingHandCursor);
        // Reads the tab when pressed, so one set by a later configure() is what gets published.
        label->onPress = [this] { buttonPressed.send(m_tab); };
        layout->addWidget(label);
    }
    m_headerLabel = header;
    m_headerLabel->setObjectName(QStringLiteral("partialResultsHeader"));
    m_descriptionLabel = description;
    m_descriptionLabel->setObjectName(QStringLiteral("partialResultsDescription"));
    // Stays hidden until setIndexingProgress() has a text for it.
    m_indexingLabel = new QLabel(theView);
    m_indexingLabel->setObjectName(QStringLiteral("partialResultsIndexing"));
    m_indexingLabel->setAlignment(Qt::AlignCenter);
    m_indexingLabel->setWordWrap(true);
    m_indexingLabel->setStyleSheet(QStringLiteral("color: %1").arg(librarycolors::named("PaletteBrightText", "#1C1C1C").name()));
    m_indexingLabel->hide();
    layout->addWidget(m_indexingLabel);
    layout->addStretch();
    connect(theView, &BasicView::pressed, this, [this] { buttonPressed.send(m_tab); });
    return theView;
}

void PartialSearchResultsNullViewController::configure(ResultsTabs tab, const QString &query)
{
    // Makes the labels if the view is not loaded yet; until then their pointers are null.
    view();
    m_tab = tab;
    const QString header = tab == ResultsTabs::Titles ? tr("We couldn\u2019t find a title match for \u201c%1\u201d")
                                                      : tr("We couldn\u2019t find a content match for \u201c%1\u201d");
    // `tab` is the one that found nothing: for Titles the header speaks of a title match and the
    // link names the Book Content tab.
    const QString otherTab = tab == ResultsTabs::Titles ? tr("Book Content tab") : tr("Titles tab");
    const QString text = librarycolors::named("PaletteBrightText", "#1C1C1C").name();
    const QString brand = librarycolors::named("PaletteBrandPrimary", "#006C94").name();
    m_headerLabel->setText(QStringLiteral("<span style=\"font-size:20px; color:%1\">%2</span>")
                               .arg(text, fillFormat(header, query).toHtmlEscaped()));
    // The other tab's name in the description reads as a link.
    const QString format = tr("Check results in the %1, or try using a different search term");
    // Split by hand so that the markup goes in unescaped while the translated text around it is
    // escaped; at + 2 skips the two characters of the placeholder. A translation without the
    // placeholder is shown whole, with no link.
    const qsizetype at = format.indexOf(QStringLiteral("%1"));
    QString description = format.toHtmlEscaped();
    if (at >= 0) {
        description = format.left(at).toHtmlEscaped()
            + QStringLiteral("<b><u style=\"font-size:20px; color:%1\">%2</u></b>").arg(brand, otherTab.toHtmlEscaped())
            + format.mid(at + 2).toHtmlEscaped();
    }
    m_descriptionLabel->setText(
        QStringLiteral("<span style=\"font-size:16px; color:%1\">%2</span>").arg(text, description));
    // Plain text for screen readers, so the query is not escaped here.
    const QString spoken = fillFormat(header, query) + tr(". Check results in the ") + otherTab
        + tr(", or try using a different search term");
    view()->setAccessibleName(spoken);
}

// The titles tab never shows a text. A call that yields none hides the label and empties it, so an
// earlier count does not linger.
void PartialSearchResultsNullViewController::setIndexingProgress(int indexed, int total)
{
    view();
    const std::optional<QString> text = m_tab == ResultsTabs::Content
        ? LibraryContentResultsViewController::indexingText(indexed, total)
        : std::nullopt;
    m_indexingLabel->setVisible(text.has_value());
    m_indexingLabel->setText(text.value_or(QString()));
}

} // namespace pagemoor
