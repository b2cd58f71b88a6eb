#include "app/workbook/WorkbookViewController.h"

#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/views/progress/ProgressIndicatorViewController.h"

#include <QApplication>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace pagemoor {

QWidget *WorkbookViewController::loadView()
{
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("WorkbookViewController"));
    root->setAutoFillBackground(true);
    setAppearanceColor(root, QPalette::Window, PaletteColors::tocBackground);
    auto *rootLayout = new QVBoxLayout(root);
    rootLayout->setContentsMargins(8, 8, 8, 8);
    auto *border = new QFrame(root);
    border->setObjectName(QStringLiteral("workbookBorder"));
    // Set once, in the palette's ground: the appearance service polishes
    // style sheets again as the palette changes. A sheet set anew at each
    // change would give every label inside the palette it had before, after
    // the screens made before the panel (the flashcards tab) had coloured it.
    border->setStyleSheet(
        QStringLiteral("#workbookBorder { background: palette(base); border-radius: 8px; border: 1px solid palette(base); }"));
    auto *shadow = new QGraphicsDropShadowEffect(border);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 0);
    shadow->setColor(QColor(0, 0, 0, 26));
    border->setGraphicsEffect(shadow);
    rootLayout->addWidget(border);
    auto *inner = new QVBoxLayout(border);
    inner->setContentsMargins(0, 8, 0, 0);
    inner->setSpacing(4);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 0, 8, 0);
    m_headerLabel = new QLabel(border);
    m_headerLabel->setTextFormat(Qt::PlainText);
    QFont title = m_headerLabel->font();
    title.setPointSizeF(26 * 0.75);
    title.setBold(true);
    m_headerLabel->setFont(title);
    header->addWidget(m_headerLabel, 1);
    m_closeButton = new QToolButton(border);
    m_closeButton->setText(QStringLiteral("✕"));
    m_closeButton->setAutoRaise(true);
    m_closeButton->setFocusPolicy(Qt::StrongFocus);
    connect(m_closeButton, &QToolButton::clicked, this, [this] {
        if (m_panelCloseMethod)
            m_panelCloseMethod();
    });
    header->addWidget(m_closeButton);
    inner->addLayout(header);
    m_contentView = new QWidget(border);
    auto *content = new QVBoxLayout(m_contentView);
    content->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(m_contentView, 1);
    auto *progressRow = new QHBoxLayout;
    progressRow->setContentsMargins(0, 0, 0, 0);
    m_progressView = new QWidget(border);
    m_progressView->setObjectName(QStringLiteral("workbookProgressView"));
    progressRow->addWidget(m_progressView, 0, Qt::AlignHCenter);
    inner->insertLayout(1, progressRow);
    return root;
}

void WorkbookViewController::viewDidLoad()
{
    // The dots run from here until the coordinator has set the tabs up.
    progressIndicatorVC()->setup(m_progressView);
    progressIndicatorVC()->animate(true);
}

ProgressIndicatorViewController *WorkbookViewController::progressIndicatorVC()
{
    if (!m_progressIndicatorVC) {
        m_progressIndicatorVC = new ProgressIndicatorViewController(this);
        m_progressIndicatorVC->view();
    }
    return m_progressIndicatorVC;
}

QWidget *WorkbookViewController::contentView()
{
    view();
    return m_contentView;
}

QLabel *WorkbookViewController::headerLabel()
{
    view();
    return m_headerLabel;
}

QToolButton *WorkbookViewController::closeButton()
{
    view();
    return m_closeButton;
}

void WorkbookViewController::configure(const QString &title, std::function<void()> closeMethod)
{
    view();
    m_panelCloseMethod = std::move(closeMethod);
    m_headerLabel->setText(title);
    m_headerLabel->setAccessibleName(title);
    m_headerLabel->setAccessibleDescription(tr("heading level 1"));
    const QString close = tr("Close %1 Panel").arg(title);
    m_closeButton->setToolTip(close);
    m_closeButton->setAccessibleName(close);
}

void WorkbookViewController::focusCloseButton()
{
    QPointer<WorkbookViewController> self(this);
    QTimer::singleShot(1000, this, [self] {
        if (!self || !self->m_closeButton || !self->view()->isVisible())
            return;
        // Not away from a note or a row the person is in already, nor from
        // a menu or another window that has the keys (a row's menu whose
        // Add Note is about to open the note).
        QWidget *focus = QApplication::focusWidget();
        if (focus && (self->view()->isAncestorOf(focus) || focus->window() != self->view()->window()))
            return;
        if (QApplication::activePopupWidget())
            return;
        self->m_closeButton->setFocus(Qt::OtherFocusReason);
    });
}

} // namespace pagemoor
