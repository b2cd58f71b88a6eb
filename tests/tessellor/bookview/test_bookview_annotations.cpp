// The reader's marks in a reflowable book, in a real web engine: selecting
// with the mouse, reading the selection back, copying, highlighting and
// tapping highlights, highlights kept through layout and mode changes,
// bookmarks at the current place and practice-question icons.
#include "AnnotatedReader.h"
#include "support/Contrast.h"
#include "support/Waits.h"

TEST(EpubAnnotations, SelectWithTheMouseReadCopyHighlightAndTap)
{
    AnnotatedReader r;
    ASSERT_TRUE(r.open());
    ASSERT_TRUE(r.drawn(0));

    // "Section 0 paragraph 3" is the first 21 characters of the paragraph.
    const auto [from, to] = r.textSpan("s0p3", 0, 20);
    r.drag(from, to);
    ASSERT_TRUE(testsupport::waitFor([&] { return r.delegate.selectedText == "Section 0 paragraph 3"; },
                                engineWait))
        << r.delegate.selectedText.toStdString();
    ASSERT_TRUE(r.delegate.selectedRange);
    EXPECT_TRUE(r.delegate.canBeHighlighted);
    EXPECT_EQ(r.delegate.selectedRange->startLocation.getCFI(),
              "epubcfi(/6/2[ch0]!/4/14[s0p3]/1:0)");
    EXPECT_EQ(r.delegate.selectedRange->getCFI(), "epubcfi(/6/2[ch0]!/4/14[s0p3]/1,:0,:21)");
    ASSERT_TRUE(r.delegate.menuLocation);
    EXPECT_EQ(r.delegate.menuLocation->view, r.controller->view());
    // The menu points at the selected words, in the view's coordinates.
    EXPECT_TRUE(r.delegate.menuLocation->targetRect.adjusted(-2, -2, 2, 2).contains(from));
    EXPECT_TRUE(r.delegate.menuLocation->targetRect.adjusted(-2, -2, 2, 2).contains(to));

    TextDelegate text;
    r.epub->getSelectionTextAsync(&text);
    EXPECT_TRUE(text.answers.isEmpty()); // never inside the call
    ASSERT_TRUE(testsupport::waitFor([&] { return !text.answers.isEmpty(); }, engineWait));
    EXPECT_EQ(text.answers, QStringList({ "Section 0 paragraph 3" }));
    EXPECT_EQ(text.ok, QList<bool>({ true }));
    EXPECT_TRUE(text.onGuiThread);

    QApplication::clipboard()->setText("before");
    r.epub->copySelectedText();
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return QApplication::clipboard()->text() == "Section 0 paragraph 3"; }, engineWait));

    r.epub->highlightSelectedText("Note2Edit");
    ASSERT_TRUE(
        testsupport::waitFor([&] { return r.delegate.highlightsCreated.size() == 1; }, engineWait));
    const QNHighlightToken token = r.delegate.highlightsCreated.first().first;
    EXPECT_EQ(r.delegate.highlightsCreated.first().second, "Note2Edit");
    EXPECT_EQ(r.highlights()->getSelectionText(token), "Section 0 paragraph 3");
    EXPECT_EQ(r.highlights()->getHighlighter(token), r.user->activeHighlighter());
    EXPECT_EQ(r.highlights()->getTextRange(token)->getCFI(),
              "epubcfi(/6/2[ch0]!/4/14[s0p3]/1,:0,:21)");
    ASSERT_TRUE(r.drawn(1));
    // The selection gives way to the highlight, drawn in the highlighter's colour.
    EXPECT_TRUE(testsupport::waitFor([&] { return r.delegate.selectedText.isEmpty(); }, engineWait));
    const QVariantMap drawn = r.drawnHighlight(token.id);
    EXPECT_EQ(drawn.value("text").toString(), "Section 0 paragraph 3");
    EXPECT_EQ(drawn.value("colour").toString(), "rgb(161, 236, 128)"); // #a1ec80
    ASSERT_TRUE(r.framesDrawn());
    const QRect box = r.highlightRect(token.id);
    const QPoint centre = box.center();
    ASSERT_FALSE(box.isEmpty());
    // The view's grab can still hold the frame with the selection in it a
    // little after the page drew the highlight.
    QImage shot;
    EXPECT_TRUE(r.screenShows("bookview-highlight-day.png", [&](const QImage &screen) {
        return testsupport::colourShare(screen, box, QColor("#a1ec80")) > 0.4;
    }, &shot)) << "the highlight's colour share: " << testsupport::colourShare(shot, box, QColor("#a1ec80"));
    EXPECT_LT(testsupport::colourShare(shot, box.translated(0, box.height() * 2), QColor("#a1ec80")),
              0.05); // the line below is not

    // A click on it is a tap on the highlight, not on the page.
    const int taps = r.delegate.count("tap");
    r.clickAt(centre);
    ASSERT_TRUE(
        testsupport::waitFor([&] { return r.delegate.highlightsTapped.size() == 1; }, engineWait));
    EXPECT_EQ(r.delegate.highlightsTapped.first(), token);
    EXPECT_EQ(r.delegate.count("tap"), taps);
    ASSERT_TRUE(r.delegate.tappedHighlightMenu);
    EXPECT_TRUE(r.delegate.tappedHighlightMenu->targetRect.contains(centre));

    QApplication::clipboard()->setText("before");
    r.epub->copyHighlightText(token);
    EXPECT_EQ(QApplication::clipboard()->text(), "Section 0 paragraph 3");

    // Without a selection there is no text, and nothing to highlight.
    r.epub->clearTextSelection();
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return r.runInPage("String(window.getSelection())").toString().isEmpty(); },
        engineWait));
    TextDelegate none;
    r.epub->getSelectionTextAsync(&none);
    ASSERT_TRUE(testsupport::waitFor([&] { return !none.answers.isEmpty(); }, engineWait));
    EXPECT_EQ(none.answers, QStringList({ "" }));
    EXPECT_EQ(none.ok, QList<bool>({ false }));
    r.epub->highlightSelectedText(QString());
    testsupport::wait(300); // no highlight comes: a fixed time, as it proves something does not happen
    EXPECT_EQ(r.highlights()->count(), 1);
}

