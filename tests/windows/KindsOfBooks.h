// Published kinds of EPUB 3 books built in code (vertical writing with the
// book's own style sheet, pictures placed in the reading order, fixed-layout
// spreads, right-to-left pages), a home that holds one of them, and the
// test's side of reading it in the built application: the book opened from
// its card, pages turned with the keys, View menu settings, and the page's
// lines checked on the screen.
#pragma once

#include "StoredBookState.h"
#include "StoredSignIn.h"
#include "support/AppProcess.h"
#include "support/EpubWriter.h"
#include "support/ScreenRegions.h"
#include "support/Waits.h"

#include "tessellor/books/Cfi.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace apptest {

// Three chapters of thirty short paragraphs, the plainest book to read.
inline bool writeChapters(const QString &path)
{
    testsupport::EpubWriter writer;
    writer.setTitle(QStringLiteral("Harbour Lights"));
    writer.addSections(3, 30);
    return writer.write(path);
}

inline bool writeVertical(const QString &path)
{
    testsupport::EpubWriter writer;
    writer.setTitle(QStringLiteral("A Vertical Story")).setLanguage("ja").setPageProgressionDirection("rtl");
    writer.addFile("css/vertical.css",
                   "html { -epub-writing-mode: vertical-rl; writing-mode: vertical-rl; font-size: 14pt;"
                   " margin: 1em auto; padding: 0 1em; max-height: 28em; }\n"
                   "body { margin: 0; }\np { margin: 0; line-height: 1.75; text-indent: 1em; }\n",
                   "text/css");
    for (int s = 0; s < 2; ++s) {
        testsupport::EpubSection section(QStringLiteral("s%1").arg(s), QStringLiteral("第%1章").arg(s + 1));
        section.styleSheets = QStringList { QStringLiteral("../css/vertical.css") };
        section.body = testsupport::EpubWriter::paragraphs(QStringLiteral("s%1p").arg(s), 24,
                                  QStringLiteral("吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。"));
        writer.addSection(section);
    }
    return writer.write(path);
}

inline bool writePictures(const QString &path)
{
    testsupport::EpubWriter writer;
    writer.setTitle(QStringLiteral("A Book of Plates"));
    writer.addSections(1);
    for (const char *id : { "plate1", "plate2" }) {
        testsupport::EpubSection fallback(QStringLiteral("%1-page").arg(QLatin1String(id)), QString());
        fallback.inSpine = false;
        fallback.body = QStringLiteral("<img src=\"../images/%1.png\" alt=\"A plate\"/>").arg(QLatin1String(id));
        writer.addSection(fallback);
        testsupport::EpubSection plate(QString::fromLatin1(id), QString());
        plate.href = QStringLiteral("images/%1.png").arg(QLatin1String(id));
        plate.mediaType = QStringLiteral("image/png");
        plate.bytes = testsupport::EpubWriter::pngImage(1200, 1800, "darkred");
        plate.fallback = fallback.id;
        writer.addSection(plate);
    }
    writer.addSections(3);
    return writer.write(path);
}

// The colours of the spreads' pages, the first page's first.
inline const QColor spreadColours[] = { QColor(0xc0, 0x39, 0x2b), QColor(0x29, 0x80, 0xb9), QColor(0x27, 0xae, 0x60),
                                 QColor(0x8e, 0x44, 0xad) };

// Which of two places comes first in the book: below zero, zero or above.
inline int cfiOrder(const QString &a, const QString &b)
{
    const auto first = tessellor::Cfi::parse(a);
    const auto second = tessellor::Cfi::parse(b);
    return first && second ? first->compare(*second) : 0;
}

inline bool writeSpreads(const QString &path)
{
    testsupport::EpubWriter writer;
    writer.setTitle(QStringLiteral("Big Picture Spreads"));
    writer.addMeta(QStringLiteral("rendition:layout"), QStringLiteral("pre-paginated"));
    writer.addMeta(QStringLiteral("rendition:spread"), QStringLiteral("landscape"));
    for (int i = 0; i < 8; ++i) {
        testsupport::EpubSection page(QStringLiteral("p%1").arg(i), QString());
        page.viewport = QStringLiteral("width=600, height=800");
        page.style = QStringLiteral("html, body { margin: 0; padding: 0; width: 600px; height: 800px; }");
        page.body = QStringLiteral("<div style=\"width:600px;height:800px;background:%1\">"
                                   "<p style=\"margin:0;padding:60px;font-size:160px;color:#ffffff\">%2</p></div>")
                        .arg(spreadColours[i % 4].name())
                        .arg(i + 1);
        writer.addSection(page);
    }
    writer.setPageCount(8);
    return writer.write(path);
}

