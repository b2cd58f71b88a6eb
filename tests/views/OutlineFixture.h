/*
 * Builds an outline model and fills a view with cells for its two levels. The cell provider picks
 * the cell type by depth, then a second callback writes the row's text and, for chapters, the
 * state of the disclosure button. A click on that button goes back to the outline, which finds the
 * row the cell stands for at that moment.
 */
#pragma once

// A two-level outline built in code (chapters with entries) and the row
// views the tests and the benchmark show it with.
#include "app/style/PaletteColors.h"
#include "app/views/lists/BasicOutlineChapterProtocol.h"
#include "app/views/lists/BasicOutlineView.h"
#include "app/views/lists/BasicTableCellView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>

using namespace pagemoor;

class TestDisclosureButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(qreal angle READ angle WRITE setAngle)
public:
    using QPushButton::QPushButton;
    qreal angle() const { return m_angle; }
    // Stores the value without a repaint. Being a declared property, it can be read and written by
    // the name "angle".
    void setAngle(qreal a) { m_angle = a; }

private:
    qreal m_angle = 0;
};

class TestChapterCell : public BasicTableCellView, public BasicOutlineChapterProtocol
{
    Q_OBJECT
public:
    TestChapterCell()
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(6, 2, 6, 2);
        disclosure = new TestDisclosureButton(QStringLiteral("\u25B8"), this);
        disclosure->setCheckable(true);
        disclosure->setFixedWidth(28);
        title = new QLabel(this);
        title->setTextFormat(Qt::PlainText);
        layout->addWidget(disclosure);
        layout->addWidget(title, 1);
        setBackgroundColor(PaletteColors::tocBackground());
        setItemsResponders({ disclosure });
    }
    void setExpanded(bool expanded) override
    {
        // isHidden() reads the button's own hidden flag, so a cell in a window not shown yet still
        // takes the state, which a test of isVisible() would prevent.
        if (disclosure->isHidden())
            return;
        disclosure->setChecked(expanded);
        disclosure->setAngle(expanded ? 180 : 0);
        ++expandedCalls;
    }
    TestDisclosureButton *disclosure;
    QLabel *title;
    // Counts only the calls that got past the hidden check, so a chapter without entries adds
    // nothing.
    int expandedCalls = 0;
};

class TestEntryCell : public BasicTableCellView
{
    Q_OBJECT
public:
    TestEntryCell()
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(36, 2, 6, 2);
        title = new QLabel(this);
        title->setTextFormat(Qt::PlainText);
        open = new QPushButton(QStringLiteral("Open"), this);
        note = new QPushButton(QStringLiteral("Note"), this);
        layout->addWidget(title, 1);
        layout->addWidget(open);
        layout->addWidget(note);
        setBackgroundColor(PaletteColors::allOnes());
        setItemsResponders({ open, note });
    }
    QLabel *title;
    QPushButton *open;
    QPushButton *note;
};

// The model belongs to parent; with a null parent the caller must delete it. Zero chapters give an
// empty model, and zero entries give chapters without children.
inline QStandardItemModel *makeOutlineModel(int chapters, int entriesPerChapter, QObject *parent)
{
    auto *model = new QStandardItemModel(parent);
    for (int c = 0; c < chapters; ++c) {
        auto *chapter = new QStandardItem(QStringLiteral("Chapter %1").arg(c + 1));
        chapter->setData(QStringLiteral("c%1").arg(c), BasicOutlineView::IdentityRole);
        for (int e = 0; e < entriesPerChapter; ++e) {
            auto *entry = new QStandardItem(QStringLiteral("Entry %1.%2").arg(c + 1).arg(e + 1));
            // Identities count from 0 while the texts count from 1: the third entry of the second
            // chapter reads "Entry 2.3" and has the identity "c1e2".
            entry->setData(QStringLiteral("c%1e%2").arg(c).arg(e), BasicOutlineView::IdentityRole);
            chapter->appendRow(entry);
        }
        model->appendRow(chapter);
    }
    return model;
}

inline void installTestCells(BasicOutlineView *outline)
{
    outline->setCellProvider(
        [](const QModelIndex &index) -> BasicTableCellView * {
            // Only entries have a valid parent index; chapters sit at the top level.
            if (index.parent().isValid())
                return new TestEntryCell;
            return new TestChapterCell;
        },
        [outline](BasicTableCellView *cell, const QModelIndex &index) {
            const QString text = index.data().toString();
            if (auto *chapter = qobject_cast<TestChapterCell *>(cell)) {
                // The mark is kept on the cell, so configuring it again adds no second connection,
                // which would toggle the chapter twice for one click.
                if (!chapter->property("wired").toBool()) {
                    chapter->setProperty("wired", true);
                    QObject::connect(chapter->disclosure, &QPushButton::clicked, outline,
                                     [outline, chapter] {
                                         auto task = outline->toggleItem(
                                             outline->itemAtRow(outline->rowForView(chapter)),
                                             chapter->disclosure);
                                         Q_UNUSED(task);
                                     });
                }
                chapter->title->setText(text);
                // Visibility is set before the expanded state, because setExpanded() does nothing
                // while the button is hidden.
                chapter->disclosure->setVisible(index.model()->hasChildren(index));
                chapter->setExpanded(outline->isExpanded(index));
            } else if (auto *entry = qobject_cast<TestEntryCell *>(cell)) {
                entry->title->setText(text);
            }
        });
}