TEST(EpubAnnotations, HighlightsKeepTheirTextThroughLayoutAndModeChanges)
{
    AnnotatedReader r({ .sections = 2, .paragraphsPerSection = 20 }, QSize(900, 650));
    const auto yellow = r.user->highlighters()[1];
    // One in a paragraph, one across the end of one paragraph into the next, one in the next
    // section.
    const auto inOne = r.annotations->createHighlight(rangeOf("epubcfi(/6/2[ch0]!/4/10[s0p1]/1:10)",
                                                              "epubcfi(/6/2[ch0]!/4/10[s0p1]/1:30)",
                                                              "paragraph 1. Words o"),
                                                      r.user->activeHighlighter());
    const auto across
        = r.annotations->createHighlight(rangeOf("epubcfi(/6/2[ch0]!/4/12[s0p2]/1:500)",
                                                 "epubcfi(/6/2[ch0]!/4/14[s0p3]/1:9)", "..."),
                                         yellow);
    const auto elsewhere
        = r.annotations->createHighlight(rangeOf("epubcfi(/6/4[ch1]!/4/4[s1p0]/1:0)",
                                                 "epubcfi(/6/4[ch1]!/4/4[s1p0]/1:9)", "Section 1"),
                                         yellow);
    ASSERT_TRUE(r.open());
    ASSERT_TRUE(r.drawn(2));
    EXPECT_EQ(r.drawnHighlight(inOne.id).value("text").toString(), "paragraph 1. Words o");
    const QVariantMap spanning = r.drawnHighlight(across.id);
    EXPECT_EQ(spanning.value("pieces").toInt(), 2);
    EXPECT_TRUE(spanning.value("text").toString().endsWith("Section 0"))
        << spanning.value("text").toString().toStdString();
    EXPECT_EQ(r.drawnHighlight(elsewhere.id).value("pieces").toInt(), 0);

    // Marks move no location: the start of the page reads as before.
    const QString start = r.epub->currentLocation()->getCFI();
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*r.epub->currentLocation()); }));
    EXPECT_EQ(r.epub->currentLocation()->getCFI(), start);

    // Paginated in the night mode: the same text, in the night page's colours.
    r.epub->contentControls()->setPaginatedView(true);
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            return r.epub->layout() == EpubBookViewController::Layout::paginated
                && r.epub->pagesInSection() > 1;
        },
        engineWait));
    ASSERT_TRUE(r.navigation([&] { r.epub->contentControls()->setMode(1); }));
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return r.drawnHighlight(inOne.id).value("colour") == "rgb(31, 86, 7)"; },
        engineWait)); // #1F5607
    EXPECT_EQ(r.drawnHighlight(inOne.id).value("text").toString(), "paragraph 1. Words o");
    EXPECT_EQ(r.drawnHighlight(across.id).value("colour").toString(),
              "rgb(80, 74, 0)"); // #504A00
    ASSERT_TRUE(r.navigation([&] {
        r.epub->navigate(*BookViewLocation::fromCfi("epubcfi(/6/2[ch0]!/4/10[s0p1]/1:10)"));
    }));
    // On the screen: the night's page, the highlight over its words in its
    // deep green, screened over the page's dark ground, the words on it
    // standing out 4.5:1.
    const QRect night = r.highlightRect(inOne.id);
    ASSERT_FALSE(night.isEmpty());
    const QColor ground("#2f2f38");
    const QColor mark("#1f5607");
    const auto screened = [](int a, int b) { return 255 - (255 - a) * (255 - b) / 255; };
    const QColor shownMark(screened(mark.red(), ground.red()), screened(mark.green(), ground.green()),
                           screened(mark.blue(), ground.blue()));
    QImage shot;
    EXPECT_TRUE(r.screenShows("bookview-highlight-paginated-night.png", [&](const QImage &screen) {
        return testsupport::colourShare(screen, screen.rect(), ground) > 0.5
            && testsupport::colourShare(screen, night, shownMark) > 0.4;
    }, &shot)) << "the night's share " << testsupport::colourShare(shot, shot.rect(), ground)
               << ", the highlight's " << testsupport::colourShare(shot, night, shownMark);
    const auto words = testsupport::textContrast(shot, night);
    EXPECT_LE(std::abs(words.background.green() - shownMark.green()), 2) << words;
    EXPECT_GE(words.ratio, testsupport::textMinimum) << words;
    EXPECT_EQ(r.probe(BookViewLocation::fromCfi("epubcfi(/6/2[ch0]!/4/10[s0p1]/1:10)"))
                  .value("text")
                  .toString()
                  .left(12),
              "paragraph 1.");

    // Facing pages and continuous scrolling lay the text out again; the marks stay on their words.
    ASSERT_TRUE(r.navigation([&] { r.epub->setPreferFacingPages(true); }));
    EXPECT_EQ(r.drawnHighlight(inOne.id).value("text").toString(), "paragraph 1. Words o");
    ASSERT_TRUE(r.navigation([&] { r.epub->setContinuousScroll(true); }));
    ASSERT_EQ(r.epub->layout(), EpubBookViewController::Layout::continuous);
    EXPECT_EQ(r.drawnHighlight(inOne.id).value("text").toString(), "paragraph 1. Words o");
    EXPECT_EQ(r.drawnHighlight(across.id).value("pieces").toInt(), 2);

    // A changed highlighter recolours its highlights; a deleted highlight goes.
    yellow->setColor(QNHighlighterColorEnum::red);
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return r.drawnHighlight(across.id).value("colour") == "rgb(154, 31, 31)"; },
        engineWait)); // #9A1F1F
    r.highlights()->deleteHighlight(inOne);
    ASSERT_TRUE(r.drawn(1));
    EXPECT_EQ(r.drawnHighlight(inOne.id).value("pieces").toInt(), 0);

    // The next section draws its own.
    ASSERT_TRUE(r.navigation([&] {
        r.epub->navigate(*BookViewLocation::fromCfi("epubcfi(/6/4[ch1]!/4/4[s1p0]/1:0)"));
    }));
    ASSERT_TRUE(r.drawn(1));
    EXPECT_EQ(r.drawnHighlight(elsewhere.id).value("text").toString(), "Section 1");
}

