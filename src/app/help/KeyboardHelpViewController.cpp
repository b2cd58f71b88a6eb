/*
 * Fills a heading and one rich-text label with a list of shortcuts. A caller hands over plain text
 * and the ranges to embolden; setShortcuts loads the view, keeps both values for the getters and
 * has richText turn them into escaped HTML. The image viewer's list takes the same path, its
 * ranges found by searching its text for its keys. The text colour is set when the view loads and
 * again at each change of appearance.
 */
#include "app/help/KeyboardHelpViewController.h"

#include "app/help/HeadingLabel.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace pagemoor {

KeyboardHelpViewController::KeyboardHelpViewController(QObject *parent) : ViewController(parent) { }

KeyboardHelpViewController::~KeyboardHelpViewController()
{
    // Cut here, while the label pointers still exist: the connected lambda uses them, and
    // QObject's own destructor would drop the connection only after they are gone. If the view was
    // never loaded there is no connection, and this does nothing.
    QObject::disconnect(m_appearanceConnection);
}

QLabel *KeyboardHelpViewController::headerLabel()
{
    // Loads the view first, since loadView makes the label and the pointer is null until then.
    view();
    return m_headerLabel;
}

QLabel *KeyboardHelpViewController::descriptionLabel()
{
    view();
    return m_descriptionLabel;
}

QWidget *KeyboardHelpViewController::loadView()
{
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("keyboardHelpView"));
    auto *layout = new QVBoxLayout(m_view);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->setSpacing(10);
    m_headerLabel = new HeadingLabel(m_view);
    m_headerLabel->setObjectName(QStringLiteral("headerLabel"));
    m_headerLabel->setTextFormat(Qt::PlainText);
    m_descriptionLabel = new QLabel(m_view);
    m_descriptionLabel->setObjectName(QStringLiteral("descriptionLabel"));
    // Takes HTML as it stands, so its text has to come through richText, which escapes it. The
    // heading is plain text and would show markup literally.
    m_descriptionLabel->setTextFormat(Qt::RichText);
    m_descriptionLabel->setWordWrap(true);
    m_descriptionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_headerLabel);
    layout->addWidget(m_descriptionLabel);
    layout->addStretch(1);
    return m_view;
}

void KeyboardHelpViewController::viewDidLoad()
{
    QFont bold = SystemFonts::system13();
    bold.setBold(true);
    m_headerLabel->setFont(bold);
    m_descriptionLabel->setFont(SystemFonts::system13());
    applyColors();
    m_appearanceConnection = connect(&AppearanceService::instance(), &AppearanceService::effectiveAppearanceChanged,
                                     this, [this](bool) { applyColors(); });
}

void KeyboardHelpViewController::applyColors()
{
    const QColor text = PaletteColors::assetColor(QStringLiteral("PaletteBrightText"));
    for (QLabel *label : { m_headerLabel.data(), m_descriptionLabel.data() }) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, text);
        label->setPalette(palette);
    }
}

void KeyboardHelpViewController::setShortcuts(const QString &heading, const QString &text, const QList<Range> &bold)
{
    view();
    m_text = text;
    m_bold = bold;
    m_headerLabel->setText(heading);
    // Read out by its own words (none when it has no text).
    m_headerLabel->setAccessibleName(heading);
    m_descriptionLabel->setText(richText(text, bold));
    // The plain text, so that a screen reader is not given the tags.
    m_descriptionLabel->setAccessibleName(text);
}

QList<KeyboardHelpViewController::Range> KeyboardHelpViewController::firstOccurrences(const QString &text,
                                                                                     const QStringList &keys)
{
    QList<Range> ranges;
    for (const QString &key : keys) {
        // indexOf would find an empty key at 0, so it is treated as not occurring. In the
        // untranslated image viewer text "+" is found at 29 and "-" at 33, each with length 1.
        const qsizetype at = key.isEmpty() ? -1 : text.indexOf(key);
        if (at >= 0)
            ranges.append({ at, key.size() });
    }
    return ranges;
}

QString KeyboardHelpViewController::richText(const QString &text, const QList<Range> &bold)
{
    // Each character is bold or not; overlapping ranges simply stay bold.
    QList<bool> inBold(text.size(), false);
    for (const Range &range : bold) {
        // Both ends are cut to the text: in 5 characters, start 3 with length 10 marks 3 and 4,
        // and a range wholly outside marks nothing.
        const qsizetype from = std::clamp<qsizetype>(range.start, 0, text.size());
        const qsizetype to = std::clamp<qsizetype>(range.start + range.length, 0, text.size());
        for (qsizetype i = from; i < to; ++i)
            inBold[i] = true;
    }
    QString html;
    bool open = false;
    QString run;
    const auto flush = [&] {
        // Escaping comes before the line feeds are replaced; the other way round the break tags
        // would be escaped too and show as text.
        html += run.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        run.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A tag is written only where boldness changes, after the run before it is flushed. "abcd"
        // with the range {1, 2} gives the runs "a", "bc" and "d", with only "bc" between tags.
        if (inBold[i] != open) {
            flush();
            html += inBold[i] ? QStringLiteral("<b>") : QStringLiteral("</b>");
            open = inBold[i];
        }
        run += text.at(i);
    }
    flush();
    // Text that ends in bold has no later character at which the loop could close the tag.
    if (open)
        html += QStringLiteral("</b>");
    return html;
}

QString KeyboardHelpViewController::imageViewerHeading()
{
    return tr("Image viewer keyboard shortcuts");
}

QString KeyboardHelpViewController::imageViewerText()
{
    return tr("Zoom in or out on the image: + / -\nMove the image around: Arrow keys\n"
              "View previous and next images: < / >\nReturn to the image in the book: ^V");
}

QStringList KeyboardHelpViewController::imageViewerKeys()
{
    // "Arrow keys" is translated apart from the text, so a translation has to use the same words
    // in both; otherwise the key is not found and stays unbolded.
    return { QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("<"), QStringLiteral(">"),
             QStringLiteral("^V"), tr("Arrow keys") };
}

void KeyboardHelpViewController::showImageViewerShortcuts()
{
    const QString text = imageViewerText();
    setShortcuts(imageViewerHeading(), text, firstOccurrences(text, imageViewerKeys()));
}

} // namespace pagemoor
