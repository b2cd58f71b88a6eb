/*
 * Shows a scrolling list of menu commands and their keys in a sheet under a title bar. populate
 * turns the shortcuts into one text with bold ranges and passes it to a child
 * KeyboardHelpViewController, which draws it. showSheet then presents the sheet through the title
 * bar controller, whose callback leads back to dismissSheet. populate comes before showSheet,
 * which logs the counts it leaves.
 */
#include "app/help/KeyboardShortcutsViewController.h"

#include "app/config/logging/LogFunction.h"
#include "app/help/KeyboardHelpViewController.h"
#include "app/help/OnboardingSheetViewController.h"
#include "app/shell/sheets/SheetTitlebarViewController.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/views/basic/BasicView.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace pagemoor {

KeyboardShortcutsViewController::KeyboardShortcutsViewController(QObject *parent) : ViewController(parent) { }

KeyboardShortcutsViewController::~KeyboardShortcutsViewController()
{
    // The lambda calls applyColors, which needs this class's members, so it is cut before they are
    // destroyed.
    QObject::disconnect(m_appearanceConnection);
}

KeyboardHelpViewController *KeyboardShortcutsViewController::helpViewController() const
{
    // Null until the view is loaded, because loadView makes the controller; this getter does not
    // load the view itself.
    return m_help;
}

SheetTitlebarViewController *KeyboardShortcutsViewController::sheetTitlebarViewController()
{
    // Made on first use, so viewDidLoad and showSheet work with the same controller whichever asks
    // first.
    if (!m_sheetTitlebarViewController) {
        m_sheetTitlebarViewController = std::make_unique<SheetTitlebarViewController>();
        m_sheetTitlebarViewController->view();
    }
    return m_sheetTitlebarViewController.get();
}

QWidget *KeyboardShortcutsViewController::loadView()
{
    m_theView = new BasicView;
    m_theView->setObjectName(QStringLiteral("keyboardShortcutsSheet"));
    m_theView->setFixedSize(520, 560);
    auto *layout = new QVBoxLayout(m_theView);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(0);
    m_titlebarView = new BasicView(m_theView);
    layout->addWidget(m_titlebarView);
    m_scrollArea = new QScrollArea(m_theView);
    m_scrollArea->setObjectName(QStringLiteral("keyboardShortcutsScroll"));
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // The help view takes the viewport's width, so its text wraps and only its height needs
    // scrolling.
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_help = new KeyboardHelpViewController(this);
    m_scrollArea->setWidget(m_help->view());
    addChildViewController(m_help);
    layout->addWidget(m_scrollArea, 1);
    return m_theView;
}

void KeyboardShortcutsViewController::viewDidLoad()
{
    sheetTitlebarViewController()->embed(tr("Keyboard Shortcuts"), m_titlebarView);
    applyColors();
    m_appearanceConnection = connect(&AppearanceService::instance(), &AppearanceService::effectiveAppearanceChanged,
                                     this, [this](bool) { applyColors(); });
}

void KeyboardShortcutsViewController::applyColors()
{
    const QColor ground = PaletteColors::defaultBackground();
    m_theView->setBackgroundColor(ground);
    QPalette palette = m_scrollArea->palette();
    palette.setColor(QPalette::Window, ground);
    m_scrollArea->setPalette(palette);
    // The viewport and the help view lie over the scroll area and fill themselves, so each needs
    // the palette; otherwise the old ground would stay visible after a change of appearance.
    m_scrollArea->viewport()->setAutoFillBackground(true);
    m_scrollArea->viewport()->setPalette(palette);
    m_help->view()->setAutoFillBackground(true);
    m_help->view()->setPalette(palette);
}

void KeyboardShortcutsViewController::populate(const QList<KeyboardShortcut> &shortcuts)
{
    view();
    // A line for each menu, then one for each of its commands: "Command: keys".
    QString text;
    QList<KeyboardHelpViewController::Range> bold;
    QString menu;
    for (const KeyboardShortcut &shortcut : shortcuts) {
        // A heading is written when the menu differs from the one before, so the list has to
        // arrive grouped by menu. The blank line is left out before the first heading.
        if (shortcut.menu != menu) {
            if (!text.isEmpty())
                text += QStringLiteral("\n\n");
            menu = shortcut.menu;
            bold.append({ text.size(), menu.size() });
            text += menu;
        }
        text += QLatin1Char('\n') + shortcut.command + QStringLiteral(": ");
        const QString keys = keysText(shortcut.keys);
        // The start is the text's length before the keys are added. For File, Open and Ctrl+O the
        // text is "File", a line feed and "Open: Ctrl+O", with the ranges {0, 4} and {11, 6}.
        bold.append({ text.size(), keys.size() });
        text += keys;
    }
    m_help->setShortcuts(tr("The keys of the menus' commands"), text, bold);
    m_listed = shortcuts.size();
    m_menus.clear();
    for (const KeyboardShortcut &shortcut : shortcuts) {
        // Only the top menu is kept, once each: "View > Zoom" counts as "View".
        const QString top = shortcut.menu.section(QStringLiteral(" > "), 0, 0);
        if (!m_menus.contains(top))
            m_menus << top;
    }
}

void KeyboardShortcutsViewController::showSheet(QWidget *parentWindow)
{
    // The title bar's callback may be called after this controller is gone, so it holds a guarded
    // pointer.
    QPointer<KeyboardShortcutsViewController> self(this);
    sheetTitlebarViewController()->show(parentWindow, this, [self] {
        if (self)
            self->dismissSheet();
    });
    PM_LOG(QStringLiteral("keyboard shortcuts shown: %1 commands of %2").arg(m_listed).arg(m_menus.join(QStringLiteral(", "))));
}

void KeyboardShortcutsViewController::dismissSheet()
{
    endSheetOf(this);
}

} // namespace pagemoor