// Highlights in a chapter whose elements have no ids (the places count
// their way down) are each drawn on their words. What changes while a
// section loads (a highlight more, the night mode) is drawn once it is there.
TEST(EpubAnnotations, CountedPlacesAndChangesWhileASectionLoads)
{
    constexpr int lines = 41;
    auto source = std::make_shared<MemoryBookSource>(QStringLiteral("counted-book"));
    source->addSpineItem({ "ch0", "OEBPS/ch0.xhtml", "application/xhtml+xml", false, true },
                         fixture::xhtml("Before", "<p>The chapter before.</p>"));
    QString body = QStringLiteral("<h1>Counted</h1>");
    for (int i = 0; i < lines; ++i)
        body += QStringLiteral("<p>Line %1 of the counted chapter.</p>").arg(i);
    source->addSpineItem({ "ch1", "OEBPS/ch1.xhtml", "application/xhtml+xml", false, true },
                         fixture::xhtml("Counted", body));
    AnnotatedReader r(source);
    // Line i is the (i + 2)th element of the body, after the heading.
    auto line = [&](int i) {
        const QString words = QStringLiteral("Line %1").arg(i);
        const QString at = QStringLiteral("epubcfi(/6/4[ch1]!/4/%1/1:%2)").arg(2 * i + 4);
        return rangeOf(at.arg(0), at.arg(words.size()), words);
    };
    QList<QNHighlightToken> tokens;
    for (int i = 0; i < lines - 1; ++i)
        tokens.append(r.annotations->createHighlight(line(i), r.user->activeHighlighter()));
    ASSERT_TRUE(r.open());
    ASSERT_TRUE(r.drawn(0));

    const auto counted = BookViewLocation::fromCfi("epubcfi(/6/4[ch1]!/4/2)");
    const auto before = BookViewLocation::fromCfi("epubcfi(/6/2[ch0]!/4/2)");
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*counted); }));
    ASSERT_TRUE(r.drawn(lines - 1));
    for (const int i : { 0, 1, 17, lines - 2 }) {
        const QVariantMap drawn = r.drawnHighlight(tokens[i].id);
        EXPECT_EQ(drawn.value("text").toString(), QStringLiteral("Line %1").arg(i)) << i;
        EXPECT_EQ(drawn.value("colour").toString(), "rgb(161, 236, 128)") << i; // #a1ec80
    }
    const QRect first = r.highlightRect(tokens[0].id);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(r.screenShows("bookview-highlights-counted.png", [&](const QImage &screen) {
        return testsupport::colourShare(screen, first, QColor("#a1ec80")) > 0.4;
    })) << "the first line's highlight is on the screen";

    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*before); }));
    ASSERT_TRUE(r.drawn(0));
    ASSERT_TRUE(r.navigation([&] {
        r.epub->navigate(*counted);
        // The load is under way: the page cannot draw yet.
        tokens.append(r.annotations->createHighlight(line(lines - 1), r.user->activeHighlighter()));
        r.epub->contentControls()->setMode(1);
    }));
    ASSERT_TRUE(r.drawn(lines));
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return r.drawnHighlight(tokens[0].id).value("colour") == "rgb(31, 86, 7)"; },
        engineWait)); // #1F5607
    EXPECT_EQ(r.drawnHighlight(tokens.last().id).value("text").toString(), QStringLiteral("Line %1").arg(lines - 1));
    EXPECT_EQ(r.drawnHighlight(tokens.last().id).value("colour").toString(), "rgb(31, 86, 7)");
    EXPECT_EQ(r.drawnHighlight(tokens[17].id).value("text").toString(), "Line 17");
}

