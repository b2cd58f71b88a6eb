// The read-aloud controls every voice and speed setting shares: the voice
// pop-ups' menus (headings with flags, quality suffixes, the selection and
// the device-voice fallback) and the speed slider (clamping, published
// values, keys).
#include "app/controls/buttons/BasicPopupButton.h"
#include "app/readaloud/ReadAloudSlider.h"
#include "app/readaloud/ReadAloudViewModel.h"
#include "app/readaloud/VoiceMenuBuilders.h"
#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace pagemoor;
using tessellor::QNSpeechVoice;

namespace {

// The id is the name in lower case and the provider is "synth", so the voice named Daniel is the
// one the tests below store in the model as "synth.daniel".
QNSpeechVoice voice(const QString &name, int quality, const QString &language)
{
    return QNSpeechVoice { QStringLiteral("synth"), name.toLower(), name, language, quality };
}

// Builds the expected flag from two capital letters by moving each into the regional indicator
// range: 'U' is 0x55, and 0x55 + 0x1F1A5 gives 0x1F1FA. Lower-case letters would land outside that
// range, so callers pass capitals.
QString flag(const char *letters)
{
    QString text;
    for (const char *c = letters; *c; ++c) {
        // These code points lie above 0xFFFF, so each becomes a surrogate pair of two QChars,
        // which is why the text is built through fromUcs4.
        const char32_t scalar = char32_t(*c) + 0x1F1A5;
        text += QString::fromUcs4(&scalar, 1);
    }
    return text;
}

// False can also mean that the row does not exist or that the pop-up has another kind of model, so
// the row count has to be checked separately.
bool isEnabled(const QComboBox &popUp, int index)
{
    auto *model = qobject_cast<QStandardItemModel *>(popUp.model());
    return model && model->item(index) && model->item(index)->isEnabled();
}

// QComboBox marks the rows made by insertSeparator with this text in the accessible description
// role; a separator has no other public sign.
bool isSeparator(const QComboBox &popUp, int index)
{
    return popUp.itemData(index, Qt::AccessibleDescriptionRole).toString()
        == QLatin1String("separator");
}

// Order and qualities both matter. Samantha must stay the first voice of the first section, since
// the fallback cases expect her, and qualities 0 to 4 each occur once: 1, 2 and 3 have a suffix in
// the menu, 0 and 4 have none.
const QList<VoiceListSection> sections = {
    { QStringLiteral("en-US"), { voice("Samantha", 2, "en-US"), voice("Alex", 0, "en-US") } },
    { QStringLiteral("en-GB"), { voice("Daniel", 1, "en-GB") } },
    { QStringLiteral("fr"), { voice("Amelie", 3, "fr") } },
    { QStringLiteral("zh-Hant-TW"), { voice("Meijia", 4, "zh-Hant-TW") } },
};

} // namespace

TEST(ReadAloudControls, FlagsAndSpeedTexts)
{
    // A flag is expected for a bare two-letter code or for language plus two-letter region, in
    // either case of letters: "pt-br" gives BR. Three-part codes, numeric regions, three-letter
    // languages and the empty code give no value, rather than an empty string.
    const struct
    {
        const char *code;
        std::optional<QString> flag;
    } flags[] = {
        { "en-US", flag("US") }, { "fr", flag("FR") }, { "en", flag("EN") },
        { "pt-br", flag("BR") }, { "zh-Hant-TW", {} }, { "es-419", {} },
        { "yue", {} },           { "", {} },
    };
    for (const auto &entry : flags)
        EXPECT_EQ(flagEmoji(QString::fromLatin1(entry.code)), entry.flag) << entry.code;

    const struct
    {
        const char *code;
        const char *name;
    } names[] = {
        { "en-US", "English (United States)" },
        { "en-GB", "English (United Kingdom)" },
        { "fr", "French" },
        { "zh-Hant-TW", "Chinese (Taiwan)" },
    };
    // The expected names are English, so the default locale is fixed first. It is set for the
    // whole process and stays set after this test.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const auto &entry : names)
        EXPECT_EQ(languageDisplayName(QString::fromLatin1(entry.code)),
                  QString::fromLatin1(entry.name))
            << entry.code;
    EXPECT_EQ(formatReadingSpeed(1.5), QStringLiteral("1.5x"));
    EXPECT_EQ(formatReadingSpeed(2), QStringLiteral("2.0x"));
    // There is one decimal place throughout; 0.75 lies exactly between two tenths and is expected
    // to go up.
    EXPECT_EQ(formatReadingSpeed(0.75), QStringLiteral("0.8x"));
}

