// The rows of the figure and workbook result tabs with real widgets and real
// input: a hit's text cut around the words found and the words marked; a
// figure's row with its thumbnail, title and caption (or its alternative
// text), chosen by a click; a highlight's row with its colour line, the
// initials of the person a followed highlighter comes from, its date and
// note, and what a screen reader says of it; each kind of row of one height.
#include "../workbook/WorkbookTesting.h"
#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include "app/search/HitTextFitting.h"
#include "app/search/SearchColors.h"
#include "app/search/SearchCoordinator.h"
#include "app/search/SearchResultRows.h"
#include "app/search/SearchResultsOutline.h"
#include "app/style/ColorHex.h"
#include "app/style/SystemFonts.h"
#include "app/workbook/AnnotationOutlineModel.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QSignalSpy>
#include <QTextLayout>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

using namespace pagemoor;

namespace {

// The two colours must differ, since marked() tells a marked stretch from plain text by its colour
// alone.
const QColor kText("#101010");
const QColor kTerm("#0000ff");

// Fonts and colours are fixed here, so the cases vary only in term, text, line limit and width.
// Where a cut falls still depends on the metrics of the system font.
AttributedString fitted(const QString &term, const QString &text, int maxLines, qreal width)
{
    return fitHitText(term, text, maxLines, SystemFonts::system13(), width, kText,
                      SystemFonts::systemFont(13, QFont::Bold), kTerm);
}

// The stretches of `shown` in the term's colour.
QStringList marked(const AttributedString &shown)
{
    // Each run gives one entry, in text order. A phrase marked word by word would therefore come
    // back as several entries and fail a case that expects "cell wall" as one.
    QStringList out;
    for (const auto &run : shown.runs())
        if (run.attributes.color == kTerm)
            out.append(run.text);
    return out;
}

// Numbers the words so that a check can tell which ones survived a cut: words("before", 3) gives
// "before0 before1 before2". A count of zero gives an empty string.
QString words(const QString &stem, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append(stem + QString::number(i));
    return out.join(QLatin1Char(' '));
}

TEST(HitTextFitting, TheTextIsCutBeforeItsFirstMatchOnlyWhenItWouldNotFit)
{
    const QString longStart = words(QStringLiteral("before"), 60);
    // One call of fitted() and what must come of it. `expected` is compared exactly when it is not
    // empty; otherwise only `startsCut` and `marks` say what to check.
    struct Case
    {
        const char *what;
        QString term;
        QString text;
        int maxLines;
        qreal width;
        QString expected;   // empty: see `startsCut`
        // True where the exact cut depends on the font, so the test checks the leading dots and
        // which words remain instead of the whole string.
        bool startsCut;
        QStringList marks;
    };
    // Only what stands before the match decides whether the start is cut. Eighty words after
    // "whale" overflow two lines of 200 pixels and still stay whole, while sixty words before it
    // force a cut. When the text before the match is a single long word, it is dropped and the
    // result starts at "whale" with no dots.
    const QList<Case> cases {
        { "no width: unchanged, unmarked", QStringLiteral("cell"), QStringLiteral("a cell"), 5, 0,
          QStringLiteral("a cell"), false, {} },
        { "fits: whole, every match marked", QStringLiteral("cell"), QStringLiteral("Cellular cells divide."), 5, 300,
          QStringLiteral("Cellular cells divide."), false, { QStringLiteral("Cell"), QStringLiteral("cell") } },
        { "a phrase is marked whole only", QStringLiteral("cell wall"),
          QStringLiteral("The cell wall, a wall of the cell."), 5, 300, QStringLiteral("The cell wall, a wall of the cell."),
          false, { QStringLiteral("cell wall") } },
        { "accents and case do not matter", QStringLiteral("cafe"), QStringLiteral("Un CAFÉ noir."), 5, 300,
          QStringLiteral("Un CAFÉ noir."), false, { QStringLiteral("CAFÉ") } },
        { "the match early on: whole", QStringLiteral("whale"),
          QStringLiteral("A whale ") + words(QStringLiteral("after"), 80), 2, 200,
          QStringLiteral("A whale ") + words(QStringLiteral("after"), 80), false, { QStringLiteral("whale") } },
        { "one long word before: the match and the rest", QStringLiteral("whale"),
          QStringLiteral("Supercalifragilisticexpialidociousandmore whale ") + words(QStringLiteral("after"), 80), 2, 200,
          QStringLiteral("whale ") + words(QStringLiteral("after"), 80), false, { QStringLiteral("whale") } },
        { "far in: cut with a few words before it", QStringLiteral("whale"),
          longStart + QStringLiteral(" whale ") + words(QStringLiteral("after"), 30), 2, 200, QString(), true,
          { QStringLiteral("whale") } },
    };
    for (const Case &c : cases) {
        // Names the case in a failure message, since all the cases share the same expectations
        // below.
        SCOPED_TRACE(c.what);
        const AttributedString shown = fitted(c.term, c.text, c.maxLines, c.width);
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(shown.string(), c.expected);
        }
        if (c.startsCut) {
            EXPECT_TRUE(shown.string().startsWith(QStringLiteral("..."))) << shown.string().toStdString();
            // The words after the match are never cut; a few before it are kept.
            EXPECT_TRUE(shown.string().endsWith(words(QStringLiteral("after"), 30))) << shown.string().toStdString();
            // The sixty words run from before0 to before59, so before59 is the one next to the
            // match and must remain.
            EXPECT_TRUE(shown.string().contains(QStringLiteral("before59 whale"))) << shown.string().toStdString();
            // The space after "before1" matters: without it, the check would also hit before10 to
            // before19, some of which a wider cut could rightly keep.
            EXPECT_FALSE(shown.string().contains(QStringLiteral("before1 "))) << shown.string().toStdString();
        }
        // Marks are compared in the text's own spelling and order, so the term "cell" must give
        // "Cell" and then "cell" for "Cellular cells divide."
        EXPECT_EQ(marked(shown), c.marks);
    }
    // With no width the text keeps the plain text colour of the rows.
    const AttributedString plain = fitted(QStringLiteral("cell"), QStringLiteral("a cell"), 5, 0);
    // Stops the test here if there is no run, because first() below needs a list that is not
    // empty.
    ASSERT_EQ(plain.runs().size(), 1);
    // fitted() passes kText, yet the run must carry the palette's colour: with no width the
    // caller's text colour is not applied.
    EXPECT_EQ(plain.runs().first().attributes.color, paletteColor("PaletteBrightText", "#1C1C1C"));
}

