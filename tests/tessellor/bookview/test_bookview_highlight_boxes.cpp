// Highlights drawn as boxes over the text, in a real web engine: in pages and
// scrolled, left to right, right to left and in vertical writing, the boxes
// lie on their words, stay on them when the text size or the view's size
// changes, show in the highlighter's colour whatever the book's style says,
// and a click on one is a tap on its highlight. A chapter with many has
// those near the screen placed first and the others after: a move right
// after it shows finds the boxes of its new page in that page's first
// frame. A highlight inside another of another colour shows, blended with it.
#include "EpubReader.h"

#include "support/EpubWriter.h"
#include "support/ScreenRegions.h"
#include "support/Waits.h"

#include "tessellor/annotations/BookAnnotations.h"
#include "tessellor/annotations/QNHighlightCollection.h"
#include "tessellor/annotations/QNHighlighter.h"
#include "tessellor/annotations/UserAnnotations.h"
#include "tessellor/books/BookContent.h"
#include "tessellor/bookview/BookContentSource.h"
#include "tessellor/bookview/epub/EpubAnnotationLayer.h"
#include "tessellor/bookview/QNBookContentControls.h"
#include "tessellor/core/StorageBatch.h"
#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"

#include <QColor>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

using namespace tessellor;
using testsupport::EpubSection;
using testsupport::EpubWriter;

namespace {

const QString latin = QStringLiteral("Words of the meadow run along the page.");
const QString hebrew = QStringLiteral("מילים של האחו רצות לאורך הדף.");
const QString japanese = QStringLiteral("吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。");

// The book's style reaches for the engine's layer: a child of the root, a
// division, blended normally, hidden, moved.
const QString hostileStyle = QStringLiteral(
    "html > div, div { display: none !important; position: static !important; background: red !important;"
    " mix-blend-mode: normal !important; opacity: 0 !important; transform: translate(40px, 40px) !important; }");

struct LayoutCase
{
    const char *name;
    const char *language;
    const char *progression; // empty: none given
    const char *direction;   // of the content; empty: none given
    bool vertical;
    bool paginated;
    const QString *words;
    const char *searched; // a word of them
};

const LayoutCase kCases[] = {
    { "LeftToRightPages", "en", "", "", false, true, &latin, "meadow" },
    { "LeftToRightScrolled", "en", "", "", false, false, &latin, "meadow" },
    { "RightToLeftPages", "he", "rtl", "rtl", false, true, &hebrew, "האחו" },
    { "VerticalPages", "ja", "rtl", "", true, true, &japanese, "猫" },
    { "VerticalScrolled", "ja", "rtl", "", true, false, &japanese, "猫" },
};

const QColor kGreen("#a1ec80");

class HighlightBoxes : public ::testing::TestWithParam<LayoutCase>
{
protected:
    void SetUp() override
    {
        const LayoutCase &c = GetParam();
        EpubWriter writer;
        writer.setLanguage(c.language);
        if (*c.progression)
            writer.setPageProgressionDirection(c.progression);
        if (*c.direction)
            writer.setContentDirection(c.direction);
        EpubSection section(QStringLiteral("s0"), QStringLiteral("Chapter"));
        section.style = hostileStyle;
        if (c.vertical)
            section.style += QStringLiteral("html { writing-mode: vertical-rl; -epub-writing-mode: vertical-rl; }"
                                            "p { margin: 0 0 0 1em; }");
        section.body = EpubWriter::paragraphs(QStringLiteral("p"), 30, *c.words);
        writer.addSection(section);
        content = BookContent::openEpubData(writer.toByteArray());
        ASSERT_TRUE(content);
        reader = std::make_unique<Reader>(std::make_shared<BookContentSource>(QStringLiteral("boxes-book"), content),
                                          QSize(800, 600));
        ASSERT_TRUE(dir.isValid());
        db = StorageDatabase::open(dir.filePath("store.sqlite"), StorageDatabase::UpgradePolicy::perform);
        user = UserAnnotations::forEntity(db->root()->getOrCreateChild("reader"), { "Groovy Green" },
                                          { QNHighlighterColorEnum::green });
        annotations = user->book(reader->source->bookId());
        reader->controller->setAnnotations(annotations);
    }

