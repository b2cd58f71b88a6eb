// The services every control and view leans on: accessibility switches,
// the keyboard focus ring and text measurement.
#include "app/style/AccessibilitySettings.h"
#include "app/style/FocusRingOverlay.h"
#include "app/style/PaletteColors.h"
#include "app/style/TextMeasuring.h"
#include "support/Contrast.h"
#include "support/LiveAppearance.h"
#include "support/Waits.h"

#include <QParallelAnimationGroup>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// Sets the switch for one scope and puts the earlier value back at its end, also when a failed
// ASSERT leaves the test early. The settings object is shared by the whole process, so a value
// left behind would reach later tests. Scopes may be nested, each restoring what it found.
struct FullKeyboardAccess {
    explicit FullKeyboardAccess(bool on)
        : m_before(AccessibilitySettings::instance().isFullKeyboardAccessEnabled())
    {
        AccessibilitySettings::instance().setFullKeyboardAccessEnabled(on);
    }
    ~FullKeyboardAccess() { AccessibilitySettings::instance().setFullKeyboardAccessEnabled(m_before); }
    bool m_before;
};

} // namespace

TEST(AccessibilitySettings, DefaultsAndPersistence)
{
    auto &settings = AccessibilitySettings::instance();
    EXPECT_TRUE(settings.isFullKeyboardAccessEnabled());
    EXPECT_FALSE(settings.shouldReduceMotion());

    QSignalSpy changed(&settings, &AccessibilitySettings::reduceMotionChanged);
    settings.setReduceMotion(true);
    // Setting an equal value must not signal again, hence the count of 1 after two calls.
    settings.setReduceMotion(true);
    EXPECT_EQ(changed.count(), 1);
    // Read through a separate QSettings object, which shows that the setter writes to the store
    // and not just to its own field.
    EXPECT_TRUE(QSettings().value(AccessibilitySettings::reduceMotionKey).toBool());

    // A value written elsewhere is picked up on reload.
    QSettings().setValue(AccessibilitySettings::reduceMotionKey, false);
    // The stored false differs from the true held in memory, so reloading signals too and the
    // count goes from 1 to 2.
    settings.reload();
    EXPECT_FALSE(settings.shouldReduceMotion());
    EXPECT_EQ(changed.count(), 2);
}

TEST(KeyboardFocusRing, NothingHappensWithoutFullKeyboardAccess)
{
    FullKeyboardAccess off(false);
    QWidget widget;
    widget.resize(100, 40);
    setKeyboardFocusRing(&widget, true, 8);
    EXPECT_EQ(FocusRingOverlay::find(&widget), nullptr);
    setKeyboardFocusRing(nullptr, true, 8); // no widget: no crash, nothing done

    // A ring shown while on is not taken away while off.
    {
        FullKeyboardAccess on(true);
        setKeyboardFocusRing(&widget, true, 8);
    }
    // The inner scope has ended and the switch is off again, so this request to remove the ring is
    // ignored: the switch gates hiding as well as showing.
    setKeyboardFocusRing(&widget, false, 8);
    EXPECT_NE(FocusRingOverlay::find(&widget), nullptr);
}

TEST(KeyboardFocusRing, GrowsInOverFourTenthsAndIsTakenAwayAtOnce)
{
    FullKeyboardAccess on(true);
    QWidget widget;
    widget.resize(120, 40);
    widget.show();
    setKeyboardFocusRing(&widget, true, 8);
    FocusRingOverlay *ring = FocusRingOverlay::find(&widget);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->cornerRadius(), 8);
    ASSERT_NE(ring->animation(), nullptr);
    EXPECT_EQ(ring->animation()->objectName(), "color and width");
    EXPECT_EQ(ring->animation()->duration(), 400);
    // The overlay covers the whole widget, so without this attribute it would take the clicks
    // meant for what lies below.
    EXPECT_TRUE(ring->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(testsupport::waitFor([&] { return ring->animation()->state() == QAbstractAnimation::Stopped; }, 2000));
    EXPECT_DOUBLE_EQ(ring->ringWidth(), 3.0);
    EXPECT_DOUBLE_EQ(ring->ringAlpha(), FocusRingOverlay::fullAlpha);
    // Compared with rect(), not geometry(): the ring is placed in the widget's own coordinates,
    // starting at 0, 0.
    EXPECT_EQ(ring->geometry(), widget.rect());

    widget.resize(200, 50);
    // The ring follows a resize by itself, with no second call to setKeyboardFocusRing.
    EXPECT_EQ(ring->geometry(), widget.rect());

    // Painted: a pixel on the edge carries the ring colour.
    const QImage shot = widget.grab().toImage();
    // Row 1 lies within the ring's width of 3 at the top edge, and row 25 is the middle of a
    // widget 50 high, well clear of it.
    EXPECT_NE(shot.pixelColor(60, 1), widget.grab().toImage().pixelColor(60, 25));

    setKeyboardFocusRing(&widget, false, 8);
    // Checked with no wait and no event processing in between: the ring is removed within the
    // call, without fading out.
    EXPECT_EQ(FocusRingOverlay::find(&widget), nullptr);
}