// The term "bin" sits in the middle of "recombination", after forty words that force a cut. The
// cut must fall between words, so a result such as "...combination" fails, while the mark covers
// just the three letters found.
TEST(HitTextFitting, AMatchInsideAWordKeepsTheWordWhole)
{
    const QString text = words(QStringLiteral("lead"), 40) + QStringLiteral(" genetic recombination ")
        + words(QStringLiteral("tail"), 20);
    const AttributedString shown = fitted(QStringLiteral("bin"), text, 2, 200);
    EXPECT_TRUE(shown.string().startsWith(QStringLiteral("..."))) << shown.string().toStdString();
    EXPECT_TRUE(shown.string().contains(QStringLiteral(" recombination "))) << shown.string().toStdString();
    EXPECT_EQ(marked(shown), QStringList { QStringLiteral("bin") });
}

// Text that does not parse gives the location of a default Cfi instead of an error, so two
// malformed strings would compare as equal. Pass well-formed CFIs here.
tessellor::QNBookLocation at(const QString &cfi)
{
    return tessellor::QNBookLocation::fromText(cfi).value_or(tessellor::QNBookLocation(tessellor::Cfi()));
}

// An outline of one kind of row in a window of its own.
class RowsWindow
{
public:
    // With no margins the outline fills the window, so the fixed size also fixes the width the
    // rows are laid out in.
    RowsWindow()
    {
        window.resize(380, 560);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(&outline);
    }
    // Row rectangles and grabs mean something only once the window is up, so callers assert on the
    // result before they measure. False means the window was not exposed within Qt's default wait.
    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    // Grabbing the viewport and not the window puts the image in the same coordinates as rectOf()
    // and the mouse clicks. Image pixels and widget pixels coincide at a device pixel ratio of 1,
    // which the pixel counts build on.
    QImage grab() { return outline.viewport()->grab().toImage(); }
    // The pixels of `image` inside `box` whose colour `wanted` accepts.
    static int count(const QImage &image, const QRect &box, const std::function<bool(QColor)> &wanted)
    {
        int n = 0;
        // The box is clipped to the image, so parts outside it count as nothing. QRect's bottom()
        // and right() lie inside the rectangle, hence the <=; an empty box has bottom() above
        // top() and counts 0.
        for (int y = std::max(0, box.top()); y <= std::min(image.height() - 1, box.bottom()); ++y)
            for (int x = std::max(0, box.left()); x <= std::min(image.width() - 1, box.right()); ++x)
                n += wanted(image.pixelColor(x, y)) ? 1 : 0;
        return n;
    }
    QRect rectOf(const QModelIndex &index) { return outline.visualRect(index); }

