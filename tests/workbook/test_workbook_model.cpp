// The Highlights & Notes list's models: grouping by chapter in reading
// order, the filters and their empty states, and a newer run winning over
// one that is still working.

#include "WorkbookTesting.h"

#include "app/workbook/AnnotationOutlineModel.h"
#include "app/workbook/AnnotationsFilterViewModel.h"
#include "app/workbook/HighlightListSection.h"
#include "support/Waits.h"

using namespace workbooktest;

namespace {

// Gives the row id the model uses for a highlight, so expected lists can be written from tokens: a
// token with id 345 gives "highlight_345", the form the RowIds test pins down.
QString hid(tessellor::QNHighlightToken token)
{
    return QStringLiteral("highlight_%1").arg(token.id);
}

} // namespace

TEST(WorkbookModel, GroupsHighlightsUnderTheirChaptersInReadingOrder)
{
    WorkbookWorld world;
    // Made out of reading order, in chapters 3 and 1; chapter 2 has none.
    const auto late = world.highlight(3, 2, "Yellow", "late");
    // "second" is made before "first" though it stands later in chapter 1, so rows listed in the
    // order of making would fail the test.
    const auto second = world.highlight(1, 4, "Green", "second");
    const auto first = world.highlight(1, 2, "Yellow", "first");
    auto model = world.model();
    // The model starts no grouping run until isActive is true, so without this line the wait below
    // would run out.
    model->isActive.send(true);
    ASSERT_TRUE(waitForPublished(*model, 1));
    EXPECT_EQ(rowIds(model->sortedAndFilteredItemsForDisplay2.value()),
              (QStringList { "toc_1", hid(first), hid(second), "toc_3", hid(late) }));
    const auto sections = sectionsFromRows(model->sortedAndFilteredItemsForDisplay2.value());
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[0].header, "Chapter 1");
    EXPECT_EQ(sections[1].header, "Chapter 3");
    // Two of the three highlights are Yellow. The model keeps a set, so that GUID counts once and
    // two remain.
    EXPECT_EQ(model->highlighterGUIDsInBook.value(),
              (QSet<QString> { world.byLabel("Yellow")->getGUID(), world.byLabel("Green")->getGUID() }));
}