    // The place of a paragraph's text, `offset` characters in.
    QString textPlace(const QString &id, int offset)
    {
        const auto location = content->resolve(QStringLiteral("OEBPS/text/s0.xhtml#") + id);
        EXPECT_TRUE(location) << id.toStdString();
        QString cfi = location ? location->cfi().toString() : QString();
        cfi.chop(1); // the closing parenthesis
        return cfi + QStringLiteral("/1:%1)").arg(offset);
    }
    QNHighlightToken highlight(const QString &fromId, int from, const QString &toId, int to)
    {
        const auto range = QNBookTextRange::between(*QNBookLocation::fromText(textPlace(fromId, from)),
                                                    *QNBookLocation::fromText(textPlace(toId, to)), "words");
        EXPECT_TRUE(range);
        return annotations->createHighlight(*range, user->activeHighlighter());
    }

    // Whether the highlight's boxes are the rectangles of characters
    // from..to of the paragraph's text, line by line, as the page lays them
    // out now.
    bool onWords(QNHighlightToken token, const QString &id, int from, int to)
    {
        return reader
            ->runInPage(QStringLiteral(
                            "(function(){var d=window.__pagemoorEngineParts.highlightDrawing(%1);"
                            "var t=document.getElementById('%2').firstChild;var g=document.createRange();"
                            "g.setStart(t,%3);g.setEnd(t,%4);var rs=Array.from(g.getClientRects())"
                            ".filter(function(r){return r.width>0&&r.height>0;});"
                            "if(!d||!rs.length||d.rects.length!==rs.length)return false;"
                            "return rs.every(function(r,i){var b=d.rects[i];return Math.abs(r.left-b.x)<1"
                            "&&Math.abs(r.top-b.y)<1&&Math.abs(r.width-b.w)<1&&Math.abs(r.height-b.h)<1;});})()")
                            .arg(token.id)
                            .arg(id)
                            .arg(from)
                            .arg(to))
            .toBool();
    }

    QVariantMap drawing(QNHighlightToken token)
    {
        return reader->runInPage(QStringLiteral("window.__pagemoorEngineParts.highlightDrawing(%1)").arg(token.id))
            .toMap();
    }

    // The highlight's first box, in the view.
    QRect firstBox(QNHighlightToken token)
    {
        const QVariantList rects = drawing(token).value("rects").toList();
        if (rects.isEmpty())
            return {};
        const QVariantMap r = rects.first().toMap();
        const double zoom = reader->epub->webView()->zoomFactor();
        return QRectF(r["x"].toDouble() * zoom, r["y"].toDouble() * zoom, r["w"].toDouble() * zoom,
                      r["h"].toDouble() * zoom)
            .toAlignedRect();
    }

    // The view once the page has settled, saved for eyes.
    QImage shoot(const QString &name)
    {
        QImage image;
        const bool settled = testsupport::waitFor(
            [&] {
                if (!reader->framesDrawn())
                    return false;
                const QImage before = reader->controller->view()->grab().toImage();
                if (!reader->framesDrawn())
                    return false;
                image = reader->controller->view()->grab().toImage();
                return image == before;
            },
            engineWait);
        EXPECT_TRUE(settled) << name.toStdString() << ": the page keeps changing";
        image.save(testsupport::artifactPath(QStringLiteral("boxes-%1-%2.png").arg(GetParam().name, name)));
        return image;
    }

    // The highlight shows on the screen in its colour, over its words. The
    // view takes the engine's frame of a new layout on the engine's time:
    // once the page has nothing more to draw, its animation frames run on
    // ahead of that frame, and a busy machine's view held the one from
    // before the layout for most of a second after the page had settled.
    // So the screen is awaited until it shows the box.
    void expectShown(QNHighlightToken token, const QString &name)
    {
        QImage shot = shoot(name);
        const QRect box = firstBox(token);
        ASSERT_FALSE(box.isEmpty()) << name.toStdString();
        ASSERT_TRUE(reader->controller->view()->rect().contains(box.center())) << name.toStdString();
        const QRect inside = box.adjusted(1, 1, -1, -1);
        const bool shown = testsupport::waitFor(
            [&] {
                if (testsupport::colourShare(shot, inside, kGreen) > 0.2)
                    return true;
                shot = reader->controller->view()->grab().toImage();
                return false;
            },
            engineWait);
        shot.save(testsupport::artifactPath(QStringLiteral("boxes-%1-%2.png").arg(GetParam().name, name)));
        EXPECT_TRUE(shown) << name.toStdString() << ": the box's share of its colour on the screen is "
                           << testsupport::colourShare(shot, inside, kGreen);
    }

