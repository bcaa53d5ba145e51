/*
 * Drives a SegmentedToggle by mouse clicks, set_value and set_segments_enabled, and checks the
 * value and the button states that follow. A QSignalSpy on changed tells the two ways of moving
 * the selection apart: a click emits, set_value stays silent. Each test builds its own toggles
 * from the shared options, so no selection carries over.
 */
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "ui/common/segmented_toggle.h"

namespace kelvara::ui::common {
namespace {

// The first string is the value that value() and changed report, the second the button's text:
// "US" is shown as "Imperial".
const std::vector<SegmentedToggle::Option> kUnits = {
    {"SI", "Metric"}, {"US", "Imperial"}, {"mixed", "Mixed"}};

TEST(SegmentedToggle, BuildsOneCheckableSegmentPerOptionInAFramedTrack) {
    SegmentedToggle toggle(kUnits);
    ASSERT_EQ(toggle.buttons().size(), 3u);
    EXPECT_EQ(toggle.buttons()[1]->text(), "Imperial");
    for (QPushButton* b : toggle.buttons()) {
        EXPECT_EQ(b->objectName(), "SegButton");
        EXPECT_TRUE(b->isCheckable());
        EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(b->parentWidget()->objectName(), "SegToggle");
    }
    EXPECT_EQ(toggle.sizePolicy().verticalPolicy(), QSizePolicy::Maximum);
}

TEST(SegmentedToggle, StartsOnTheFirstOptionOrTheGivenValue) {
    SegmentedToggle first(kUnits);
    EXPECT_EQ(first.value(), "SI");
    SegmentedToggle given(kUnits, QString("US"));
    EXPECT_EQ(given.value(), "US");
    // "imperial" resembles a label but is no option's value, so nothing is selected; there is no
    // fallback to the first option.
    SegmentedToggle unknown(kUnits, QString("imperial"));
    EXPECT_EQ(unknown.value(), std::nullopt);
    SegmentedToggle empty({});
    EXPECT_EQ(empty.value(), std::nullopt);
    empty.set_value("SI");
    EXPECT_EQ(empty.value(), std::nullopt);
}

TEST(SegmentedToggle, ClickEmitsTheClickedValueEvenWhenAlreadyChecked) {
    SegmentedToggle toggle(kUnits);
    QSignalSpy spy(&toggle, &SegmentedToggle::changed);
    QTest::mouseClick(toggle.buttons()[2], Qt::LeftButton);
    EXPECT_EQ(toggle.value(), "mixed");
    EXPECT_FALSE(toggle.buttons()[0]->isChecked());
    // A second click on the checked segment neither unchecks it nor goes unreported, hence two
    // signals with the same value.
    QTest::mouseClick(toggle.buttons()[2], Qt::LeftButton);
    EXPECT_TRUE(toggle.buttons()[2]->isChecked());
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toString(), "mixed");
    EXPECT_EQ(spy.at(1).at(0).toString(), "mixed");
}

TEST(SegmentedToggle, SetValueMovesTheSelectionSilentlyAndIgnoresUnknownValues) {
    SegmentedToggle toggle(kUnits);
    QSignalSpy spy(&toggle, &SegmentedToggle::changed);
    toggle.set_value("US");
    EXPECT_EQ(toggle.value(), "US");
    toggle.set_value("nothing");
    EXPECT_EQ(toggle.value(), "US");
    EXPECT_EQ(spy.count(), 0);
}

TEST(SegmentedToggle, DisabledSegmentsIgnoreClicksUntilEnabledAgain) {
    SegmentedToggle toggle(kUnits);
    QSignalSpy spy(&toggle, &SegmentedToggle::changed);
    toggle.set_segments_enabled(false);
    EXPECT_FALSE(toggle.isEnabled());
    for (QPushButton* b : toggle.buttons()) EXPECT_FALSE(b->isEnabled());
    // Index 1 is not the starting segment, so a click that got through would show in both the
    // count and the value.
    QTest::mouseClick(toggle.buttons()[1], Qt::LeftButton);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(toggle.value(), "SI");
    toggle.set_segments_enabled(true);
    for (QPushButton* b : toggle.buttons()) EXPECT_TRUE(b->isEnabled());
    QTest::mouseClick(toggle.buttons()[1], Qt::LeftButton);
    EXPECT_EQ(spy.count(), 1);
}

}  // namespace
}  // namespace kelvara::ui::common
