#include "app/settings/developer/TestPanelViewController.h"

#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/basic/BasicView.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace pagemoor {

TestPanelViewController::TestPanelViewController(QObject *parent) : ViewController(parent) { }

TestPanelViewController::~TestPanelViewController() = default;

#define PAGEMOOR_OUTLET(type, name)                                                                                    \
    type *TestPanelViewController::name()                                                                              \
    {                                                                                                                  \
        view();                                                                                                        \
        return m_##name;                                                                                               \
    }
PAGEMOOR_OUTLET(BasicView, theView)
PAGEMOOR_OUTLET(QLabel, widthLabel)
PAGEMOOR_OUTLET(QLabel, minLabel)
PAGEMOOR_OUTLET(QLabel, maxLabel)
#undef PAGEMOOR_OUTLET

QWidget *TestPanelViewController::loadView()
{
    m_theView = new BasicView;
    m_theView->setObjectName(QStringLiteral("testPanel"));
    auto *layout = new QVBoxLayout(m_theView);
    m_minLabel = new QLabel(m_theView);
    m_widthLabel = new QLabel(m_theView);
    m_maxLabel = new QLabel(m_theView);
    layout->addWidget(m_minLabel);
    layout->addStretch(1);
    layout->addWidget(m_widthLabel);
    layout->addStretch(1);
    layout->addWidget(m_maxLabel);
    m_theView->installEventFilter(this);
    return m_theView;
}

void TestPanelViewController::viewDidLoad()
{
    m_widthLabel->setAlignment(Qt::AlignCenter);
    m_widthLabel->setFont(SystemFonts::systemFont(18));
    QPalette palette = m_widthLabel->palette();
    palette.setColor(QPalette::WindowText, PaletteColors::assetColor(QStringLiteral("PaletteBrighterText")));
    m_widthLabel->setPalette(palette);
    m_theView->setBackgroundColor(Qt::red);
}

bool TestPanelViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_theView && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        viewDidLayout();
    return ViewController::eventFilter(watched, event);
}

void TestPanelViewController::viewDidLayout()
{
    // A width of 300 reads "300.0".
    m_widthLabel->setText(QString::number(double(m_theView->width()), 'f', 1));
}

void TestPanelViewController::setPanelShown(bool shown)
{
    view();
    m_theView->setBackgroundColor(shown ? Qt::green : Qt::red);
}

} // namespace pagemoor