inline bool writeRightToLeft(const QString &path)
{
    testsupport::EpubWriter writer;
    writer.setTitle(QStringLiteral("ספר הדרכים")).setLanguage("he").setPageProgressionDirection("rtl")
        .setContentDirection("rtl");
    for (int s = 0; s < 2; ++s) {
        testsupport::EpubSection section(QStringLiteral("s%1").arg(s), QStringLiteral("פרק %1").arg(s + 1));
        section.body = testsupport::EpubWriter::paragraphs(QStringLiteral("s%1p").arg(s), 30,
                                                           QStringLiteral("מילים של האחו רצות לאורך הדף."));
        writer.addSection(section);
    }
    return writer.write(path);
}

// A home whose account is signed in, its library holding one book.
class OneBookHome : public AppHome
{
public:
    enum class Contents { closed, open };

    // `settings`: lines of the application's settings ("Appearance=2");
    // `contents`: whether the book opens with its contents panel beside the
    // page (by default the page has the window's width).
    OneBookHome(const QString &id, const std::function<bool(const QString &)> &write,
                const QStringList &settings = {}, Contents contents = Contents::closed,
                const QString &suffix = QStringLiteral(".epub"))
        : AppHome(settings)
    {
        const QString path = m_dir.filePath(id + suffix);
        m_ready = write(path)
            && storeSignedInAccount(m_dir.path(), QStringLiteral("reader@example.org"), { { path, id, true } })
            && (contents == Contents::open || storeContentsClosed(m_dir.path(), { id }));
    }
    bool isReady() const { return isValid() && m_ready; }

private:
    bool m_ready = false;
};

// Reading one book of a OneBookHome in the running application.
class BookScreenTest : public AppScreenTest
{
protected:
    // Starts the application on a home holding the one book `id` and opens
    // it from its card: the reader shows it and has stored its first place.
    ::testing::AssertionResult openBook(RunningApplication &app, const QString &id)
    {
        m_id = id;
        for (const char *line : { "library books: 1", "have bookOpenHistory" }) {
            if (!app.waitForLog(QString::fromLatin1(line), 1, 60000))
                return ::testing::AssertionFailure() << "no \"" << line << "\"\n" << app.log().toStdString();
        }
        const auto frame = waitForLibrary();
        if (!frame)
            return ::testing::AssertionFailure() << "no library window";
        m_window = *frame;
        if (auto result = openCardByKeys(m_window, 0); !result)
            return result;
        if (!app.waitForLog(QStringLiteral("reading position of ") + id, 1, 90000))
            return ::testing::AssertionFailure() << id.toStdString() << " did not open\n" << app.log().toStdString();
        return ::testing::AssertionSuccess();
    }

    int placesStored(const RunningApplication &app) const { return storedPlaces(app, m_id).size(); }

    // Presses a page key in the book (Page Down, whichever way the book's
    // pages go) and waits for the place it stores.
    ::testing::AssertionResult turn(RunningApplication &app, const QString &key = QStringLiteral("Next"))
    {
        const QString before = storedPlaces(app, m_id).value(placesStored(app) - 1);
        pointInto(m_window);
        m_x.key(key);
        if (waitForNewPlace(app, m_id, before).isEmpty()) {
            screenshot(QStringLiteral("moved-nothing"));
            return ::testing::AssertionFailure() << "the " << key.toStdString() << " key moved nothing\n"
                                                 << app.log().toStdString();
        }
        return ::testing::AssertionSuccess();
    }