    // Every run of the words in every paragraph highlighted, its first
    // characters: far more than the screen holds.
    struct Piece
    {
        QNHighlightToken token;
        QString paragraph;
        int from;
        int to;
    };
    QList<Piece> highlightEveryRun()
    {
        const QString &words = *GetParam().words;
        QList<Piece> pieces;
        StorageBatch batch(*db);
        for (int p = 0; p < 30; ++p) {
            const QString id = QStringLiteral("p%1").arg(p);
            const int start = int(QStringLiteral("p %1. ").arg(p).size());
            for (int k = 0; k < 10; ++k) {
                const int from = start + k * int(words.size() + 1);
                const int to = from + int(std::min<qsizetype>(12, words.size()));
                pieces.append({ highlight(id, from, id, to), id, from, to });
            }
        }
        return pieces;
    }
    // The pieces as a list the page's scripts read: [id, paragraph, from, to].
    static QString pageList(const QList<Piece> &pieces)
    {
        QStringList list;
        for (const Piece &p : pieces)
            list.append(QStringLiteral("[%1,'%2',%3,%4]").arg(p.token.id).arg(p.paragraph).arg(p.from).arg(p.to));
        return list.join(QLatin1Char(','));
    }

    ::testing::AssertionResult goToWords()
    {
        return reader->navigation(
            [&] { reader->epub->navigate(*BookViewLocation::fromCfi(textPlace(QStringLiteral("p3"), 0))); });
    }