TEST(WorkbookModel, FiltersAndTheirEmptyStates)
{
    struct Case
    {
        const char *name;
        bool withHighlights;
        // Runs after the first rows are published. It gets the case's own world, because the
        // highlighters it looks up belong to that world.
        std::function<void(AnnotationsFilterViewModel &, WorkbookWorld &)> filter;
        QStringList expected; // "A", "B", "C" stand for the highlights below
    };
    const QList<Case> cases {
        { "no filter", true, [](auto &, auto &) {}, { "toc_1", "A", "B", "toc_2", "C" } },
        { "one highlighter", true, [](auto &f, auto &w) { f.selectHighlighter(w.byLabel("Green")); },
          { "toc_1", "B" } },
        { "the same highlighter again clears", true,
          [](auto &f, auto &w) {
              // Selecting a highlighter works as a toggle: the first call sets the filter, the
              // second with the same highlighter takes it away, and all five rows return.
              f.selectHighlighter(w.byLabel("Green"));
              f.selectHighlighter(w.byLabel("Green"));
          },
          { "toc_1", "A", "B", "toc_2", "C" } },
        // A note of spaces and tabs is none; a line break counts.
        { "with notes", true, [](auto &f, auto &) { f.showHighlightsWithNotes(); }, { "toc_2", "C" } },
        { "a highlighter with no highlight", true, [](auto &f, auto &w) { f.selectHighlighter(w.byLabel("Blue")); },
          { "emptyFilteredHighlights" } },
        { "no highlight at all", false, [](auto &, auto &) {}, { "empty" } },
        { "notes and no note", false, [](auto &f, auto &) { f.showHighlightsWithNotes(); },
          { "emptyFilteredHighlightsWithNotes" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case keeps one case's filter and highlights out of the next.
        WorkbookWorld world;
        // Maps the real row ids, known only once the highlights are made, to the letters used in
        // the cases.
        QHash<QString, QString> names;
        if (c.withHighlights) {
            names.insert(hid(world.highlight(1, 2, "Yellow", "a", " \t ")), "A");
            names.insert(hid(world.highlight(1, 3, "Green", "b")), "B");
            names.insert(hid(world.highlight(2, 2, "Yellow", "c", "\n")), "C");
        }
        auto model = world.model();
        model->isActive.send(true);
        ASSERT_TRUE(waitForPublished(*model, 1));
        // Taken before the filter is applied, so the wait below can tell a new result from the
        // rows already there.
        const int before = model->runsPublished();
        c.filter(model->filterViewModel, world);
        // Ids without a letter, such as "toc_1" or "empty", pass through unchanged, because
        // value(id, id) falls back to the id itself.
        const auto shown = [&] {
            QStringList rows;
            for (const QString &id : rowIds(model->sortedAndFilteredItemsForDisplay2.value()))
                rows.append(names.value(id, id));
            return rows;
        };
        // A filter changed twice may publish the first change's rows before
        // the second's: wait for the rows of the last one.
        if (model->filterViewModel.filter.value() || model->runsStarted() > 1) {
            // A case that ends with no filter but started another run, like the toggled one, must
            // wait here too. Cases that change nothing skip the wait, since no further publish is
            // due.
            EXPECT_TRUE(testsupport::waitFor([&] { return model->runsPublished() > before && shown() == c.expected; }, 20000));
        }
        EXPECT_EQ(shown(), c.expected);
    }
}

TEST(WorkbookModel, WaitsUntilShownAndFollowsEveryChange)
{
    WorkbookWorld world;
    world.highlight(1, 2, "Yellow", "a");
    auto model = world.model();
    // Not shown yet: no grouping (a fixed wait, to show nothing happens).
    testsupport::wait(200);
    // Checks the count of runs as well as the rows: an empty list alone could also mean a run that
    // has not finished.
    EXPECT_EQ(model->runsStarted(), 0);
    EXPECT_TRUE(model->sortedAndFilteredItemsForDisplay2.value().isEmpty());
    model->isActive.send(true);
    ASSERT_TRUE(waitForPublished(*model, 1));
    // A highlight in a chapter that had none shows under it; a note edit and
    // a deletion come through too.
    const auto added = world.highlight(3, 1, "Green", "added");
    ASSERT_TRUE(waitForPublished(*model, 2));
    // mid(2) skips "toc_1" and its one highlight, leaving what the new highlight brought.
    EXPECT_EQ(rowIds(model->sortedAndFilteredItemsForDisplay2.value()).mid(2), (QStringList { "toc_3", hid(added) }));
    world.book->highlights()->setNoteText(added, QStringLiteral("line one\n\tعربى 🙂"));
    ASSERT_TRUE(waitForPublished(*model, 3));
    EXPECT_EQ(model->sortedAndFilteredItemsForDisplay2.value().last().item->note(), QStringLiteral("line one\n\tعربى 🙂"));
    world.book->highlights()->deleteHighlight(added);
    ASSERT_TRUE(waitForPublished(*model, 4));
    // Chapter 3 loses its header together with its last highlight, so "toc_1" and its highlight
    // are left.
    EXPECT_EQ(rowIds(model->sortedAndFilteredItemsForDisplay2.value()).size(), 2);
    EXPECT_EQ(model->highlightItem(added.id), nullptr);
}

TEST(WorkbookModel, TheNewestRequestWinsAndAStaleOneNeverPublishes)
{
    WorkbookWorld world;
    const auto yellow = world.highlight(1, 2, "Yellow", "y");
    world.highlight(1, 3, "Green", "g");
    auto model = world.model();
    model->isActive.send(true);
    ASSERT_TRUE(waitForPublished(*model, 1));
    QList<QStringList> published;
    // dropFirst leaves out the rows already there on subscribing, so the list collects just what
    // the filter changes publish.
    auto subscription = model->sortedAndFilteredItemsForDisplay2.publisher().dropFirst().sink(
        [&](const QList<AnnotationRowType> &rows) { published.append(rowIds(rows)); });
    // Three changes at once: once the last is made, only its rows come,
    // once; what the earlier ones would give never follows it.
    model->filterViewModel.selectHighlighter(world.byLabel("Green"));
    model->filterViewModel.showHighlightsWithNotes();
    // Read after the first two changes and before the third, so anything those two had published
    // by then is not counted against the last one.
    const qsizetype before = published.size();
    model->filterViewModel.selectHighlighter(world.byLabel("Yellow"));
    const QStringList yellowRows { "toc_1", hid(yellow) };
    ASSERT_TRUE(testsupport::waitFor([&] { return published.size() > before; }, 20000));
    testsupport::wait(300); // nothing stale follows
    // Compares the whole tail, so a second copy of the right rows fails as surely as stale ones
    // do.
    EXPECT_EQ(published.mid(before), QList<QStringList> { yellowRows });
    // One run for the first showing and one for each of the three changes. A run that is overtaken
    // still counts as started.
    EXPECT_EQ(model->runsStarted(), 4);
}

TEST(WorkbookModel, HighlightItemsAreMadeOnceAndKnowTheirHighlight)
{
    WorkbookWorld world;
    const auto token = world.highlight(2, 2, "Yellow", "x");
    auto model = world.model();
    model->isActive.send(true);
    ASSERT_TRUE(waitForPublished(*model, 1));
    const auto item = model->highlightItem(token.id);
    ASSERT_NE(item, nullptr);
    // Asking twice must give the same object, not an equal copy.
    EXPECT_EQ(item, model->highlightItem(token.id));
    EXPECT_EQ(item->collection->getSelectionText(item->token), "x");
    // An id that no highlight has gives null and makes no item.
    EXPECT_EQ(model->highlightItem(token.id + 100), nullptr);
}

TEST(WorkbookModel, RowIds)
{
    EXPECT_EQ(AnnotationRowType::makeSection({ 12, "t" }).id(), "toc_12");
    // A negative section id keeps its sign in the row id.
    EXPECT_EQ(AnnotationRowType::makeSection({ -3, "t" }).id(), "toc_-3");
    EXPECT_EQ(AnnotationRowType::makeItem(entry(345)).id(), "highlight_345");
}

TEST(WorkbookModel, RowsToSections)
{
    const auto item = [](qint32 id) { return AnnotationRowType::makeItem(entry(id)); };
    const auto a = AnnotationRowType::makeSection({ 1, "A" });
    const auto b = AnnotationRowType::makeSection({ 2, "B" });
    // An item before any section is dropped; a last section without items too.
    const auto sections = sectionsFromRows(
        QList<AnnotationRowType> { item(9), a, b, item(5), AnnotationRowType::makeSection({ 3, "C" }) });
    ASSERT_EQ(sections.size(), 2);
    // A has no items but another section follows it, so it stays, empty. C has none and ends the
    // list, so it goes: five rows in, two sections out.
    EXPECT_TRUE(sections[0].items.isEmpty());
    EXPECT_EQ(sections[1].items.size(), 1);
    EXPECT_EQ(sections[1].id, 2);
}

TEST(WorkbookModel, AHighlightIsDatedByItsLastChangeInTheMediumStyle)
{
    // A default-made QLocale holds the current default, which the last line of the test puts back
    // for the tests that follow.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Noon UTC falls on the same day in zones less than twelve hours away, so the expected date
    // does not hang on the machine's time zone.
    const QDateTime created(QDate(2020, 3, 1), QTime(12, 0), Qt::UTC);
    const QDateTime changed(QDate(2024, 7, 15), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(AnnotationOutlineModel::dateText(changed), "Jul 15, 2024");
    // A highlight made in 2020 whose note changed in 2024 reads as of 2024.
    tessellor::BookAnnotations::Highlight stored {
        *tessellor::QNBookTextRange::between(at(cfi(1, 1, 0)), at(cfi(1, 1, 4)), QStringLiteral("text")),
        QStringLiteral("a note"), {}, {}, created, changed
    };
    const AnnotationEntry dated = std::make_shared<tessellor::QNHighlightRecord>(tessellor::QNHighlightRecord {
        tessellor::QNHighlightToken { 7 }, std::make_shared<const tessellor::BookAnnotations::Highlight>(stored), {},
        QStringLiteral("Yellow"), {}, {}, false, {} });
    AnnotationOutlineModel model;
    // The empty page label leaves the "page" part out of the sentence. The words "created on" are
    // followed by the date of the last change, not of the making.
    EXPECT_EQ(model.spokenText(dated, QString()),
              "Yellow Highlight, created on: Jul 15, 2024, highlighted text: text, note text: a note");
    QLocale::setDefault(before);
}