TEST(ReadAloudControls, VoiceMenusHaveHeadingsSeparatorsAndQualities)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ReadAloudViewModel model;
    // Stored before the menu is filled, because filling it is what picks the selected item.
    model.readingVoice = QStringLiteral("synth.daniel");
    BasicPopupButton popUp;
    populateDeviceVoiceMenu(sections, &model, &popUp);

    // Four headings, five voices and three separators make twelve rows. Separators stand only
    // between sections, and the Taiwan heading, having no flag, has no leading space either.
    const struct
    {
        QString text;
        bool enabled;
        bool separator;
    } items[] = {
        { flag("US") + QStringLiteral(" English (United States)"), false, false },
        { QStringLiteral("Samantha (Premium)"), true, false },
        { QStringLiteral("Alex"), true, false },
        { QString(), false, true },
        { flag("GB") + QStringLiteral(" English (United Kingdom)"), false, false },
        { QStringLiteral("Daniel (Enhanced)"), true, false },
        { QString(), false, true },
        { flag("FR") + QStringLiteral(" French"), false, false },
        { QStringLiteral("Amelie (AI Enhanced)"), true, false },
        { QString(), false, true },
        { QStringLiteral("Chinese (Taiwan)"), false, false },
        { QStringLiteral("Meijia"), true, false },
    };
    // Fatal on a mismatch, since the loop below indexes the table by the pop-up's count.
    ASSERT_EQ(popUp.count(), int(std::size(items)));
    for (int i = 0; i < popUp.count(); ++i) {
        const auto &item = items[i];
        EXPECT_EQ(isSeparator(popUp, i), item.separator) << i;
        if (item.separator)
            continue;
        EXPECT_EQ(popUp.itemText(i), item.text) << i;
        EXPECT_EQ(isEnabled(popUp, i), item.enabled) << i;
        // Only the enabled rows carry a voice, so a heading can never be read as a choice.
        EXPECT_EQ(voiceOfItem(&popUp, i).has_value(), item.enabled) << i;
        if (!item.enabled) {
            EXPECT_TRUE(popUp.itemData(i, Qt::FontRole).value<QFont>().bold()) << i;
        }
    }
    // The stored voice is selected; the model is left as it was.
    EXPECT_EQ(popUp.currentText(), QStringLiteral("Daniel (Enhanced)"));
    EXPECT_EQ(model.readingVoice.value(), QStringLiteral("synth.daniel"));
}

TEST(ReadAloudControls, AMissingVoiceFallsBackToTheFirstVoice)
{
    // The fallback shows the first voice in each non-empty menu, but it is written to the model
    // only in the first case: a device menu while AI voices are not preferred. Otherwise the
    // stored "synth.gone" survives, and with an empty list nothing is selected.
    const struct
    {
        const char *name;
        bool ai;
        QList<VoiceListSection> sections;
        bool preferAI;
        const char *selected; // the item selected afterwards, empty for none
        const char *readingVoice; // the model's device voice afterwards
        bool preferAIAfter;
    } cases[] = {
        { "device, gone, device voices", false, sections, false, "Samantha (Premium)",
          "synth.samantha", false },
        { "device, gone, AI preferred", false, sections, true, "Samantha (Premium)", "synth.gone",
          true },
        { "AI, gone", true, sections, false, "Samantha (Premium)", "synth.gone", false },
        { "device, empty list", false, {}, false, "", "synth.gone", false },
    };
    for (const auto &entry : cases) {
        ReadAloudViewModel model;
        model.readingVoice = QStringLiteral("synth.gone");
        // Both voices start out missing from the lists, so a write to the wrong one would show;
        // this one must stay unchanged in every case.
        model.aiReadingVoice = QStringLiteral("synth.gone");
        model.preferAIReadingVoice = entry.preferAI;
        BasicPopupButton popUp;
        if (entry.ai)
            populateAIVoiceMenu(entry.sections, &model, &popUp);
        else
            populateDeviceVoiceMenu(entry.sections, &model, &popUp);
        EXPECT_EQ(popUp.currentText(), QString::fromUtf8(entry.selected)) << entry.name;
        EXPECT_EQ(model.readingVoice.value(), QString::fromUtf8(entry.readingVoice)) << entry.name;
        EXPECT_EQ(model.aiReadingVoice.value(), QStringLiteral("synth.gone")) << entry.name;
        EXPECT_EQ(model.preferAIReadingVoice.value(), entry.preferAIAfter) << entry.name;
    }
}