    std::shared_ptr<const BookContent> content;
    std::unique_ptr<Reader> reader;
    QTemporaryDir dir;
    std::shared_ptr<StorageDatabase> db;
    std::shared_ptr<UserAnnotations> user;
    std::shared_ptr<BookAnnotations> annotations;
};

TEST_P(HighlightBoxes, BoxesStayOnTheirWords)
{
    const QString p3 = QStringLiteral("p3");
    const auto words = highlight(p3, 0, p3, 12);
    const auto across = highlight(QStringLiteral("p4"), 6, QStringLiteral("p5"), 6);
    Reader &r = *reader;
    ASSERT_TRUE(r.open(BookViewLocation::fromCfi(textPlace(p3, 0))));
    if (GetParam().paginated) {
        ASSERT_TRUE(r.navigation([&] { r.epub->contentControls()->setPaginatedView(true); }));
        ASSERT_TRUE(goToWords());
    }
    ASSERT_TRUE(testsupport::waitFor([&] { return r.epub->annotationLayer()->drawnHighlightCount() == 2; }, engineWait));
    EXPECT_TRUE(testsupport::waitFor([&] { return onWords(words, p3, 0, 12); }, engineWait));
    const QVariantMap drawn = drawing(words);
    const QString paragraph = r.runInPage("document.getElementById('p3').textContent").toString();
    EXPECT_EQ(drawn.value("text").toString(), paragraph.left(12));
    EXPECT_EQ(drawn.value("colour").toString(), "rgb(161, 236, 128)");
    EXPECT_EQ(drawn.value("blend").toString(), "multiply");
    EXPECT_EQ(drawing(across).value("pieces").toInt(), 2);
    expectShown(words, "opened");

    // Bigger text lays every line out again: the boxes follow their words.
    const QRect before = firstBox(words);
    r.epub->setTextSize(r.epub->textSize() + 3);
    ASSERT_TRUE(testsupport::waitFor([&] { return firstBox(words).size() != before.size() && onWords(words, p3, 0, 12); },
                                engineWait))
        << "boxes on the words with bigger text";
    ASSERT_TRUE(goToWords());
    EXPECT_TRUE(testsupport::waitFor([&] { return onWords(words, p3, 0, 12); }, engineWait));
    expectShown(words, "bigger-text");

    // So does a narrower view.
    r.controller->view()->resize(640, 560);
    ASSERT_TRUE(testsupport::waitFor([&] { return r.epub->webView()->width() == 640; }, engineWait));
    ASSERT_TRUE(goToWords());
    EXPECT_TRUE(testsupport::waitFor([&] { return onWords(words, p3, 0, 12); }, engineWait));
    EXPECT_EQ(drawing(across).value("pieces").toInt(), 2);
    expectShown(words, "narrower");

    // A click on the box is a tap on its highlight: the text under it took the click.
    const QPoint centre = firstBox(words).center();
    QWidget *target = r.epub->webView()->focusProxy();
    ASSERT_NE(target, nullptr);
    QTest::mouseMove(target, centre);
    QTest::mouseClick(target, Qt::LeftButton, {}, centre);
    ASSERT_TRUE(testsupport::waitFor([&] { return r.delegate.highlightsTapped.size() == 1; }, engineWait));
    EXPECT_EQ(r.delegate.highlightsTapped.first(), words);
}

// Search hits are marked in the text, splitting it: the boxes of a
// highlight that ends with a hit stay over the same words, and so they do
// once the marks go again.
TEST_P(HighlightBoxes, SearchMarksInTheTextLeaveTheBoxesOnTheirWords)
{
    // From the paragraph's start to the end of the first hit.
    const QString searched = QString::fromUtf8(GetParam().searched);
    const QString start = QStringLiteral("p 3. ") + *GetParam().words;
    const int length = int(start.indexOf(searched) + searched.size());
    ASSERT_GT(length, searched.size());
    const QString p3 = QStringLiteral("p3");
    const auto words = highlight(p3, 0, p3, length);
    Reader &r = *reader;
    ASSERT_TRUE(r.open(BookViewLocation::fromCfi(textPlace(p3, 0))));
    if (GetParam().paginated) {
        ASSERT_TRUE(r.navigation([&] { r.epub->contentControls()->setPaginatedView(true); }));
        ASSERT_TRUE(goToWords());
    }
    ASSERT_TRUE(testsupport::waitFor([&] { return r.epub->annotationLayer()->drawnHighlightCount() == 1; }, engineWait));
    // The box around those characters of the paragraph's text,
    // however many nodes hold them, against the union of the highlight's boxes.
    const auto around = [&] {
        return r.runInPage(QStringLiteral(
                               "(function(){var d=window.__pagemoorEngineParts.highlightDrawing(%1);if(!d||!d.rects.length)"
                               "return false;var p=document.getElementById('p3');var w=document.createTreeWalker(p,4);"
                               "var left=%3,t=null;while((t=w.nextNode())){if(t.length>=left)break;left-=t.length;}"
                               "var g=document.createRange();g.setStart(p.firstChild,0);g.setEnd(t,left);"
                               "var b=g.getBoundingClientRect();var x0=1e9,y0=1e9,x1=-1e9,y1=-1e9;d.rects.forEach("
                               "function(q){x0=Math.min(x0,q.x);y0=Math.min(y0,q.y);x1=Math.max(x1,q.x+q.w);"
                               "y1=Math.max(y1,q.y+q.h);});return d.text===%2&&Math.abs(b.left-x0)<1&&"
                               "Math.abs(b.top-y0)<1&&Math.abs(b.right-x1)<1&&Math.abs(b.bottom-y1)<1;})()")
                               .arg(words.id)
                               .arg(QStringLiteral("document.getElementById('p3').textContent.substr(0,%1)").arg(length))
                               .arg(length))
            .toBool();
    };
    EXPECT_TRUE(testsupport::waitFor(around, engineWait)) << "before the search";
    r.epub->search(searched);
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return r.runInPage("document.querySelectorAll('[data-pagemoor-mark]').length").toInt() > 0; },
        engineWait));
    EXPECT_TRUE(testsupport::waitFor(around, engineWait)) << "with the hits marked";
    expectShown(words, "search-marks");
    r.epub->search(QString());
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return r.runInPage("document.querySelectorAll('[data-pagemoor-mark]').length").toInt() == 0; },
        engineWait));
    EXPECT_TRUE(testsupport::waitFor(around, engineWait)) << "once the marks went";
}

