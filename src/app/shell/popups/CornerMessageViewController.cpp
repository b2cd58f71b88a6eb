/*
 * Shows a short message on a card in the corner of the application's first window. loadView()
 * builds the widgets and stores pointers to them, viewDidLoad() styles them and connects the close
 * button, and show() fills in the texts and positions the card. The view is reused from one
 * message to the next, while each show() wraps it in a new PopupWindows.
 */
#include "app/shell/popups/CornerMessageViewController.h"

#include "app/controls/buttons/CloseButton.h"
#include "app/shell/popups/PopupWindows.h"
#include "app/style/PaletteColors.h"
#include "app/views/basic/BasicView.h"
#include "app/views/windows/ScreenPlacement.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace pagemoor {

CornerMessageViewController::CornerMessageViewController(QObject *parent)
    : ViewController(parent)
{
}

// Resetting in the body ends the popup before any member is destroyed, so the controller it was
// given is still whole.
CornerMessageViewController::~CornerMessageViewController()
{
    // The popup hands the view back before its window goes.
    m_currentPopup.reset();
}

QWidget *CornerMessageViewController::loadView()
{
    auto *outer = new BasicView;
    outer->setObjectName(QStringLiteral("cornerMessage"));
    auto *outerLayout = new QVBoxLayout(outer);
    // Room for the shadow around the card.
    outerLayout->setContentsMargins(4, 2, 4, 6);

    auto *inner = new BasicView(outer);
    inner->setObjectName(QStringLiteral("cornerMessageCard"));
    outerLayout->addWidget(inner);

    auto *innerLayout = new QHBoxLayout(inner);
    innerLayout->setContentsMargins(16, 12, 8, 12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *title = new QLabel(inner);
    title->setObjectName(QStringLiteral("title"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setWordWrap(true);
    auto *description = new QLabel(inner);
    description->setObjectName(QStringLiteral("description"));
    description->setWordWrap(true);
    texts->addWidget(title);
    texts->addWidget(description);
    texts->addStretch();
    // The stretch of 1 gives the texts all the width the button does not need. The button stays at
    // the top of the card whatever the height of the texts.
    innerLayout->addLayout(texts, 1);

    auto *close = new CloseButton(inner);
    close->setObjectName(QStringLiteral("close"));
    close->setFixedSize(20, 20);
    innerLayout->addWidget(close, 0, Qt::AlignTop);

    // show() computes the position from this size, so it has to be set before the card is placed.
    // Long texts wrap within the fixed size and do not enlarge the card.
    outer->setFixedSize(300, 90);

    // The outlets are guarded pointers that do not own the widgets; they turn null when the
    // widgets are deleted.
    m_theView = outer;
    m_innerView = inner;
    m_titleTextField = title;
    m_descriptionTextField = description;
    m_closeButton = close;
    return outer;
}

// Relies on the outlets that loadView() has stored, and uses them without null checks.
void CornerMessageViewController::viewDidLoad()
{
    m_theView->removeTrackingAreas();
    m_theView->setupTrackingArea();

    m_innerView->setCornerRadius(10);
    m_innerView->setWantsLayer(true);

    m_closeButton->setup(QCoreApplication::translate("CornerMessageViewController", "Close"));

    m_theView->setBackgroundColor(Qt::transparent);
    m_innerView->setBackgroundColor(PaletteColors::assetColor(QStringLiteral("PaletteDefaultBackground")));

    m_theView->setShadowColor(PaletteColors::assetColor(QStringLiteral("PaletteDropShadow")));
    m_theView->setShadowOffset(QSizeF(0, -2));
    m_theView->setShadowRadius(2);
    m_theView->setShadowOpacity(1.0f);

    const QColor text = PaletteColors::assetColor(QStringLiteral("PaletteBrightText"));
    for (QLabel *label : {m_titleTextField.data(), m_descriptionTextField.data()}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, text);
        label->setPalette(palette);
    }

    setupSubscriptions();
}

// Dropping the earlier subscriptions and connections first means a repeated call does not make one
// press or pointer movement run its handler twice.
void CornerMessageViewController::setupSubscriptions()
{
    m_subscriptions.clear();
    // The sink is not tied to the lifetime of a QObject, so the guarded pointer tells whether the
    // controller still exists when the button is pressed.
    QPointer<CornerMessageViewController> self(this);
    m_subscriptions.store(m_closeButton->pressed.sink([self](const base::Unit &) {
        if (self)
            self->closeCurrentPopup();
    }));
    disconnect(m_theView, &BasicView::enteredTrackingArea, this, nullptr);
    disconnect(m_theView, &BasicView::leftTrackingArea, this, nullptr);
    // With `this` as context, Qt removes these connections when the controller is destroyed.
    connect(m_theView, &BasicView::enteredTrackingArea, this, [this] { m_closeButton->setVisible(true); });
    connect(m_theView, &BasicView::leftTrackingArea, this, [this] { m_closeButton->setVisible(false); });
}

// Closes the popup but keeps the object, so currentPopup() can still return one that is closed.
void CornerMessageViewController::closeCurrentPopup()
{
    if (m_currentPopup)
        m_currentPopup->closePopup();
}

// The view must be loaded first, since the outlets are null until then. The previous popup is
// closed before the labels change, because both messages use the same widgets.
void CornerMessageViewController::show(const QString &title, const QString &description)
{
    view(); // loads the outlets
    // A new card starts without its button, which appears when the pointer enters.
    m_closeButton->setVisible(false);
    closeCurrentPopup();

    m_titleTextField->setText(title);
    m_descriptionTextField->setText(description);

    PopupWindows::Options options;
    options.title = title;
    m_currentPopup = std::make_unique<PopupWindows>(this, PopupWindowStyle::noTitleBar, options);

    QWidget *anchor = firstApplicationWindow();
    // Without an application window the popup has been created but is not shown.
    if (!anchor)
        return;
    const QRect f = anchor->frameGeometry();
    const QSize v = m_theView->size();
    // The card keeps 20 from the side of the frame. With a frame at left 100 and 1200 wide and a
    // card of 300, x is 100 + 900 - 20 = 980, so the card ends at 1280 of 1300; right to left, x
    // is 120.
    const qreal x = m_theView->layoutDirection() == Qt::RightToLeft ? f.left() + 20
                                                                     : f.left() + (f.width() - v.width()) - 20;
    // The card's top lies 16 below the top of the window's frame.
    m_currentPopup->showPopup(QPointF(x, f.top() + 16));
}

} // namespace pagemoor