// A chapter with many highlights draws those on the screen first, before it
// shows, and the rest in the page's following tasks: the first report of any
// after the jump holds some but not all, the count only grows, and at the end every highlight
// (before the page, on it, after it, overlapping another in the same text,
// nested in one, across two paragraphs) covers its own words.
TEST(EpubAnnotations, AChapterWithManyHighlightsDrawsTheShownOnesFirst)
{
    constexpr int lines = 160;
    auto source = std::make_shared<MemoryBookSource>(QStringLiteral("many-book"));
    source->addSpineItem({ "ch0", "OEBPS/ch0.xhtml", "application/xhtml+xml", false, true },
                         fixture::xhtml("Before", "<p>The chapter before.</p>"));
    QString body = QStringLiteral("<h1>Many</h1>");
    for (int i = 0; i < lines; ++i)
        body += QStringLiteral("<p>Line %1 of the marked chapter.</p>").arg(i);
    source->addSpineItem({ "ch1", "OEBPS/ch1.xhtml", "application/xhtml+xml", false, true },
                         fixture::xhtml("Many", body));
    AnnotatedReader r(source);
    // Line i is the (i + 2)th element of the body, after the heading.
    auto at = [](int i, int offset) {
        return QStringLiteral("epubcfi(/6/4[ch1]!/4/%1/1:%2)").arg(2 * i + 4).arg(offset);
    };
    auto paragraph = [](int i) { return QStringLiteral("Line %1 of the marked chapter.").arg(i); };
    struct Case
    {
        QNHighlightToken token;
        QString text;
    };
    QList<Case> cases;
    auto add = [&](int line, int from, int endLine, int to) {
        const QString text = line == endLine ? paragraph(line).mid(from, to - from)
                                             : paragraph(line).mid(from) + paragraph(endLine).left(to);
        cases.append({ r.annotations->createHighlight(rangeOf(at(line, from), at(endLine, to), text),
                                                      r.user->activeHighlighter()),
                       text });
    };
    for (int i = 0; i < lines; ++i)
        add(i, 0, i, QStringLiteral("Line %1").arg(i).size());
    for (const int i : { 3, 80, 150 }) {
        add(i, 5, i, 14); // overlaps the line's number
        add(i, 18, i, 25); // nested in the next one
        add(i, 15, i, 29);
    }
    add(81, 10, 82, 4); // across two paragraphs
    ASSERT_TRUE(r.open());
    ASSERT_TRUE(r.drawn(0));

    QList<std::pair<int, bool>> reports;
    QObject::connect(r.epub->annotationLayer(), &EpubAnnotationLayer::drawn, r.epub->annotationLayer(), [&] {
        reports.append({ r.epub->annotationLayer()->drawnHighlightCount(),
                         r.epub->annotationLayer()->drawingComplete() });
    });
    // The chapter shows with the highlights on its screen: the count when it
    // first reports itself shown.
    int drawnWhenShown = -1;
    QObject::connect(r.epub, &EpubBookViewController::navigated, r.epub->annotationLayer(), [&] {
        if (drawnWhenShown < 0)
            drawnWhenShown = r.epub->annotationLayer()->drawnHighlightCount();
    });
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*BookViewLocation::fromCfi(at(80, 0))); }));
    const int all = int(cases.size());
    EXPECT_GT(drawnWhenShown, 0);
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            return r.epub->annotationLayer()->drawingComplete() && r.epub->annotationLayer()->drawnHighlightCount() == all;
        },
        engineWait))
        << "drawn " << r.epub->annotationLayer()->drawnHighlightCount();
    // Reports of none may come first, from the chapter left.
    while (!reports.isEmpty() && reports.first().first == 0)
        reports.removeFirst();
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_LT(reports.first().first, all) << "the shown ones came first";
    EXPECT_FALSE(reports.first().second);
    for (qsizetype i = 1; i < reports.size(); ++i)
        EXPECT_GE(reports[i].first, reports[i - 1].first) << i;
    EXPECT_TRUE(reports.last().second);
    for (const Case &c : cases)
        EXPECT_EQ(r.drawnHighlight(c.token.id).value("text").toString(), c.text) << c.token.id;
    for (int i = 0; i < lines; i += 37)
        EXPECT_EQ(r.runInPage(QStringLiteral("document.body.children[%1].textContent").arg(i + 1)).toString(),
                  paragraph(i));
    // Line 81's number (its own highlight, no other over it) on the screen.
    const QRect shown = r.highlightRect(cases[81].token.id);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(r.screenShows("bookview-highlights-many.png", [&](const QImage &screen) {
        return testsupport::colourShare(screen, shown, QColor("#a1ec80")) > 0.4;
    })) << "line 81's highlight is on the screen";
}