// The ring stands out 3:1 from the grounds of both appearances, the
// buttons' and the panels' (at half its colour it did 1.9:1 from a light one).
TEST(KeyboardFocusRing, StandsOutFromTheGroundsOfEitherAppearance)
{
    FullKeyboardAccess on(true);
    for (const auto appearance : { Appearance::light, Appearance::dark }) {
        ASSERT_TRUE(testsupport::switchAppearance(appearance));
        // Built anew after each switch, because the colours must be read under the appearance
        // being tested: four grounds, twice.
        for (const QColor &ground : { PaletteColors::defaultBackground(), PaletteColors::navbarAndButtonsBackground(),
                                      PaletteColors::allOnes(), PaletteColors::tocBackground() }) {
            SCOPED_TRACE(ground.name().toStdString());
            QWidget widget;
            widget.setAutoFillBackground(true);
            QPalette palette = widget.palette();
            palette.setColor(QPalette::Window, ground);
            widget.setPalette(palette);
            widget.resize(40, 32);
            widget.show();
            // Taken before the ring is added, as the baseline for measuring what focus changes.
            const QImage without = widget.grab().toImage();
            setKeyboardFocusRing(&widget, true, 8);
            FocusRingOverlay *ring = FocusRingOverlay::find(&widget);
            ASSERT_NE(ring, nullptr);
            // While it grows, the ring is thinner or fainter than at rest, so measuring earlier
            // would give too low a ratio.
            ASSERT_TRUE(testsupport::waitFor([&] { return ring->animation()->state() == QAbstractAnimation::Stopped; }, 2000));
            const auto change = testsupport::focusChange(without, widget.grab().toImage(), widget.rect());
            EXPECT_GE(change.ratio, testsupport::controlMinimum) << change;
        }
    }
    // The appearance is shared by the process, so it goes back for the tests that follow.
    ASSERT_TRUE(testsupport::restoreAppearance());
}

TEST(TextMeasuring, HeightIsBoundedByRowsAndNeverBelowOneLine)
{
    QFont font = TextMeasuring::fallbackFont();
    font.setPointSizeF(12);
    const qreal line = QFontMetricsF(font).height();

    // Empty and short texts measure one line.
    EXPECT_DOUBLE_EQ(TextMeasuring::heightForWidth(QString(), font, 200, 2), line);
    EXPECT_GE(TextMeasuring::heightForWidth("Hi", font, 200, 2), line);

    const QString longText = QString("word ").repeated(80);
    // A row count of 0 means no limit, not no rows.
    const qreal unlimited = TextMeasuring::heightForWidth(longText, font, 120, 0);
    const qreal twoRows = TextMeasuring::heightForWidth(longText, font, 120, 2);
    EXPECT_GT(unlimited, 5 * line);
    // Allows for each row being rounded to whole pixels. With a line of 14.4, two rows may take up
    // to 2 * (14 + 1) = 30 and, by the next check, no less than 2 * 14.4 - 1 = 27.8.
    EXPECT_LE(twoRows, 2 * (std::round(line) + 1));
    EXPECT_GE(twoRows, 2 * line - 1);

    // The first font of a rich text decides the line height.
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat big;
    QFont bigFont = font;
    bigFont.setPointSizeF(30);
    big.setFont(bigFont);
    cursor.insertText("A", big);
    // The size of 30 is set on the inserted text only, not as the document's default font, so the
    // measurement has to look at the text's own format.
    EXPECT_GE(TextMeasuring::heightForWidth(doc, 300, 1), QFontMetricsF(bigFont).height());
}

TEST(TextMeasuring, CharacterIndexHitsGlyphsAndMissesEmptySpace)
{
    QTextDocument doc;
    // The same font is used for the metrics below, so the computed text width matches the layout.
    doc.setDefaultFont(TextMeasuring::fallbackFont());
    doc.setPlainText("Tap here");
    const QSizeF box(300, 200);
    const qreal line = QFontMetricsF(TextMeasuring::fallbackFont()).height();

    EXPECT_EQ(TextMeasuring::characterIndex(doc, QPointF(1, line / 2), box), 0);
    const qreal textWidth = QFontMetricsF(TextMeasuring::fallbackFont()).horizontalAdvance("Tap here");
    // Just right of the last glyph still hits it; far right or below misses.
    EXPECT_EQ(TextMeasuring::characterIndex(doc, QPointF(textWidth + 0.5, line / 2), box), 7);
    EXPECT_EQ(TextMeasuring::characterIndex(doc, QPointF(textWidth + 20, line / 2), box), std::nullopt);
    EXPECT_EQ(TextMeasuring::characterIndex(doc, QPointF(5, line * 3), box), std::nullopt);
    // With no characters there is nothing to hit, so even the origin gives no index rather than 0.
    EXPECT_EQ(TextMeasuring::characterIndex(QTextDocument(), QPointF(0, 0), box), std::nullopt);
}
