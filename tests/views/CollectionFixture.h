/*
 * Feeds a grid with label items whose style sheet is rebuilt from two states, selection and
 * keyboard focus, each time either is set. The source makes blank items and writes the text in a
 * later configure step, so its count of made items shows creation apart from configuring.
 */
#pragma once

// A grid data source built in code: sections with given item counts, and an
// item that draws its keyboard-focus look as a coloured frame.
#include "app/style/PaletteColors.h"
#include "app/views/lists/QNCollectionViewDataSource.h"
#include "app/views/lists/QNCollectionViewItem.h"

#include <QLabel>
#include <QList>

using namespace pagemoor;

class TestGridItem : public QNCollectionViewItem
{
public:
    TestGridItem()
    {
        label = new QLabel;
        label->setAlignment(Qt::AlignCenter);
        label->setTextFormat(Qt::PlainText);
        label->setAutoFillBackground(true);
        setView(label);
        restyle();
    }
    void showKeyboardFocus(bool show) override
    {
        focused = show;
        restyle();
    }
    void setSelected(bool selected) override
    {
        // restyle() picks the background from isSelected(), so the base gets the new value first.
        QNCollectionViewItem::setSelected(selected);
        restyle();
    }
    bool focusInnerControl() override
    {
        ++innerFocusCalls;
        return true;
    }
    void restyle()
    {
        const QColor background
            = isSelected() ? PaletteColors::hoverBackground() : PaletteColors::allOnes();
        label->setStyleSheet(
            QStringLiteral("background:%1; border:%2;")
                .arg(background.name(),
                     focused ? "3px solid rgba(66,91,161,128)" : "1px solid #dadada"));
    }
    QLabel *label;
    bool focused = false;
    int innerFocusCalls = 0;
};

class TestGridSource : public QNCollectionViewDataSource
{
public:
    explicit TestGridSource(QList<int> counts) : sections(std::move(counts)) { }
    int numberOfSections() const override { return int(sections.size()); }
    // With counts {3, 5}, section 1 gives 5 and section 2 gives 0, since QList::value returns a
    // default for an index out of range.
    int numberOfItems(int section) const override { return sections.value(section); }
    QNCollectionViewItem *makeItem(const IndexPath &) override
    {
        ++made;
        return new TestGridItem;
    }
    void configure(QNCollectionViewItem *item, const IndexPath &path) override
    {
        // The cast is unchecked, so configure may only be given items that came from makeItem.
        static_cast<TestGridItem *>(item)->label->setText(
            QStringLiteral("%1 · %2").arg(path.section).arg(path.item));
    }
    QList<int> sections;
    int made = 0;
};