// A change draws again only the highlights it touches: the page's other
// marks stay as they were, and a highlight drawn inside another keeps its
// words when the one around it goes.
TEST(EpubAnnotations, AChangeDrawsAgainOnlyTheHighlightsItTouches)
{
    AnnotatedReader r({ .sections = 1, .paragraphsPerSection = 10 });
    const auto yellow = r.user->highlighters()[1];
    const auto green = r.user->activeHighlighter();
    const auto outer = r.annotations->createHighlight(rangeOf("epubcfi(/6/2[ch0]!/4/10[s0p1]/1:0)",
                                                              "epubcfi(/6/2[ch0]!/4/10[s0p1]/1:40)", "..."),
                                                      green);
    const auto inner = r.annotations->createHighlight(rangeOf("epubcfi(/6/2[ch0]!/4/10[s0p1]/1:10)",
                                                              "epubcfi(/6/2[ch0]!/4/10[s0p1]/1:21)", "paragraph 1"),
                                                      green);
    const auto other = r.annotations->createHighlight(rangeOf("epubcfi(/6/2[ch0]!/4/12[s0p2]/1:0)",
                                                              "epubcfi(/6/2[ch0]!/4/12[s0p2]/1:9)", "Section 0"),
                                                      green);
    ASSERT_TRUE(r.open());
    ASSERT_TRUE(r.drawn(3));
    const QString paragraph = r.runInPage("document.getElementById('s0p1').textContent").toString();
    EXPECT_EQ(r.drawnHighlight(inner.id).value("text").toString(), "paragraph 1");
    EXPECT_EQ(r.drawnHighlight(outer.id).value("text").toString(), paragraph.left(40));
    // The boxes drawn now are told apart from those drawn later.
    QHash<qint32, int> drawings;
    auto tag = [&](qint32 id) { drawings[id] = r.drawnHighlight(id).value("drawing").toInt(); };
    auto kept = [&](qint32 id) { return r.drawnHighlight(id).value("drawing").toInt() == drawings.value(id); };
    tag(outer.id);
    tag(inner.id);
    tag(other.id);

    r.highlights()->setHighlighter(inner, yellow);
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return r.drawnHighlight(inner.id).value("colour") == "rgb(244, 237, 117)"; }, engineWait)); // #f4ed75
    EXPECT_FALSE(kept(inner.id)); // drawn again
    EXPECT_TRUE(kept(outer.id));
    EXPECT_TRUE(kept(other.id));
    EXPECT_EQ(r.drawnHighlight(inner.id).value("text").toString(), "paragraph 1");
    EXPECT_TRUE(r.drawn(3));

    r.highlights()->deleteHighlight(outer);
    ASSERT_TRUE(r.drawn(2));
    EXPECT_EQ(r.drawnHighlight(outer.id).value("pieces").toInt(), 0);
    EXPECT_EQ(r.drawnHighlight(inner.id).value("text").toString(), "paragraph 1");
    EXPECT_TRUE(kept(other.id));
    EXPECT_EQ(r.runInPage("document.getElementById('s0p1').textContent").toString(), paragraph);
}

