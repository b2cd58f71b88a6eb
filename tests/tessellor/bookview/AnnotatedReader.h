// A reflowable book's view under test with the reader's marks: a user with
// the usual highlighters, and helpers that select, read back and find the
// highlights drawn in the page.
#pragma once

#include "EpubReader.h"

#include "tessellor/annotations/BookAnnotations.h"
#include "tessellor/annotations/QNBookmarkCollection.h"
#include "tessellor/annotations/QNDrillwiseEnrichmentCollection.h"
#include "tessellor/annotations/QNHighlightCollection.h"
#include "tessellor/annotations/QNHighlighter.h"
#include "tessellor/annotations/UserAnnotations.h"
#include "tessellor/bookview/epub/EpubAnnotationLayer.h"
#include "tessellor/bookview/QNContentPointOfInterestSet.h"
#include "tessellor/core/QNTaskDelegateForString.h"
#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"

#include "support/ScreenRegions.h"
#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <QThread>

using namespace tessellor;

QT_BEGIN_NAMESPACE
// Texts in failure messages as text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// A reader whose user has the usual four highlighters, Groovy Green active.
struct AnnotatedReader : Reader
{
    explicit AnnotatedReader(const fixture::Options &options = {}, QSize size = QSize(800, 600))
        : Reader(options, size)
    {
        annotate();
    }
    explicit AnnotatedReader(std::shared_ptr<const BookViewSource> book, QSize size = QSize(800, 600))
        : Reader(std::move(book), size)
    {
        annotate();
    }
    void annotate()
    {
        EXPECT_TRUE(dir.isValid());
        db = StorageDatabase::open(dir.filePath("store.sqlite"),
                                   StorageDatabase::UpgradePolicy::perform);
        user = UserAnnotations::forEntity(
            db->root()->getOrCreateChild("reader"),
            { "Groovy Green", "Mellow Yellow", "Outrageous Orange", "Peachy Pink" },
            { QNHighlighterColorEnum::green, QNHighlighterColorEnum::yellow,
              QNHighlighterColorEnum::orange, QNHighlighterColorEnum::pink });
        annotations = user->book(source->bookId());
        controller->setAnnotations(annotations);
    }

    // Waits until the page has drawn `count` highlights.
    ::testing::AssertionResult drawn(int count)
    {
        if (!testsupport::waitFor(
                [&] { return epub->annotationLayer()->drawnHighlightCount() == count; },
                engineWait))
            return ::testing::AssertionFailure()
                << "drawn " << epub->annotationLayer()->drawnHighlightCount();
        return ::testing::AssertionSuccess();
    }

    // Where characters of an element's first text lie in the view: the left
    // edge of `from` and the right edge of `to`, on the middle of the line.
    std::pair<QPoint, QPoint> textSpan(const QString &id, int from, int to)
    {
        const QVariantList r
            = runInPage(QStringLiteral(
                            "(function(){var "
                            "e=document.getElementById('%1');e.scrollIntoView({block:'center'});"
                            "var t=e.firstChild;var g=document.createRange();"
                            "g.setStart(t,%2);g.setEnd(t,%2+1);var a=g.getClientRects()[0];"
                            "g.setStart(t,%3);g.setEnd(t,%3+1);var b=g.getClientRects()[0];"
                            "return [a.left,a.top+a.height/2,b.right,b.top+b.height/2];})()")
                            .arg(id)
                            .arg(from)
                            .arg(to))
                  .toList();
        EXPECT_EQ(r.size(), 4);
        if (r.size() != 4)
            return {};
        const double zoom = epub->webView()->zoomFactor();
        return { QPoint(int(r[0].toDouble() * zoom) + 1, int(r[1].toDouble() * zoom)),
                 QPoint(int(r[2].toDouble() * zoom) - 1, int(r[3].toDouble() * zoom)) };
    }

    // Drags through the text once scrolling into view has settled.
    void drag(QPoint from, QPoint to)
    {
        ASSERT_TRUE(framesDrawn()) << "the scroll into view is drawn";
        dragInView(from, to);
    }

    void clickAt(QPoint at)
    {
        QWidget *target = epub->webView()->focusProxy();
        ASSERT_NE(target, nullptr);
        QTest::mouseMove(target, at);
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
    }

    // What the page draws a highlight over: its text, its pieces of text,
    // its boxes in the view and their colour (no pieces: not drawn).
    QVariantMap drawnHighlight(qint32 id)
    {
        const QVariantMap drawing
            = runInPage(QStringLiteral("window.__pagemoorEngineParts.highlightDrawing(%1)").arg(id)).toMap();
        if (drawing.isEmpty())
            return { { "text", QString() }, { "pieces", 0 }, { "colour", QString() } };
        return drawing;
    }

    // The first drawn box of a highlight, in the view.
    QRect highlightRect(qint32 id)
    {
        const QVariantList rects = drawnHighlight(id).value("rects").toList();
        if (rects.isEmpty())
            return {};
        const QVariantMap r = rects.first().toMap();
        const double zoom = epub->webView()->zoomFactor();
        return QRectF(r["x"].toDouble() * zoom, r["y"].toDouble() * zoom, r["w"].toDouble() * zoom,
                      r["h"].toDouble() * zoom)
            .toAlignedRect();
    }

    std::shared_ptr<QNHighlightCollection> highlights() { return annotations->highlights(); }

    QTemporaryDir dir;
    std::shared_ptr<StorageDatabase> db;
    std::shared_ptr<UserAnnotations> user;
    std::shared_ptr<BookAnnotations> annotations;
};

class TextDelegate : public QNTaskDelegateForString
{
public:
    void onComplete(const QString &text, const QNTaskError &error) override
    {
        answers << text;
        ok << error.noError();
        onGuiThread = QThread::currentThread() == qApp->thread();
    }
    QStringList answers;
    QList<bool> ok;
    bool onGuiThread = false;
};

class MenuDelegate : public QNMenuInteractionDelegate
{
public:
    void hideMenuForInteraction() override { calls << "hide"; }
    void showMenuWithUpdatedTargetRect(const QRectF &rect) override
    {
        calls << "show";
        rects << rect;
    }
    void dismissMenu() override { calls << "dismiss"; }
    QStringList calls;
    QList<QRectF> rects;
};

QNBookTextRange rangeOf(const QString &from, const QString &to, const QString &text)
{
    return *QNBookTextRange::between(*QNBookLocation::fromText(from), *QNBookLocation::fromText(to),
                                     text);
}

} // namespace