// Every run of the words in every paragraph highlighted: far more than the
// screen holds. Right after the chapter shows, a page turn and then a jump
// far into it: in the first frame of each new page (checked in the page as
// the move's frame begins, after the highlights' layer took the move),
// every highlight whose words are on the screen is placed over them, and
// the screen shows it. A highlight far from the screen, asked for, is
// placed there and then.
TEST_P(HighlightBoxes, AMoveRightAfterShowingFindsItsPageHighlighted)
{
    const QList<Piece> pieces = highlightEveryRun();
    Reader &r = *reader;
    if (GetParam().paginated)
        r.epub->contentControls()->setPaginatedView(true);
    // Each scroll of the page from now on is checked as its frame begins.
    const QString probe = QStringLiteral(
        "(function(list){var parts=window.__pagemoorEngineParts;var probe=window.__moveProbe={checks:[],unplaced:0};"
        "list.forEach(function(h){var q=parts.highlightPlacement(h[0]);if(!q||!q.placed)probe.unplaced++;});"
        "window.addEventListener('scroll',function(){var onPage=0,ok=0,first=0;list.forEach(function(h){"
        "var t=document.getElementById(h[1]).firstChild;var g=document.createRange();g.setStart(t,h[2]);g.setEnd(t,h[3]);"
        "var all=Array.from(g.getClientRects()).filter(function(r){return r.width>0&&r.height>0;});"
        "var rs=all.filter(function(r){return r.right>1&&r.bottom>1&&r.left<innerWidth-1&&r.top<innerHeight-1;});"
        "if(!rs.length)return;onPage++;if(!first&&rs.length===all.length)first=h[0];"
        "var q=parts.highlightPlacement(h[0]);if(!q||!q.placed)return;"
        "if(rs.every(function(r){return q.rects.some(function(b){return Math.abs(b.x-r.left)<1&&Math.abs(b.y-r.top)<1"
        "&&Math.abs(b.w-r.width)<1&&Math.abs(b.h-r.height)<1;});}))ok++;});"
        "probe.checks.push({onPage:onPage,ok:ok,first:first});});return probe.unplaced;})([%1])")
                              .arg(pageList(pieces));
    ASSERT_TRUE(r.open());
    const int unplaced = r.runInPage(probe).toInt();
    // A move, and what its first frame showed.
    const auto checkMove = [&](const char *move) -> QNHighlightToken {
        // The move's scroll comes with its frame, after the move's report.
        QVariantList checks;
        EXPECT_TRUE(testsupport::waitFor(
            [&] {
                checks = r.runInPage(QStringLiteral("window.__moveProbe.checks")).toList();
                return !checks.isEmpty();
            },
            engineWait))
            << move << ": no frame of the move was checked";
        QNHighlightToken first;
        for (const QVariant &c : checks) {
            const QVariantMap check = c.toMap();
            EXPECT_GT(check.value("onPage").toInt(), 0) << move;
            EXPECT_EQ(check.value("ok").toInt(), check.value("onPage").toInt())
                << move << ": highlights on the new page not placed in its first frame (" << unplaced
                << " of " << pieces.size() << " were not placed when the chapter showed)";
            first = QNHighlightToken { qint32(check.value("first").toInt()) };
        }
        return first;
    };
    // The screen shows the highlight in its colour over its words, once the
    // view has the page's new frame (the grab may lag behind the page).
    const auto onScreen = [&](QNHighlightToken token, const QString &name) {
        QImage shot;
        const bool shown = testsupport::waitFor(
            [&] {
                shot = r.controller->view()->grab().toImage();
                const QRect box = firstBox(token);
                return !box.isEmpty() && r.controller->view()->rect().contains(box.center())
                    && testsupport::colourShare(shot, box.adjusted(1, 1, -1, -1), kGreen) > 0.2;
            },
            engineWait);
        shot.save(testsupport::artifactPath(QStringLiteral("boxes-%1-%2.png").arg(GetParam().name, name)));
        EXPECT_TRUE(shown) << name.toStdString() << ": not on the screen";
    };
    ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    const QNHighlightToken turned = checkMove("page turn");
    ASSERT_NE(turned.id, 0);
    onScreen(turned, "deferred-turn");

    ASSERT_TRUE(r.runInPage(QStringLiteral("window.__moveProbe.checks = []; true")).toBool());
    ASSERT_TRUE(r.navigation(
        [&] { r.epub->navigate(*BookViewLocation::fromCfi(textPlace(QStringLiteral("p26"), 0))); }));
    const QNHighlightToken jumped = checkMove("jump");
    ASSERT_NE(jumped.id, 0);
    onScreen(jumped, "deferred-jump");

    // Far from the screen, asked for: on its words.
    const Piece &far = pieces.first();
    EXPECT_TRUE(onWords(far.token, far.paragraph, far.from, far.to));
    ASSERT_TRUE(testsupport::waitFor([&] { return r.epub->annotationLayer()->drawingComplete()
                                             && r.epub->annotationLayer()->drawnHighlightCount() == pieces.size(); },
                                engineWait))
        << "placed " << r.epub->annotationLayer()->drawnHighlightCount();
}

