#include "app/search/SearchViewController.h"

#include "app/controls/buttons/CloseButton.h"
#include "app/controls/text/BasicSearchField.h"
#include "app/style/PaletteColors.h"
#include "app/views/basic/BasicView.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStringListModel>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("SearchViewController", text);
}

} // namespace

SearchViewController::SearchViewController(QObject *parent) : ViewController(parent) { }

QLabel *SearchViewController::headerLabel()
{
    view();
    return m_header;
}

CloseButton *SearchViewController::closeButton()
{
    view();
    return m_closeButton;
}

BasicSearchField *SearchViewController::searchField()
{
    view();
    return m_searchField;
}

QWidget *SearchViewController::contentView()
{
    view();
    return m_content;
}

QWidget *SearchViewController::loadView()
{
    auto *root = new BasicView;
    root->setObjectName(QStringLiteral("searchPanel"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(12, 10, 12, 0);
    layout->setSpacing(8);
    auto *header = new QHBoxLayout;
    m_header = new QLabel(root);
    m_closeButton = new CloseButton(root);
    m_closeButton->setFixedSize(24, 24);
    header->addWidget(m_header, 1);
    header->addWidget(m_closeButton, 0, Qt::AlignTop);
    layout->addLayout(header);
    m_searchField = new BasicSearchField(root);
    m_searchField->setObjectName(QStringLiteral("searchBookField"));
    layout->addWidget(m_searchField);
    m_content = new QWidget(root);
    m_content->setObjectName(QStringLiteral("searchContent"));
    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    layout->addWidget(m_content, 1);
    return root;
}

void SearchViewController::viewDidLoad()
{
    auto *root = static_cast<BasicView *>(view());
    root->setBackgroundColor(PaletteColors::assetColor(QStringLiteral("PaletteAllOnes")));
    QFont font = m_header->font();
    font.setBold(true);
    font.setPixelSize(26);
    m_header->setFont(font);
    m_searchField->setPlaceholderText(tr("Search book"));
    m_searchField->setAccessibleName(tr("Search book"));
    m_searchField->setClearButtonEnabled(true);
    m_searchField->installEventFilter(this);
    m_recent = new QStringListModel(this);
    m_completer = new QCompleter(m_recent, this);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setFilterMode(Qt::MatchContains);
    m_searchField->setCompleter(m_completer);
    QObject::connect(m_searchField, &QLineEdit::returnPressed, this, [this] {
        const QString text = m_searchField->text().trimmed();
        if (!text.isEmpty() && doSearchMethod)
            doSearchMethod(text);
    });
    QObject::connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The clear button empties the field: the search is cancelled.
        if (text.isEmpty() && searchCanceledMethod)
            searchCanceledMethod();
    });
    QObject::connect(m_closeButton, &QAbstractButton::clicked, this, [this] {
        if (panelCloseMethod)
            panelCloseMethod();
    });
}

bool SearchViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_searchField && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && !(m_completer && m_completer->popup()->isVisible())) {
            if (!m_searchField->text().isEmpty())
                m_searchField->clear();
            else if (panelCloseMethod)
                panelCloseMethod();
            return true;
        }
    }
    return ViewController::eventFilter(watched, event);
}

void SearchViewController::present(QWidget *screen)
{
    view();
    if (m_presented == screen)
        return;
    if (m_presented)
        m_presented->hide();
    m_presented = screen;
    if (!screen)
        return;
    if (screen->parentWidget() != m_content) {
        screen->setParent(m_content);
        m_content->layout()->addWidget(screen);
    }
    screen->show();
}

void SearchViewController::setRecentSearches(const QStringList &recent)
{
    view();
    m_recent->setStringList(recent);
}

} // namespace pagemoor