namespace {

// A speed slider as the speed settings have it, in a window of its own.
struct SpeedSlider
{
    SpeedSlider()
    {
        window.setWindowTitle(QStringLiteral("Speed"));
        auto *layout = new QVBoxLayout(&window);
        slider = new ReadAloudSlider(&window);
        slider->setFixedSize(300, 28);
        layout->addWidget(slider);
        // The track runs from 0.4 to 4.15, wider than the allowed 0.5 to 4.0, so that a drag or
        // key step can overshoot and the clamping can be seen.
        slider->setMinValue(0.4);
        slider->setMaxValue(4.15);
        slider->setDoubleValue(1.0);
        slider->setupSlider();
        // The slider's own slot handles its action. Without this connection the overshooting
        // values would not be brought back.
        QObject::connect(slider, &ReadAloudSlider::sliderAction, slider,
                         &ReadAloudSlider::sliderValueChanged);
        slider->scrubberValue.publisher()
            .dropFirst()
            .sink([this](float value) { published.append(value); })
            .store(subscriptions);
        slider->didEndDragging.publisher()
            .sink([this](const base::Unit &) { ++ends; })
            .store(subscriptions);
        window.show();
        // An expectation rather than a fatal assertion, which GoogleTest does not allow in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        slider->setFocus();
    }
    QWidget window;
    ReadAloudSlider *slider = nullptr;
    QList<float> published;
    int ends = 0;
    // Declared last and so destroyed first: the sinks write to the list and the counter through
    // this, and must not outlive them.
    base::CancellableSet subscriptions;
};

} // namespace

TEST(ReadAloudControls, TheSpeedSliderClampsDragsAndKeySteps)
{
    SpeedSlider speed;
    ReadAloudSlider *slider = speed.slider;
    // Dragged past either end, the value stops at 0.5 and 4.0 though the track goes on.
    const struct
    {
        int x;
        float clamped;
    } drags[] = { { 1, 0.5f }, { 299, 4.0f } };
    for (const auto &drag : drags) {
        // One slider serves both drags, so values left from the first must not satisfy the checks
        // of the second.
        speed.published.clear();
        speed.ends = 0;
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(150, 14));
        QTest::mouseMove(slider, QPoint(drag.x, 14));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(drag.x, 14));
        ASSERT_FALSE(speed.published.isEmpty());
        EXPECT_FLOAT_EQ(speed.published.last(), drag.clamped) << drag.x;
        EXPECT_FLOAT_EQ(slider->scrubberValue.value(), drag.clamped);
        EXPECT_EQ(speed.ends, 1) << "one end of dragging per release";
    }
    speed.window.grab().save(testsupport::artifactPath(QStringLiteral("speed-slider.png")));

    // A key step publishes the stepped value, then the action clamps it.
    const struct
    {
        // One key press moves the value by 0.1: 3.95 becomes 4.05, still on the track, and is then
        // held to 4.0. The 1.0 row needs no clamping and ends where it stepped.
        double from;
        Qt::Key key;
        float stepped;
        float clamped;
    } steps[] = {
        { 3.95, Qt::Key_Right, 4.05f, 4.0f },
        { 0.5, Qt::Key_Left, 0.4f, 0.5f },
        { 1.0, Qt::Key_Right, 1.1f, 1.1f },
    };
    for (const auto &step : steps) {
        // Set before the list is cleared, so that anything this publishes is not taken for the key
        // step.
        slider->setDoubleValue(step.from);
        speed.published.clear();
        speed.ends = 0;
        QTest::keyClick(slider, step.key);
        // At least two values, so that the first and the last checked below are separate
        // publications.
        ASSERT_GE(speed.published.size(), 2) << step.from;
        EXPECT_NEAR(speed.published.first(), step.stepped, 1e-3) << step.from;
        EXPECT_NEAR(speed.published.last(), step.clamped, 1e-3) << step.from;
        // A key step counts as a finished drag, just as a mouse release does.
        EXPECT_EQ(speed.ends, 1) << step.from;
    }

    // Escape closes the slider's window and leaves the value.
    const double before = slider->doubleValue();
    QTest::keyClick(slider, Qt::Key_Escape);
    // The window is a member of the fixture and closing only hides it, so the slider can still be
    // read afterwards.
    EXPECT_TRUE(testsupport::waitFor([&] { return !speed.window.isVisible(); }));
    EXPECT_DOUBLE_EQ(slider->doubleValue(), before);
}