// The chapter laid out anew right after it shows, while the highlights
// away from the screen are still being placed: once all are placed, every
// one lies on its words in the new layout, and the screen shows them.
TEST_P(HighlightBoxes, HighlightsPlacedAfterTheChapterShowsFollowANewLayout)
{
    const QList<Piece> pieces = highlightEveryRun();
    Reader &r = *reader;
    if (GetParam().paginated)
        r.epub->contentControls()->setPaginatedView(true);
    ASSERT_TRUE(r.open());
    r.epub->setTextSize(r.epub->textSize() + 3);
    // How many highlights lie where their words are now, read without
    // placing any (a reading of the boxes would place them).
    const QString check = QStringLiteral(
        "(function(list){var parts=window.__pagemoorEngineParts;var ok=0;list.forEach(function(h){"
        "var t=document.getElementById(h[1]).firstChild;var g=document.createRange();g.setStart(t,h[2]);g.setEnd(t,h[3]);"
        "var rs=Array.from(g.getClientRects()).filter(function(r){return r.width>0&&r.height>0;});"
        "var q=parts.highlightPlacement(h[0]);if(!q||!q.placed||!rs.length||q.rects.length!==rs.length)return;"
        "if(rs.every(function(r,i){var b=q.rects[i];return Math.abs(b.x-r.left)<1&&Math.abs(b.y-r.top)<1"
        "&&Math.abs(b.w-r.width)<1&&Math.abs(b.h-r.height)<1;}))ok++;});return ok;})([%1])")
                              .arg(pageList(pieces));
    int onWords = 0;
    EXPECT_TRUE(testsupport::waitFor(
        [&] {
            if (!r.epub->annotationLayer()->drawingComplete()
                || r.epub->annotationLayer()->drawnHighlightCount() != pieces.size())
                return false;
            onWords = r.runInPage(check).toInt();
            return onWords == pieces.size();
        },
        engineWait))
        << onWords << " of " << pieces.size() << " on their words in the new layout";
    // The first highlight of the paragraph at the top of the screen.
    const QString top = r.runInPage(QStringLiteral(
                                        "(function(){var ps=document.body.getElementsByTagName('p');"
                                        "for(var i=0;i<ps.length;++i){var b=ps[i].getBoundingClientRect();"
                                        "if(b.top>=0&&b.left>=0&&b.right<=innerWidth&&b.bottom<=innerHeight)"
                                        "return ps[i].id;}return '';})()"))
                            .toString();
    ASSERT_FALSE(top.isEmpty()) << "no paragraph whole on the screen";
    const auto shown = std::find_if(pieces.begin(), pieces.end(), [&](const Piece &p) { return p.paragraph == top; });
    ASSERT_NE(shown, pieces.end());
    expectShown(shown->token, "placed-late-relaid");
}