// For a margin beside the page: where each noted highlight starts, in the
// view's pixels and the content's coordinates, with the content's height,
// scroll position and pages; scrolled, paginated and on facing pages. A
// highlight without a note (or with spaces only) has no place.
TEST(EpubAnnotations, NotedHighlightsArePlacedWhereTheirTextStarts)
{
    AnnotatedReader r({ .sections = 2, .paragraphsPerSection = 20 }, QSize(1100, 650));
    const auto first = r.annotations->createHighlight(rangeOf("epubcfi(/6/2[ch0]!/4/10[s0p1]/1:10)",
                                                              "epubcfi(/6/2[ch0]!/4/10[s0p1]/1:30)", "a"),
                                                      r.user->activeHighlighter());
    const auto second = r.annotations->createHighlight(rangeOf("epubcfi(/6/2[ch0]!/4/14[s0p3]/1:0)",
                                                               "epubcfi(/6/2[ch0]!/4/14[s0p3]/1:9)", "b"),
                                                       r.user->activeHighlighter());
    const auto blank = r.annotations->createHighlight(rangeOf("epubcfi(/6/2[ch0]!/4/12[s0p2]/1:0)",
                                                              "epubcfi(/6/2[ch0]!/4/12[s0p2]/1:9)", "c"),
                                                      r.user->activeHighlighter());
    r.highlights()->setNoteText(first, QStringLiteral("first"));
    r.highlights()->setNoteText(second, QStringLiteral("\n"));
    r.highlights()->setNoteText(blank, QStringLiteral(" \t "));

    QList<QNContentPoiNote> notes;
    QList<QNContentPoiPageBoundary> pages;
    double scroll = 0;
    double height = 0;
    QNCallbackForContentPointsOfInterest callback;
    callback.reloaded = [&](const QList<QNContentPoiNote> &n, std::shared_ptr<QNHighlightCollection>,
                            const QList<QNContentPoiPageBoundary> &p) {
        notes = n;
        pages = p;
    };
    callback.scrolled = [&](double y) { scroll = y; };
    callback.heightChanged = [&](double h) { height = h; };
    const auto connection = r.epub->contentPointOfInterestSet()->observeChanges(callback);
    ASSERT_TRUE(r.open());
    ASSERT_TRUE(r.drawn(3));
    // The highlights are drawn as the section opens; its image comes after
    // and moves the text below it: the places are compared once it is in.
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return r.runInPage("Array.from(document.images).every(function(i){return i.complete;})").toBool(); },
        engineWait));

    // Each note where its highlight's first piece is in the view.
    const auto placedAtTheirText = [&](bool paged) -> ::testing::AssertionResult {
        const bool placed = testsupport::waitFor(
            [&] {
                // Scrolled, both; paginated, those on the pages in view.
                QList<QNHighlightToken> expected;
                for (const QNHighlightToken token : { first, second }) {
                    if (!paged || r.highlightRect(token.id).intersects(r.controller->view()->rect()))
                        expected.append(token);
                }
                if (expected.isEmpty() || notes.size() != expected.size())
                    return false;
                for (qsizetype i = 0; i < notes.size(); ++i) {
                    if (!expected.contains(notes[i].highlight) || (i > 0 && notes[i - 1].yLocation > notes[i].yLocation))
                        return false;
                }
                // A copy: asking the page where a highlight is runs the event
                // loop, where the notes may be told again.
                for (const QNContentPoiNote &note : QList<QNContentPoiNote>(notes)) {
                    const QRect shown = r.highlightRect(note.highlight.id);
                    if (shown.isNull() || std::abs(note.yLocation - scroll - shown.top()) > 1.5)
                        return false;
                }
                return paged ? scroll == 0 && std::abs(height - r.controller->view()->height()) <= 1.5
                             : height > r.controller->view()->height();
            },
            engineWait);
        if (placed)
            return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure();
        failure << "scroll " << scroll << ", height " << height << " in a view " << r.controller->view()->height()
                << " high;";
        for (const QNContentPoiNote &note : QList<QNContentPoiNote>(notes))
            failure << " note " << note.highlight.id << " at " << note.yLocation << " (its text at "
                    << r.highlightRect(note.highlight.id).top() << ")";
        return failure;
    };
    ASSERT_TRUE(placedAtTheirText(false));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].bottomPage);
    EXPECT_EQ(pages[0].height, height);

    // Scrolled down, the notes stay where they are in the content.
    const double firstY = notes[0].yLocation;
    r.runInPage(QStringLiteral("(document.scrollingElement||document.documentElement).scrollTop=120"));
    ASSERT_TRUE(testsupport::waitFor([&] { return scroll > 100; }, engineWait));
    EXPECT_NEAR(notes[0].yLocation, firstY, 0.5);
    // A margin scrolls the content.
    r.epub->contentPointOfInterestSet()->setScrollPos(0);
    ASSERT_TRUE(testsupport::waitFor([&] { return scroll == 0; }, engineWait));

    // Paginated: the page in view, one page or two facing ones, each as high as the view.
    r.epub->contentControls()->setPaginatedView(true);
    ASSERT_TRUE(testsupport::waitFor([&] { return r.epub->layout() == EpubBookViewController::Layout::paginated; },
                                engineWait));
    ASSERT_TRUE(placedAtTheirText(true));
    EXPECT_EQ(pages.size(), 1);
    ASSERT_TRUE(r.navigation([&] { r.epub->setPreferFacingPages(true); }));
    ASSERT_EQ(r.epub->columnsShown(), 2);
    ASSERT_TRUE(placedAtTheirText(true));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].bottomPage && pages[1].bottomPage);
    // Each note on the page it is on (the second passage begins the right-hand page).
    for (const QNContentPoiNote &note : QList<QNContentPoiNote>(notes))
        EXPECT_EQ(note.startingPage, r.highlightRect(note.highlight.id).center().x() >= r.controller->view()->width() / 2 ? 1 : 0);

    // The note taken away, its place goes.
    r.highlights()->setNoteText(first, QString());
    ASSERT_TRUE(testsupport::waitFor([&] { return notes.size() == 1 && notes[0].highlight == second; }, engineWait));
}

TEST(EpubAnnotations, FastHighlightingHighlightsAFinishedSelection)
{
    AnnotatedReader r;
    ASSERT_TRUE(r.open());
    r.epub->setFastHighlightMode(true);
    const auto [from, to] = r.textSpan("s0p4", 10, 20);
    r.drag(from, to);
    ASSERT_TRUE(
        testsupport::waitFor([&] { return r.delegate.highlightsCreated.size() == 1; }, engineWait));
    EXPECT_EQ(r.delegate.highlightsCreated.first().second, "fastHighlight");
    EXPECT_EQ(r.highlights()->getSelectionText(r.delegate.highlightsCreated.first().first),
              "paragraph 4");
    // The selection is gone as the highlight comes, and its menu with it.
    EXPECT_TRUE(r.delegate.selectedText.isEmpty());
    const qsizetype created = r.delegate.events.indexOf("highlightCreated");
    ASSERT_GT(created, 0);
    EXPECT_EQ(r.delegate.events.at(created - 1), "selection") << r.delegate.events.join(",").toStdString();
    ASSERT_TRUE(r.drawn(1));
}

