#include "app/workbook/WorkbookEmptyStates.h"

#include "app/style/PaletteColors.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

QLabel *textLabel(const QString &text, int points, QFont::Weight weight, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont f = label->font();
    f.setPointSizeF(points * 0.75);
    f.setWeight(weight);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, PaletteColors::assetColor(QStringLiteral("PaletteBrightText")));
    label->setPalette(pal);
    return label;
}

} // namespace

WorkbookEmptyState::WorkbookEmptyState(const Content &content, QWidget *parent) : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("emptyStateColumn"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(28, 24, 28, 24);
    layout->setSpacing(12);
    scroll->setWidget(column);

    if (!content.heading.isEmpty()) {
        m_heading = textLabel(content.heading, 22, QFont::DemiBold, column);
        m_heading->setAccessibleName(content.heading);
        m_heading->setAccessibleDescription(tr("heading level 1"));
        layout->addWidget(m_heading);
    }
    if (!content.instructions.isEmpty()) {
        auto *instructions = textLabel(content.instructions, content.centredInstructions ? 13 : 15,
                                       content.centredInstructions ? QFont::Medium : QFont::DemiBold, column);
        instructions->setObjectName(QStringLiteral("instructionsTextField"));
        if (content.centredInstructions)
            instructions->setAlignment(Qt::AlignHCenter);
        layout->addWidget(instructions);
    }
    if (content.clearFilter) {
        m_clear = new QPushButton(tr("Clear filter"), column);
        m_clear->setAccessibleName(tr("Clear filter"));
        connect(m_clear, &QPushButton::clicked, this, [this] {
            if (clearFiltersMethod)
                clearFiltersMethod();
        });
        layout->addWidget(m_clear, 0, Qt::AlignHCenter);
    }
    for (const QString &step : content.steps)
        layout->addWidget(textLabel(step, 13, QFont::Normal, column));
    if (!content.studyTip.isEmpty()) {
        layout->addWidget(textLabel(tr("Study Tip"), 13, QFont::Bold, column));
        m_tip = new QPushButton(column);
        m_tip->setFlat(true);
        m_tip->setToolTip(content.studyTip);
        m_tip->setAccessibleName(content.studyTip);
        auto *tipText = textLabel(content.studyTip, 13, QFont::Light, m_tip);
        tipText->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *tipLayout = new QVBoxLayout(m_tip);
        tipLayout->setContentsMargins(4, 4, 4, 4);
        tipLayout->addWidget(tipText);
        m_tip->setMinimumHeight(tipText->heightForWidth(280) + 8);
        connect(m_tip, &QPushButton::clicked, this, [this] {
            if (showDisplayPreferencesMethod)
                showDisplayPreferencesMethod();
        });
        layout->addWidget(m_tip);
    }
    layout->addStretch(1);
}

AnnotationsNullViewController::AnnotationsNullViewController(QWidget *parent)
    : WorkbookEmptyState({ tr("Save important concepts, keywords or quotes all in one place."),
                           tr("Create your first highlight"),
                           false,
                           { tr("Click and drag to select text"), tr("Select a color from the context menu") },
                           false,
                           tr("Add new colors, name, and customize your highlighters to stay organized and improve "
                              "retention. Go to Reader Preferences (Aa) to add/edit highlighters.") },
                         parent)
{
}

AnnotationsHighlightFilterNullViewController::AnnotationsHighlightFilterNullViewController(QWidget *parent)
    : WorkbookEmptyState({ QString(),
                           tr("No highlights or notes with this color have been created"),
                           true,
                           {},
                           true,
                           tr("Give your highlighters new purpose! Label them to fit your study needs, or add up to "
                              "10 different colors. Manage highlighters from Reader Preferences (Aa) or select the + "
                              "above.") },
                         parent)
{
}

AnnotationsNoteFilterNullViewController::AnnotationsNoteFilterNullViewController(QWidget *parent)
    : WorkbookEmptyState({ tr("Attach notes to your highlights for added context and reminders."),
                           tr("No highlights with notes have been created"),
                           true,
                           { tr("Click and drag to select text"), tr("Enter your comment into the text box in the margin"),
                             tr("View and edit your note by tapping on the icon in the margin of your book or in the "
                                "Workbook") },
                           true,
                           QString() },
                         parent)
{
}

BookmarksNullViewController::BookmarksNullViewController(QWidget *parent)
    : WorkbookEmptyState({ tr("Quickly jump back to your most important pages!"),
                           tr("We will always save where you last left off! But you can use bookmarks to save:"),
                           false,
                           { tr("Your most visited pages"), tr("Glossary terms"), tr("Questions at the end of a section"),
                             tr("Whatever you want!") },
                           false,
                           QString() },
                         parent)
{
}

} // namespace pagemoor