    // Declared before the outline on purpose. The layout makes the window the outline's parent,
    // and members are destroyed in reverse order, so the outline goes first and detaches itself.
    // In the other order the window would try to delete a member.
    QWidget window;
    SearchResultsOutline outline;
};

// Compares channel by channel, not by overall distance. With a tolerance of 40, (40, 160, 200)
// still passes for (0, 127, 173). Flat fills are checked with 6, text with 40, because smoothed
// glyph edges blend into the background.
bool near(const QColor &a, const QColor &b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

std::shared_ptr<SearchResultDetails> figure(const QString &title, const QString &body, const QString &alt,
                                            const QString &image)
{
    auto details = std::make_shared<SearchResultDetails>();
    details->kind = SearchResultDetails::Kind::figure;
    details->captionTitle = title;
    details->captionBody = body;
    details->altText = alt;
    details->imagePath = image;
    return details;
}

TEST(FigureResultRows, ARowShowsItsThumbnailAndCaptionAndAClickChoosesIt)
{
    RowsWindow rows;
    rows.outline.setRowDelegate(new FigureResultDelegate, false);
    // The model's hooks and search term are set before setGroups() and show(), so they are in
    // place when the rows are first laid out and painted.
    SearchResultsModel *model = rows.outline.resultsModel();
    QStringList asked;
    // Answers at once, inside the call, and hands over a null image for any path but the heron's.
    // Each request is noted, so the test can later tell whether painting a row again asks again.
    model->thumbnailOf = [&](const QString &path, std::function<void(QImage)> done) {
        asked.append(path);
        QImage image;
        if (path == QStringLiteral("images/heron.png")) {
            // A plain red image twice as wide as it is high: its scaled size can then be read off
            // by counting red pixels.
            image = QImage(300, 150, QImage::Format_RGB32);
            image.fill(QColor(200, 30, 30));
        }
        done(image);
    };
    model->pageLabelOf = [](const tessellor::QNBookLocation &) { return QStringLiteral("12"); };
    model->searchTerm = QStringLiteral("heron");
    const auto first = at(QStringLiteral("epubcfi(/6/4[c1]!/4/2)"));
    // Differs from the first location in its last step only, which is enough to tell which of the
    // two figures a click chose.
    const auto second = at(QStringLiteral("epubcfi(/6/4[c1]!/4/8)"));
    SearchResultGroup group { QStringLiteral("Marsh Birds"), {} };
    group.entries.append({ QStringLiteral("Figure 1 A grey heron"), 0, 0, first, 0,
                           figure(QStringLiteral("Figure 1"), QStringLiteral("A grey heron at its nest."),
                                  QStringLiteral("A bird"), QStringLiteral("images/heron.png")) });
    // Neither the title nor the caption holds "heron" here, only the alternative text does. Marked
    // words in this row therefore show that the alternative text was drawn.
    group.entries.append({ QStringLiteral("Plate 2"), 0, 0, second, 1,
                           figure(QStringLiteral("Plate 2"), QStringLiteral("Reeds at dusk."),
                                  QStringLiteral("A heron among reeds"), QStringLiteral("images/missing.png")) });
    rows.outline.setGroups({ group });
    ASSERT_TRUE(rows.show());

    // The group has a title, so the top level holds the chapter's row and the figures are its
    // children.
    const QModelIndex heading = model->index(0, 0);
    const QModelIndex withImage = model->index(0, 0, heading);
    const QModelIndex withAlt = model->index(1, 0, heading);
    // Every figure's row is one height, the chapter's row its own.
    EXPECT_EQ(rows.rectOf(withImage).height(), FigureResultDelegate::rowHeight);
    EXPECT_EQ(rows.rectOf(withAlt).height(), FigureResultDelegate::rowHeight);
    EXPECT_LT(rows.rectOf(heading).height(), FigureResultDelegate::rowHeight);

    // The thumbnail comes into its box; an image that gives none leaves the box empty.
    const auto red = [](QColor c) { return c.red() > 160 && c.green() < 80 && c.blue() < 80; };
    // The delegate gives the box relative to a row's top left corner; moving it by the row's
    // position brings it into the grab's coordinates.
    auto box = [&](const QModelIndex &index) {
        return QRect(FigureResultDelegate::thumbnailBox).translated(rows.rectOf(index).topLeft());
    };
    QImage shown;
    // Grabs again on each try until the thumbnail is painted, and `shown` keeps the last grab for
    // the checks below. Scaled to 70 wide, 300 x 150 becomes 35 high, or 2450 pixels, between the
    // bounds of 2100 here and 2800 below. An image stretched over the whole 70 x 65 box would give
    // 4550 and fail the upper one.
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            shown = rows.grab();
            return RowsWindow::count(shown, box(withImage), red) > 70 * 30;
        },
        10000));
    shown.save(testsupport::artifactPath(QStringLiteral("figure-rows.png")));
    // 300 x 150 fitted into 70 x 65: as wide as the box, half as high, centred.
    EXPECT_LT(RowsWindow::count(shown, box(withImage), red), 70 * 40);
    EXPECT_EQ(RowsWindow::count(shown, box(withAlt), red), 0);
    // The rows were painted at least once per grab, yet there are just two requests: neither the
    // loaded image nor the one that came back null is asked for a second time.
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.count(QStringLiteral("images/heron.png")), 1);

    // The words found are in the brand's colour in both rows' texts.
    const QColor brand = paletteColor("PaletteBrandPrimary", "#007FAD");
    // Leaves out the thumbnail on the left and the last 40 pixels on the right, so that
    // brand-coloured pixels there cannot pass for marked words.
    auto texts = [&](const QModelIndex &index) {
        return rows.rectOf(index).adjusted(FigureResultDelegate::textLeft, 0, -40, 0);
    };
    EXPECT_GT(RowsWindow::count(shown, texts(withImage), [&](QColor c) { return near(c, brand, 40); }), 10);
    EXPECT_GT(RowsWindow::count(shown, texts(withAlt), [&](QColor c) { return near(c, brand, 40); }), 10);
    // Before the click a screen reader gets the title alone; the same index is read again
    // afterwards to see the current page added.
    EXPECT_EQ(withImage.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Figure 1"));

    // A click on the row chooses the figure and marks it as the current page.
    QSignalSpy chosen(&rows.outline, &SearchResultsOutline::entryChosen);
    QTest::mouseClick(rows.outline.viewport(), Qt::LeftButton, {}, rows.rectOf(withImage).center());
    ASSERT_EQ(chosen.size(), 1);
    // The signal's argument arrives as a QVariant; the location identifies the entry, since the
    // two figures have different ones.
    EXPECT_EQ(chosen.first().first().value<SearchResultEntry>().location, first);
    EXPECT_EQ(withImage.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Figure 1 - Current Page"));
}

TEST(WorkbookResultRows, AHighlightShowsItsColourDateInitialsAndNote)
{
    workbooktest::WorkbookWorld world;
    // The last argument is the person's name, from which the row's initials "AL" come; "Field
    // Notes" is the name shown for the highlighter itself.
    const auto followed = world.user->addSubscribedHighlighter(QStringLiteral("7d1c4e0a-0000-4000-8000-000000000001"),
                                                               QStringLiteral("Field Notes"),
                                                               tessellor::QNHighlighterColorEnum::blue,
                                                               QStringLiteral("Ada Lovelace"));
    ASSERT_TRUE(followed);
    world.highlight(1, 2, QStringLiteral("Yellow"), QStringLiteral("A heron stood in the reeds."));
    // The term is in the note only, so this entry shows that notes are searched as well as the
    // highlighted text.
    world.highlight(2, 2, QStringLiteral("Green"), QStringLiteral("The tide came in."), QStringLiteral("Herons feed at dusk"));
    // Holds the term nowhere and must be left out: four highlights are made and three entries are
    // expected.
    world.highlight(2, 4, QStringLiteral("Blue"), QStringLiteral("Nothing to find here."));
    const auto range = tessellor::QNBookTextRange::between(at(workbooktest::cfi(3, 2, 0)), at(workbooktest::cfi(3, 2, 5)),
                                                           QStringLiteral("A heron's nest."));
    world.book->createHighlight(*range, followed);

    const QList<SearchResultEntry> entries = SearchCoordinator::workbookEntries(*world.book, nullptr, QStringLiteral("heron"));
    ASSERT_EQ(entries.size(), 3);
    const auto highlights = world.book->highlights();
    // One date serves for every entry, because all the highlights are made moments apart in this
    // test.
    const QString date = AnnotationOutlineModel::dateText(highlights->getModifiedDate(highlights->tokens().first()));
    // Guards the comparisons below: if dateText() gave nothing, empty dates would match each other
    // and prove nothing.
    EXPECT_FALSE(date.isEmpty());
    struct Expected
    {
        QString text, note, highlighter;
        bool shared;
        QString initials;
    };
    // In the order of the entries, which are also rows 0 to 2 further down. A highlight of the
    // reader's own is named by its colour and has no initials; the followed one has its
    // highlighter's name and its person's initials.
    const QList<Expected> expected {
        { QStringLiteral("A heron stood in the reeds."), QString(), QStringLiteral("Yellow"), false, QString() },
        { QStringLiteral("The tide came in."), QStringLiteral("Herons feed at dusk"), QStringLiteral("Green"), false, QString() },
        { QStringLiteral("A heron's nest."), QString(), QStringLiteral("Field Notes"), true, QStringLiteral("AL") },
    };
    for (qsizetype i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        const SearchResultDetails &details = *entries[i].details;
        EXPECT_EQ(entries[i].text, expected[i].text);
        EXPECT_EQ(details.note, expected[i].note);
        EXPECT_EQ(details.highlighterName, expected[i].highlighter);
        EXPECT_EQ(details.shared, expected[i].shared);
        EXPECT_EQ(details.initials, expected[i].initials);
        EXPECT_EQ(details.date, date);
        EXPECT_TRUE(details.color.isValid());
    }

    RowsWindow rows;
    rows.outline.setRowDelegate(new WorkbookResultDelegate, false);
    SearchResultsModel *model = rows.outline.resultsModel();
    model->searchTerm = QStringLiteral("heron");
    // A bookmark's row, as the coordinator makes it of a chapter's title.
    QList<SearchResultEntry> all = entries;
    // Only the kind is set, since a bookmark has no note, colour or highlighter to show. Appended
    // last, it becomes row 3.
    auto bookmark = std::make_shared<SearchResultDetails>();
    bookmark->kind = SearchResultDetails::Kind::bookmark;
    all.append({ QStringLiteral("Where Herons Nest"), 0, 0, at(workbooktest::cfi(3, 6, 0)), 3, bookmark });
    // The group has no title, so its entries stand at the top level and model->index(0, 0) is the
    // first highlight, not a heading as in the figures' test.
    rows.outline.setGroups({ { QString(), all } });
    ASSERT_TRUE(rows.show());
    rows.grab().save(testsupport::artifactPath(QStringLiteral("workbook-rows.png")));

    // One height per kind: a note adds its lines; a bookmark is one line.
    const QRect plain = rows.rectOf(model->index(0, 0));
    const QRect withNote = rows.rectOf(model->index(1, 0));
    const QRect shared = rows.rectOf(model->index(2, 0));
    const QRect marked = rows.rectOf(model->index(3, 0));
    EXPECT_EQ(plain.height(), WorkbookResultDelegate::highlightRowHeight(false));
    EXPECT_EQ(shared.height(), plain.height());
    EXPECT_EQ(withNote.height(), WorkbookResultDelegate::highlightRowHeight(true));
    EXPECT_GT(withNote.height(), plain.height());
    EXPECT_EQ(marked.height(), WorkbookResultDelegate::bookmarkRowHeight());

    // Each highlight's line is in its colour; the shared one's starts below
    // the badge, which is in that colour too.
    const QImage image = rows.grab();
    for (const auto &[row, details] : { std::pair { plain, entries[0].details }, std::pair { withNote, entries[1].details },
                                        std::pair { shared, entries[2].details } }) {
        // The line's place depends on whether the highlight is shared, so the flag must come from
        // the same entry as the row.
        const QRect line = WorkbookResultDelegate::colorLine(row, details->shared);
        // Three quarters of the line is enough, which leaves room for smoothed ends; the narrow
        // tolerance of 6 keeps other colours from counting.
        EXPECT_GT(RowsWindow::count(image, line, [&](QColor c) { return near(c, details->color, 6); }),
                  line.width() * line.height() * 3 / 4);
    }
    // A strip 8 pixels wide just inside the badge's left edge. In a plain row it must hold none of
    // the highlight's colour; in the shared row at least three quarters of about 8 x 20 pixels, so
    // more than 120.
    const auto besideLine = [](const QRect &badge) { return QRect(badge.left() + 1, badge.top() + 1, 8, badge.height() - 2); };
    EXPECT_EQ(RowsWindow::count(image, besideLine(WorkbookResultDelegate::badge(plain)),
                                [&](QColor c) { return near(c, entries[0].details->color, 6); }),
              0);
    EXPECT_GT(RowsWindow::count(image, besideLine(WorkbookResultDelegate::badge(shared)),
                                [&](QColor c) { return near(c, entries[2].details->color, 6); }),
              8 * 20 * 3 / 4);
    // Half of 30 x 22, or 330 pixels, is asked for and not the whole badge, because the initials
    // are drawn over its colour.
    EXPECT_GT(RowsWindow::count(image, WorkbookResultDelegate::badge(shared),
                                [&](QColor c) { return near(c, entries[2].details->color, 6); }),
              30 * 22 / 2);
    // The note is written, the words found marked in it.
    const QColor brand = paletteColor("PaletteBrandPrimary", "#007FAD");
    // The note under the text's one line; only the note holds the words.
    const int line = int(std::ceil(QFontMetricsF(SystemFonts::system13()).height()));
    // The text starts 27 pixels below the row's top and is taken as one line high. That holds
    // because "The tide came in." fits on one line; a longer text would push the note down and out
    // of noteArea.
    const QRect textArea(withNote.left() + WorkbookResultDelegate::textLeft, withNote.top() + 27, 250, line);
    // Runs from 4 pixels below the text's line to 2 above the row's bottom; the height subtracts
    // both gaps so that the area stays inside the row.
    const QRect noteArea(textArea.left(), textArea.bottom() + 4, 250, withNote.bottom() - 2 - textArea.bottom() - 4);
    EXPECT_GT(RowsWindow::count(image, noteArea, [&](QColor c) { return near(c, brand, 40); }), 10);
    EXPECT_EQ(RowsWindow::count(image, textArea, [&](QColor c) { return near(c, brand, 40); }), 0);
    // Dark pixels show that the text was drawn at all. Without this, the zero count above would
    // also pass for a blank area.
    EXPECT_GT(RowsWindow::count(image, textArea, [&](QColor c) { return c.lightness() < 100; }), 20);

    // What a screen reader says: name, date, text and note, no page without labels.
    EXPECT_EQ(model->index(0, 0).data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Yellow Highlight, created on: %1, highlighted text: A heron stood in the reeds.").arg(date));
    EXPECT_EQ(model->index(1, 0).data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Green Highlight, created on: %1, highlighted text: The tide came in., note text: Herons feed "
                             "at dusk")
                  .arg(date));
    // The groups are set again once the hook is there, so the rows are built with page labels, and
    // the index is looked up afresh afterwards.
    model->pageLabelOf = [](const tessellor::QNBookLocation &) { return QStringLiteral("12"); };
    rows.outline.setGroups({ { QString(), all } });
    EXPECT_EQ(model->index(1, 0).data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Green Highlight, page 12, created on: %1, highlighted text: The tide came in., note text: "
                             "Herons feed at dusk")
                  .arg(date));
    // A bookmark is read out by its title alone, with no page even though labels are now
    // available.
    EXPECT_EQ(model->index(3, 0).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Where Herons Nest"));

    // A click on the bookmark chooses it.
    QSignalSpy chosen(&rows.outline, &SearchResultsOutline::entryChosen);
    QTest::mouseClick(rows.outline.viewport(), Qt::LeftButton, {}, rows.rectOf(model->index(3, 0)).center());
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().first().value<SearchResultEntry>().text, QStringLiteral("Where Herons Nest"));
}