TEST(EpubAnnotations, TheMenuFollowsItsTargetWhileTheReaderScrolls)
{
    AnnotatedReader r;
    ASSERT_TRUE(r.open());
    const auto [from, to] = r.textSpan("s0p6", 0, 8);
    r.drag(from, to);
    ASSERT_TRUE(
        testsupport::waitFor([&] { return r.delegate.selectedText == "Section 0"; }, engineWait));
    ASSERT_TRUE(r.delegate.menuLocation);
    MenuDelegate menu;
    r.delegate.menuLocation->setDelegate(&menu);
    const QRectF before = r.delegate.menuLocation->targetRect;

    r.runInPage("window.scrollBy(0, 40)");
    ASSERT_TRUE(testsupport::waitFor([&] { return menu.calls.contains("show"); }, engineWait))
        << menu.calls.join(",").toStdString();
    EXPECT_EQ(menu.calls.first(), "hide");
    EXPECT_NEAR(menu.rects.last().top(), before.top() - 40, 2);
    EXPECT_TRUE(r.delegate.menuLocation->menuIsVisible());

    // Going elsewhere takes the target away.
    ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    EXPECT_EQ(menu.calls.last(), "dismiss");
    const int calls = menu.calls.size();
    r.runInPage("window.scrollBy(0, 40)");
    // The menu is not called again: a fixed time, as it proves something does not happen.
    testsupport::wait(400);
    EXPECT_EQ(menu.calls.size(), calls);
}

TEST(EpubAnnotations, ABookmarkLandsAtTheCurrentPlace)
{
    AnnotatedReader r;
    ASSERT_TRUE(r.open());
    ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    const QString here = r.epub->currentLocation()->getCFI();
    ASSERT_TRUE(r.controller->makeUserBookmark());
    const auto bookmarks = r.annotations->bookmarks();
    ASSERT_EQ(bookmarks->count(), 1);
    EXPECT_EQ(bookmarks->getBookLocation(bookmarks->tokens().first())->getCFI(), here);
    EXPECT_FALSE(r.controller->makeUserBookmark()); // that place has one
    // Going back to the bookmark shows the same place.
    ASSERT_TRUE(r.navigation([&] { r.epub->previousPage(); }));
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*BookViewLocation::fromCfi(here)); }));
    EXPECT_EQ(r.epub->currentLocation()->getCFI(), here);
    r.controller->setAnnotations(nullptr);
    ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    EXPECT_FALSE(r.controller->makeUserBookmark()); // nobody signed in
}

TEST(EpubAnnotations, PracticeQuestionIconsReportTheirClicks)
{
    AnnotatedReader r;
    ASSERT_TRUE(r.open());
    const QString start = r.epub->currentLocation()->getCFI();
    ASSERT_NE(r.epub->contentPointOfInterestSet(), nullptr);
    auto enrichments = std::make_shared<QNDrillwiseEnrichmentCollection>(
        QList<QNDrillwiseEnrichmentCollection::Enrichment> {
            { "set-a", "quiz", "single", 3,
              *QNBookLocation::fromText("epubcfi(/6/2[ch0]!/4/12[s0p2]/1:0)") },
            { "set-b", "quiz", "single", 2,
              *QNBookLocation::fromText("epubcfi(/6/4[ch1]!/4/4[s1p0]/1:0)") } });
    r.epub->contentPointOfInterestSet()->setDrillwiseEnrichmentCollection(enrichments);
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            return r.runInPage("document.querySelectorAll('[data-pagemoor-marker]').length").toInt()
                == 1;
        },
        engineWait));
    // The icon sits before the paragraph's text and moves no location.
    EXPECT_EQ(
        r.runInPage(
             "document.getElementById('s0p2').firstChild.getAttribute('data-pagemoor-marker')")
            .toString(),
        "1");
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*BookViewLocation::fromCfi(start)); }));
    EXPECT_EQ(r.epub->currentLocation()->getCFI(), start);
    EXPECT_EQ(r.probe(BookViewLocation::fromCfi("epubcfi(/6/2[ch0]!/4/12[s0p2]/1:0)"))
                  .value("text")
                  .toString()
                  .left(9),
              "Section 0");

    const QVariantList icon
        = r.runInPage("(function(){var m=document.querySelector('[data-pagemoor-marker]');"
                      "m.scrollIntoView({block:'center'});var b=m.getBoundingClientRect();"
                      "return [b.left,b.top,b.width,b.height];})()")
              .toList();
    ASSERT_EQ(icon.size(), 4);
    ASSERT_TRUE(r.framesDrawn()) << "the scroll to the icon is drawn";
    const double zoom = r.epub->webView()->zoomFactor();
    const QRect iconBox = QRectF(icon[0].toDouble() * zoom, icon[1].toDouble() * zoom, icon[2].toDouble() * zoom,
                                 icon[3].toDouble() * zoom)
                              .toAlignedRect();
    const QPoint at = iconBox.center();
    // The icon's blue disc is on the screen where the click goes.
    QImage shot;
    EXPECT_TRUE(r.screenShows("bookview-practice-icon.png", [&](const QImage &screen) {
        return testsupport::colourShare(screen, iconBox, QColor("#2372bc")) > 0.4;
    }, &shot)) << "the icon's share of its blue: " << testsupport::colourShare(shot, iconBox, QColor("#2372bc"));
    r.clickAt(at);
    ASSERT_TRUE(testsupport::waitFor([&] { return r.delegate.iconsClicked.size() == 1; }, engineWait));
    EXPECT_EQ(r.delegate.iconsClicked.first(), QNDrillwiseEnrichmentToken { 1 });

    r.epub->contentPointOfInterestSet()->setDrillwiseEnrichmentCollection(nullptr);
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            return r.runInPage("document.querySelectorAll('[data-pagemoor-marker]').length").toInt()
                == 0;
        },
        engineWait));
    EXPECT_EQ(
        r.runInPage("document.getElementById('s0p2').textContent.indexOf('Section 0')").toInt(), 0);
}

