/*
 * Shows a word with its dictionary definitions, or with a message and an offer of the web search,
 * in a popup at a given point. lookUp hands the word to the dictionary client, whose callback
 * passes the answer on to show; show can also be called directly with a ready answer. The widgets
 * built in loadView are refilled for each answer, while the popup around them is made anew after
 * the last one has been closed.
 */
#include "app/highlights/DefinitionViewController.h"

#include "app/config/logging/LogFunction.h"
#include "app/shell/popups/PopupWindows.h"
#include "app/style/PaletteColors.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pagemoor {

DefinitionViewController::DefinitionViewController() = default;

// Defined here because the header only declares PopupWindows, and the unique_ptr needs the full
// type to delete it.
DefinitionViewController::~DefinitionViewController() = default;

QWidget *DefinitionViewController::loadView()
{
    // Framed as the selection menu it comes from is: a line round its
    // ground, which otherwise runs into the page behind it.
    auto *root = new QFrame;
    // The selectors of the style sheet below match this name, so the two have to change together.
    root->setObjectName(QStringLiteral("definitionPopup"));
    root->setFixedWidth(380);
    const QColor ground = PaletteColors::assetColor(QStringLiteral("PaletteAllOnes"));
    const QColor words = PaletteColors::assetColor(QStringLiteral("PaletteBrightText"));
    // A style sheet decides its children's colours as well: the word, the
    // message and the definition's text area are given the popup's ground
    // and words here, in either appearance.
    root->setStyleSheet(QStringLiteral("QFrame#definitionPopup { background: %1; border: 1px solid #c8c8c8; }"
                                       "QFrame#definitionPopup QLabel { color: %2; background: transparent; }"
                                       "QFrame#definitionPopup QPlainTextEdit { color: %2; background: %1; }")
                            .arg(ground.name(), words.name()));
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, ground);
    palette.setColor(QPalette::WindowText, words);
    root->setPalette(palette);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(16, 12, 16, 12);
    m_title = new QLabel(root);
    m_title->setObjectName(QStringLiteral("definitionWord"));
    // Left at its default, a QLabel may take text with tags in it for rich text; the word has to
    // appear as it stands.
    m_title->setTextFormat(Qt::PlainText);
    QFont font = m_title->font();
    font.setPixelSize(20);
    font.setBold(true);
    m_title->setFont(font);
    layout->addWidget(m_title);
    m_message = new QLabel(root);
    m_message->setObjectName(QStringLiteral("definitionMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    layout->addWidget(m_message);
    m_text = new QPlainTextEdit(root);
    m_text->setObjectName(QStringLiteral("definitionText"));
    m_text->setReadOnly(true);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setMinimumHeight(220);
    layout->addWidget(m_text, 1);
    m_search = new QPushButton(tr("Search with Wikipedia"), root);
    m_search->setObjectName(QStringLiteral("definitionSearch"));
    layout->addWidget(m_search, 0, Qt::AlignLeft);
    // The word is copied before the popup closes, so the search gets the word that was on show
    // even if m_word changes meanwhile.
    connect(m_search, &QPushButton::clicked, this, [this] {
        const QString word = m_word;
        close();
        if (searchWeb)
            searchWeb(word);
    });
    return root;
}

void DefinitionViewController::lookUp(const QString &word, QPoint at, QWidget *from)
{
    // The answer can arrive after this controller is gone, and is then dropped, or after the
    // source widget is gone, and show then gets null. A text that is not a single word is answered
    // at once, so its popup is already up when lookUp returns.
    QPointer<DefinitionViewController> self(this);
    QPointer<QWidget> source(from);
    m_client.define(word, [self, word, at, source](const DictionaryAnswer &answer) {
        if (self)
            self->show(word, answer, at, source);
    });
}

void DefinitionViewController::show(const QString &word, const DictionaryAnswer &answer, QPoint at, QWidget *from)
{
    // The labels and the text area are created in loadView, so the view has to be asked for before
    // they are filled.
    view();
    m_word = word;
    m_title->setText(word);
    const bool defined = answer.outcome == DictionaryAnswer::Outcome::defined;
    // A blank line parts the definitions: "a" and "b" become "a\n\nb\n".
    QString text;
    for (const auto &definition : answer.definitions) {
        if (!text.isEmpty())
            text += QStringLiteral("\n");
        text += definition.text.trimmed() + QLatin1Char('\n');
    }
    m_text->setPlainText(text);
    m_text->setVisible(defined);
    m_message->setVisible(!defined);
    // An outcome other than noMatch gets the second message, a timeout or an error reply included.
    // For a defined word it is set too, but stays hidden.
    m_message->setText(answer.outcome == DictionaryAnswer::Outcome::noMatch
                           ? tr("No definition of \u201c%1\u201d was found.").arg(word)
                           : tr("The dictionary could not be reached."));
    m_search->setVisible(!defined && searchWeb);
    close();
    PopupWindowsOptions options;
    options.title = tr("Definition");
    // The menu the word was chosen in has closed by now: the page's window
    // takes the keyboard back.
    options.sourceView = from;
    m_popup = std::make_unique<PopupWindows>(this, PopupWindowStyle::noTitleBar, options);
    // Comes after the visibilities are set, since hidden widgets take no room in the layout: only
    // a definition needs the text area's 220 pixels.
    view()->adjustSize();
    m_popup->show(true, true, QPointF(at));
    if (QWidget *window = view()->window())
        window->resize(view()->sizeHint());
    // isVisible is true only once the popup itself is on screen, so this has to follow show.
    if (m_search->isVisible())
        m_search->setFocus(Qt::PopupFocusReason);
    PM_LOG(QStringLiteral("definition shown: %1")
               .arg(defined                                                  ? QStringLiteral("defined")
                    : answer.outcome == DictionaryAnswer::Outcome::noMatch ? QStringLiteral("no match")
                                                                           : QStringLiteral("unreachable")));
}

// Does nothing before the first popup. The popup object is kept until the next show replaces it.
void DefinitionViewController::close()
{
    // As Escape closes it: the window the word was chosen in gets the
    // keyboard back.
    if (m_popup)
        m_popup->closePopup();
}

} // namespace pagemoor