    // Double Page from the View menu, found by its name.
    ::testing::AssertionResult doublePage(RunningApplication &app)
    {
        const QString line = QStringLiteral("reader command: Double Page");
        const int times = app.count(line);
        m_x.click(QPoint(m_window.left() + 40, m_window.center().y()));
        if (auto chosen = chooseMenuItem(app, [&] { m_x.key(QStringLiteral("v"), { QStringLiteral("Alt_L") }); },
                                         QStringLiteral("Double Page"), true);
            !chosen)
            return chosen;
        if (!app.waitForLog(line, times + 1))
            return ::testing::AssertionFailure() << "no Double Page\n" << app.log().toStdString();
        return ::testing::AssertionSuccess();
    }

    // The reader's scrolling setting, Continuous Scrolling in the View menu,
    // turned on or off.
    ::testing::AssertionResult continuousScrolling(RunningApplication &app)
    {
        const QString line = QStringLiteral("reader command: Continuous Scrolling");
        const int times = app.count(line);
        m_x.click(QPoint(m_window.left() + 40, m_window.center().y()));
        if (auto chosen = chooseMenuItem(app, [&] { m_x.key(QStringLiteral("v"), { QStringLiteral("Alt_L") }); },
                                         QStringLiteral("Continuous Scrolling"), true);
            !chosen)
            return chosen;
        if (!app.waitForLog(line, times + 1))
            return ::testing::AssertionFailure() << "no Continuous Scrolling\n" << app.log().toStdString();
        return ::testing::AssertionSuccess();
    }

    // The page's view on the screen: across, as wide as the ground of the
    // navigation bar under it (the window's side strips are grey); down,
    // from under the toolbar to above the navigation bar.
    QRect pageArea(const QImage &screen) const
    {
        const int y = m_window.bottom() - 5;
        const QRgb bar = screen.pixel(m_window.center().x(), y);
        const auto ofBar = [&](int x) { return screen.pixel(x, y) == bar; };
        int left = m_window.left();
        int right = m_window.right();
        while (left < right && !ofBar(left))
            ++left;
        while (right > left && !ofBar(right))
            --right;
        return QRect(QPoint(left, m_window.top() + 99), QPoint(right, m_window.bottom() - 40));
    }

    // Where the page's lines are cut or run under a bar: ink (dark pixels)
    // at the page's edges along the lines' length, the top and bottom edge
    // for lines that run down, the left and right one for lines that run
    // across. The scroll bar's room (and its dark arrows) along the other
    // edge is left out, and so is the middle of the top and bottom edges,
    // where the Previous and Next buttons of a scrolled section stand over
    // the page. An empty text when the lines stand whole.
    static QString cutLines(const QImage &screen, const QRect &area, bool linesRunDown)
    {
        const auto ink = [&](int x, int y) { return QColor(screen.pixel(x, y)).lightness() < 100; };
        constexpr int edge = 6;
        constexpr int scrollBar = 16;
        if (linesRunDown) {
            for (int x = area.left() + 20; x <= area.right() - 20; ++x) {
                if (std::abs(x - area.center().x()) < 110)
                    continue;
                for (int y = area.top(); y < area.top() + edge; ++y)
                    if (ink(x, y))
                        return QStringLiteral("ink at the top edge at %1,%2").arg(x).arg(y);
                for (int y = area.bottom() - scrollBar - edge; y <= area.bottom(); ++y)
                    if (ink(x, y))
                        return QStringLiteral("ink at the bottom edge at %1,%2").arg(x).arg(y);
            }
            return QString();
        }
        for (int y = area.top() + 20; y <= area.bottom() - 20; ++y) {
            for (int x = area.left(); x < area.left() + edge; ++x)
                if (ink(x, y))
                    return QStringLiteral("ink at the left edge at %1,%2").arg(x).arg(y);
            for (int x = area.right() - scrollBar - edge; x <= area.right(); ++x)
                if (ink(x, y))
                    return QStringLiteral("ink at the right edge at %1,%2").arg(x).arg(y);
        }
        return QString();
    }

    // Waits until the settled screen shows the page's lines whole.
    ::testing::AssertionResult linesStandWhole(bool linesRunDown)
    {
        QString cut;
        if (testsupport::waitFor([&] {
                const QImage screen = testsupport::settledScreen([&] { return m_x.grabScreen(); });
                cut = cutLines(screen, pageArea(screen), linesRunDown);
                return cut.isEmpty();
            }, 20000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << cut.toStdString();
    }

    QRect m_window;
    QString m_id;
};

} // namespace apptest