// The glyphs of `text` as a hit's row lays it out, or, with `shaped`, as
// the text is laid out with its font's shaping.
QList<quint32> glyphsOf(const QString &text, bool shaped)
{
    const QFont font = QApplication::font();
    // Both fonts start from the application's font, so the glyph numbers can be compared;
    // snippetFont() decides from the text itself whether shaping may be left off.
    QTextLayout layout(text, shaped ? font : SearchResultDelegate::snippetFont(font, text));
    layout.beginLayout();
    // Only one line is created, so it has to be wide enough for the whole text; whatever did not
    // fit would be missing from the glyphs.
    layout.createLine().setLineWidth(10000);
    layout.endLayout();
    QList<quint32> glyphs;
    // A text can fall into several runs, for example where another font supplies some letters, so
    // the glyphs of all runs are joined before comparing.
    for (const QGlyphRun &run : layout.glyphRuns())
        glyphs += run.glyphIndexes();
    return glyphs;
}

TEST(ContentResultRows, LettersThatJoinOrMarksThatCombineAreShaped)
{
    // Laid out without shaping, Arabic letters stand apart in their
    // isolated forms and a combining accent stands beside its letter.
    const QString texts[] = {
        QStringLiteral("\u0642\u0631\u0623\u062A \u0627\u0644\u0643\u062A\u0627\u0628 \u0643\u0644\u0647."),
        QStringLiteral("\u2026 the caf\u0065\u0301 by the sea \u2026"),
        QStringLiteral("\u0928\u092E\u0938\u094D\u0924\u0947 leviathan"),
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        // Equal glyphs mean that snippetFont() kept shaping on. The last text mixes Devanagari
        // with a Latin word: one stretch that needs shaping is enough for the whole text.
        EXPECT_EQ(glyphsOf(text, false), glyphsOf(text, true));
    }
    // Text of Latin letters alone needs no shaping to be drawn whole.
    const QString plain = QStringLiteral("\u2026 a leviathan rose beside the ship, and sank again: \u201cAhoy!\u201d");
    // One glyph for each UTF-16 unit, with nothing joined or combined. The dots and curly quotes
    // lie outside Latin-1 but still map one to one.
    EXPECT_EQ(glyphsOf(plain, false).size(), plain.size());
}

} // namespace