// A highlight inside another of another colour shows: where both lie, the
// two colours blend (each multiplied with the page), and where only the outer
// one lies, its own colour shows. Highlights that overlap nothing draw in
// their colour all the same.
TEST(HighlightBoxesOverlapping, AHighlightInsideAnotherShowsBlendedWithIt)
{
    EpubWriter writer;
    EpubSection section(QStringLiteral("s0"), QStringLiteral("Chapter"));
    section.style = QStringLiteral("p { font-size: 24px; }");
    section.body = EpubWriter::paragraphs(QStringLiteral("p"), 6, latin);
    writer.addSection(section);
    const auto content = BookContent::openEpubData(writer.toByteArray());
    ASSERT_TRUE(content);
    Reader r(std::make_shared<BookContentSource>(QStringLiteral("overlap-book"), content), QSize(800, 600));
    QTemporaryDir dir;
    auto db = StorageDatabase::open(dir.filePath("store.sqlite"), StorageDatabase::UpgradePolicy::perform);
    auto user = UserAnnotations::forEntity(db->root()->getOrCreateChild("reader"), { "Green", "Yellow" },
                                           { QNHighlighterColorEnum::green, QNHighlighterColorEnum::yellow });
    auto annotations = user->book(QStringLiteral("overlap-book"));
    r.controller->setAnnotations(annotations);
    const auto place = [&](const QString &id, int offset) {
        QString cfi = content->resolve(QStringLiteral("OEBPS/text/s0.xhtml#") + id)->cfi().toString();
        cfi.chop(1);
        return *QNBookLocation::fromText(cfi + QStringLiteral("/1:%1)").arg(offset));
    };
    const auto mark = [&](const QString &id, int from, int to, int highlighter) {
        return annotations->createHighlight(*QNBookTextRange::between(place(id, from), place(id, to), "words"),
                                            user->highlighters()[highlighter]);
    };
    const auto outer = mark(QStringLiteral("p1"), 0, 30, 0);
    const auto inner = mark(QStringLiteral("p1"), 10, 20, 1);
    const auto alone = mark(QStringLiteral("p0"), 0, 12, 1);
    ASSERT_TRUE(r.open());
    ASSERT_TRUE(testsupport::waitFor([&] { return r.epub->annotationLayer()->drawnHighlightCount() == 3; }, engineWait));
    const auto drawing = [&](QNHighlightToken token) {
        return r.runInPage(QStringLiteral("window.__pagemoorEngineParts.highlightDrawing(%1)").arg(token.id)).toMap();
    };
    const auto colourOf = [](const QVariantMap &d) {
        const QStringList c = d.value("colour").toString().remove(QRegularExpression("[^0-9,]")).split(',');
        return c.size() >= 3 ? QColor(c[0].toInt(), c[1].toInt(), c[2].toInt()) : QColor();
    };
    const double zoom = r.epub->webView()->zoomFactor();
    const auto box = [&](const QVariantMap &d) {
        const QVariantMap b = d.value("rects").toList().value(0).toMap();
        return QRectF(b["x"].toDouble() * zoom, b["y"].toDouble() * zoom, b["w"].toDouble() * zoom,
                      b["h"].toDouble() * zoom)
            .toAlignedRect()
            .adjusted(2, 2, -2, -2);
    };
    const QVariantMap outerDrawn = drawing(outer);
    const QVariantMap innerDrawn = drawing(inner);
    const QVariantMap aloneDrawn = drawing(alone);
    const QColor green = colourOf(outerDrawn);
    const QColor yellow = colourOf(innerDrawn);
    ASSERT_TRUE(green.isValid() && yellow.isValid());
    ASSERT_EQ(colourOf(aloneDrawn), yellow);
    const QColor both((green.red() * yellow.red()) / 255, (green.green() * yellow.green()) / 255,
                      (green.blue() * yellow.blue()) / 255);
    const QRect inside = box(innerDrawn);
    const QRect around = box(outerDrawn);
    ASSERT_FALSE(inside.isEmpty());
    // The outer one's start, before the inner one begins.
    const QRect outerOnly(around.left(), around.top(), std::max(1, inside.left() - around.left() - 4), around.height());
    // All three on the screen: the blend inside, the outer one's green
    // before it, the one alone in its yellow.
    QImage shot;
    EXPECT_TRUE(r.screenShows(QStringLiteral("boxes-overlapping.png"), [&](const QImage &screen) {
        return testsupport::colourShare(screen, inside, both) > 0.2
            && testsupport::colourShare(screen, outerOnly, green) > 0.2
            && testsupport::colourShare(screen, box(aloneDrawn), yellow) > 0.2;
    }, &shot)) << "inside: " << testsupport::colourShare(shot, inside, both) << " blended, "
               << testsupport::colourShare(shot, inside, yellow) << " yellow, "
               << testsupport::colourShare(shot, inside, green) << " green; the outer one's start "
               << testsupport::colourShare(shot, outerOnly, green) << " green; the one alone "
               << testsupport::colourShare(shot, box(aloneDrawn), yellow) << " yellow";
}