TEST(EpubAnnotations, ABookScriptCannotForgeHighlightsOrIcons)
{
    auto source = std::make_shared<MemoryBookSource>(QStringLiteral("forging-book"));
    // A section copies the engine's marks onto its own elements, hoping a
    // click on them tells the application something.
    const QString body = QStringLiteral(
        "<p id=\"a\">A plain paragraph to click on.</p>"
        "<p id=\"b\"><span id=\"fakeHighlight\" data-pagemoor-added=\"\" "
        "data-pagemoor-highlight=\"1\">forged highlight</span></p>"
        "<p id=\"c\"><span id=\"fakeIcon\" data-pagemoor-added=\"\" "
        "data-pagemoor-marker=\"1\">forged icon</span></p>"
        "<script>document.title='ran:'+typeof window.__pagemoorEngineParts;</script>");
    source->addSpineItem({ "s", "OEBPS/s.xhtml", "application/xhtml+xml", true, true },
                         fixture::xhtml("Forging", body));
    RecordingDelegate delegate;
    auto controller = ViewerBookViewController::create(source);
    auto *epub = static_cast<EpubBookViewController *>(controller.get());
    controller->setBookReaderDelegate(&delegate);
    QTemporaryDir dir;
    auto db = StorageDatabase::open(dir.filePath("store.sqlite"),
                                    StorageDatabase::UpgradePolicy::perform);
    auto user = UserAnnotations::forEntity(db->root()->getOrCreateChild("reader"), { "Green" },
                                           { QNHighlighterColorEnum::green });
    auto annotations = user->book(source->bookId());
    // Highlight 1 and icon 1 exist, elsewhere: a forged click must not name them.
    annotations->createHighlight(
        rangeOf("epubcfi(/6/2[s]!/4/2[a]/1:0)", "epubcfi(/6/2[s]!/4/2[a]/1:7)", "A plain"),
        user->activeHighlighter());
    controller->setAnnotations(annotations);
    epub->contentPointOfInterestSet()->setDrillwiseEnrichmentCollection(
        std::make_shared<QNDrillwiseEnrichmentCollection>(
            QList<QNDrillwiseEnrichmentCollection::Enrichment> {
                { "set", "quiz", "", 1,
                  *QNBookLocation::fromText("epubcfi(/6/2[s]!/4/2[a]/1:10)") } }));
    controller->view()->resize(800, 600);
    controller->view()->show();
    const int before = delegate.count("didNavigate");
    epub->start();
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            return delegate.count("didNavigate") > before
                && epub->annotationLayer()->drawnHighlightCount() == 1;
        },
        engineWait));
    // No script of the book runs, though its package declares it scripted:
    // the engine's script and its helpers are all the more out of its reach.
    testsupport::wait(600); // proves the book's script does not run
    EXPECT_EQ(epub->webView()->page()->title(), "Forging");

    for (const QString id : { "fakeHighlight", "fakeIcon" }) {
        bool answered = false;
        const QVariantList p
            = testsupport::runInPage(
                  epub->webView()->page(),
                  QStringLiteral(
                      "(function(){var r=document.getElementById('%1').getBoundingClientRect();"
                      "return [r.left+r.width/2,r.top+r.height/2];})()")
                      .arg(id),
                  &answered, engineWait)
                  .toList();
        ASSERT_TRUE(answered);
        ASSERT_EQ(p.size(), 2);
        QWidget *target = epub->webView()->focusProxy();
        const QPoint at(int(p[0].toDouble()), int(p[1].toDouble()));
        QTest::mouseMove(target, at);
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        ASSERT_TRUE(testsupport::waitFor([&] { return delegate.count("tap") >= 1; }, engineWait))
            << id.toStdString();
        delegate.events.removeAll("tap");
    }
    EXPECT_TRUE(delegate.highlightsTapped.isEmpty());
    EXPECT_TRUE(delegate.iconsClicked.isEmpty());
}