INSTANTIATE_TEST_SUITE_P(Layouts, HighlightBoxes, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Two pages of vertical text side by side: a highlight on the left page (the
// facing page, which shows the section's next page beside its own) shows
// there in its colour, over its words, and a click on it is a tap on that
// highlight.
class FacingPageBoxes : public HighlightBoxes
{
};

TEST_P(FacingPageBoxes, AHighlightOnTheLeftPageShowsThereAndTakesTheClick)
{
    Reader &r = *reader;
    ASSERT_TRUE(r.open());
    ASSERT_TRUE(r.navigation([&] { r.epub->contentControls()->setPaginatedView(true); }));
    ASSERT_TRUE(r.navigation([&] { r.epub->setPreferFacingPages(true); }));
    ASSERT_EQ(r.epub->columnsShown(), 2);
    ASSERT_TRUE(r.facingPageShown());
    // The first paragraph that starts on the left page: in the section's
    // own layout, a page under the view.
    const QString id = r.runInPage(QStringLiteral(
                                       "(function(){var h=innerHeight;for(var p of document.querySelectorAll('p')){"
                                       "var t=p.firstChild;if(!t)continue;var g=document.createRange();g.setStart(t,0);"
                                       "g.setEnd(t,1);var c=g.getClientRects()[0];if(c&&c.top>=h&&c.top<2*h)return p.id;}"
                                       "return '';})()"))
                           .toString();
    ASSERT_FALSE(id.isEmpty()) << "no paragraph starts on the left page";
    const auto token = highlight(id, 0, id, 8);
    ASSERT_TRUE(testsupport::waitFor([&] { return r.epub->annotationLayer()->drawnHighlightCount() == 1; }, engineWait));
    // Where its words stand on the screen: in the facing page's document.
    const auto wordsBox = [&] {
        const QVariantList b
            = r.runInPage(QStringLiteral(
                              "(function(){var f=document.querySelector('iframe[data-pagemoor-added]');"
                              "if(!f||!f.contentDocument||!f.contentDocument.getElementById('%1'))return [];"
                              "var d=f.contentDocument,t=d.getElementById('%1').firstChild,g=d.createRange();"
                              "g.setStart(t,0);g.setEnd(t,8);var c=g.getBoundingClientRect(),s=f.getBoundingClientRect().left;"
                              "return [c.left+s,c.top,c.width,c.height];})()")
                              .arg(id))
                  .toList();
        if (b.size() != 4)
            return QRect();
        const double zoom = r.epub->webView()->zoomFactor();
        return QRectF(b[0].toDouble() * zoom, b[1].toDouble() * zoom, b[2].toDouble() * zoom, b[3].toDouble() * zoom)
            .toAlignedRect();
    };
    QRect box;
    ASSERT_TRUE(testsupport::waitFor([&] { return !(box = wordsBox()).isEmpty(); }, engineWait));
    EXPECT_LT(box.right(), r.controller->view()->width() / 2) << "the words are not on the left page";
    EXPECT_GE(box.left(), 0);
    EXPECT_TRUE(testsupport::waitFor([&] {
        return testsupport::colourShare(shoot("left-page"), box.adjusted(1, 1, -1, -1), kGreen) > 0.2;
    }, engineWait)) << "the highlight does not show over its words on the left page";

    QWidget *target = r.epub->webView()->focusProxy();
    ASSERT_NE(target, nullptr);
    QTest::mouseMove(target, box.center());
    QTest::mouseClick(target, Qt::LeftButton, {}, box.center());
    ASSERT_TRUE(testsupport::waitFor([&] { return r.delegate.highlightsTapped.size() == 1; }, engineWait));
    EXPECT_EQ(r.delegate.highlightsTapped.first(), token);

    // A drag over characters after the highlight's selects them there.
    const QVariantList ends
        = r.runInPage(QStringLiteral(
                          "(function(){var f=document.querySelector('iframe[data-pagemoor-added]'),d=f.contentDocument;"
                          "var t=d.getElementById('%1').firstChild,s=f.getBoundingClientRect().left,out=[];"
                          "[12,18].forEach(function(i){var g=d.createRange();g.setStart(t,i);g.setEnd(t,i+1);"
                          "var c=g.getBoundingClientRect();out.push(c.left+c.width/2+s,c.top+1);});return out;})()")
                          .arg(id))
              .toList();
    ASSERT_EQ(ends.size(), 4);
    const double zoom = r.epub->webView()->zoomFactor();
    const QPoint from(int(ends[0].toDouble() * zoom), int(ends[1].toDouble() * zoom));
    const QPoint to(int(ends[2].toDouble() * zoom), int(ends[3].toDouble() * zoom));
    EXPECT_LT(from.x(), r.controller->view()->width() / 2) << "the paragraph is not on the left page";
    r.dragInView(from, to);
    const QString paragraph = r.runInPage(QStringLiteral("document.getElementById('%1').textContent").arg(id)).toString();
    ASSERT_TRUE(testsupport::waitFor([&] { return r.delegate.selectedText == paragraph.mid(12, 6); }, engineWait))
        << r.delegate.selectedText.toStdString() << " selected of " << paragraph.toStdString();
    ASSERT_TRUE(r.delegate.selectedRange);
    EXPECT_TRUE(r.delegate.selectedRange->startLocation.getCFI().contains(QStringLiteral("[%1]").arg(id)))
        << r.delegate.selectedRange->getCFI().toStdString();
    ASSERT_TRUE(r.delegate.menuLocation);
    shoot("left-page-selection");
}

const LayoutCase kFacingCases[] = {
    { "VerticalTwoPages", "ja", "rtl", "", true, true, &japanese, "猫" },
};
INSTANTIATE_TEST_SUITE_P(Layouts, FacingPageBoxes, ::testing::ValuesIn(kFacingCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
