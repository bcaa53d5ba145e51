// The Slope & Batter step: the three angle boxes (range, blanks, refused
// texts), the separate left angle switch and the direction box.
#include <QCheckBox>
#include <gtest/gtest.h>

#include "panels_test_support.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/panels/slope/slope_panel.h"

namespace kelvara::ui::panels {
namespace {

using test::PanelTestHost;

// Compared verbatim with host.status, so a refused angle has to report exactly this sentence and
// an accepted one has to leave the status empty.
const QString REFUSED = QStringLiteral("Correct the highlighted numeric value before continuing.");

// The host is declared before the panel because members are initialised in declaration order and
// the panel is built on the host. Reversed, the panel would be given a host that does not exist
// yet.
class SlopePanelTest : public ::testing::Test {
protected:
    void open(core::Project p) { host.open(std::move(p)); }
    // A field that was never marked has no such property; the invalid QVariant it returns converts
    // to false, so it counts as unmarked.
    bool marked(QLineEdit* e) const { return e->property(common::INVALID_PROPERTY).toBool(); }
    PanelTestHost host;
    test::Built<SlopePanel> built{host};
    SlopePanel& panel() { return built.panel; }
    const core::Project& proj() const { return host.doc.project(); }
};

// The slope and batter boxes hint at zero through their placeholder, while their text stays empty.
// isHidden() asks whether the row itself was hidden, so it does not depend on the window being
// shown.
TEST_F(SlopePanelTest, ABlankProjectShowsEmptyBoxesAndAnEmptyCommitStoresNothing) {
    core::Project p;
    p.is_blank_project = true;
    open(p);
    EXPECT_EQ(panel().slope_edit()->text(), QString());
    EXPECT_EQ(panel().slope_edit()->placeholderText(), QStringLiteral("0"));
    EXPECT_EQ(panel().batter_edit()->placeholderText(), QStringLiteral("0"));
    EXPECT_EQ(panel().slope_left_edit()->placeholderText(), QString());
    EXPECT_TRUE(panel().slope_left_row()->isHidden());
    // The casts give the braced list one element type, QLineEdit*. Clearing boxes that are already
    // empty must not turn blank into a stored zero, which would add an undo step and mark the
    // document modified.
    for (QLineEdit* e : {static_cast<QLineEdit*>(panel().slope_edit()), static_cast<QLineEdit*>(panel().batter_edit())})
        test::clear_field(e);
    EXPECT_EQ(host.undo_steps(), 0u);
    EXPECT_FALSE(host.doc.modified());
}

TEST_F(SlopePanelTest, AnglesAtTheLimitsAreStoredAndBeyondOrUnreadableAreRefused) {
    open(core::Project());
    struct Case {
        const char* typed;
        bool accepted;
        double stored;
    };
    // The rows run in order on one panel, so stored is what the last accepted row left behind:
    // after "-60" each refused row still expects -60. Moving a row means working out the values
    // after it again. An accepted row must also differ from the value before it, since an
    // unchanged value records no undo step.
    const Case cases[] = {
        {"60", true, 60.0},     {"-60", true, -60.0},  {"60.5", false, -60.0}, {"-61", false, -60.0},
        {"abc", false, -60.0},  {"nan", false, -60.0}, {"inf", false, -60.0},  {"-inf", false, -60.0},
        {"1e400", false, -60.0}, {"12,5", true, 12.5},
    };
    for (const Case& c : cases) {
        // Without this, the refusal from "1e400" would still be in the status when "12,5" is
        // accepted and expects an empty one.
        host.status.clear();
        const std::size_t steps = host.undo_steps();
        test::type_into(panel().batter_edit(), QString::fromLatin1(c.typed));
        EXPECT_EQ(proj().pile_batter_angle, c.stored) << c.typed;
        EXPECT_EQ(marked(panel().batter_edit()), !c.accepted) << c.typed;
        EXPECT_EQ(host.status, c.accepted ? QString() : REFUSED) << c.typed;
        EXPECT_EQ(host.undo_steps(), steps + (c.accepted ? 1u : 0u)) << c.typed;
        if (!c.accepted) {
            EXPECT_EQ(panel().batter_edit()->text(), QString::fromLatin1(c.typed)) << "kept as typed";
        }
    }
}

// Emptying a batter of 5 stores a real 0 and writes "0" into the box. For the slope, the
// comparison is on the parsed number: "15.0", "15,0" and " 15 " all give the stored 15, so the
// count stays at the one step from the batter.
TEST_F(SlopePanelTest, EmptyingTheBatterStoresZeroAndTheSameValueWrittenDifferentlyIsNoEdit) {
    core::Project p;
    p.pile_batter_angle = 5.0;
    p.ground_slope_angle = 15.0;
    open(p);
    test::clear_field(panel().batter_edit());
    EXPECT_EQ(proj().pile_batter_angle, 0.0);
    EXPECT_EQ(panel().batter_edit()->text(), QStringLiteral("0"));
    EXPECT_EQ(host.undo_steps(), 1u);
    for (const char* same : {"15.0", "15,0", " 15 "}) test::type_into(panel().slope_edit(), QString::fromLatin1(same));
    EXPECT_EQ(host.undo_steps(), 1u);
    EXPECT_EQ(proj().ground_slope_angle, 15.0);
}

TEST_F(SlopePanelTest, TheLeftSwitchStartsFromTheRightAngleAndDropsTheLeftWhenOff) {
    core::Project p;
    p.ground_slope_angle = 12.5;
    open(p);
    panel().left_right_box()->click();
    EXPECT_TRUE(proj().slope_left_enabled);
    // The left angle is optional, and an empty optional never equals a number, so this also proves
    // that a value was stored.
    EXPECT_EQ(proj().ground_slope_angle_left, 12.5);
    EXPECT_FALSE(panel().slope_left_row()->isHidden());
    EXPECT_EQ(panel().slope_left_edit()->text(), QStringLiteral("12.5"));
    EXPECT_EQ(host.undo_steps(), 1u);
    test::type_into(panel().slope_left_edit(), QStringLiteral("-20"));
    EXPECT_EQ(proj().ground_slope_angle_left, -20.0);
    panel().left_right_box()->click();
    EXPECT_FALSE(proj().slope_left_enabled);
    EXPECT_FALSE(proj().ground_slope_angle_left.has_value());
    EXPECT_TRUE(panel().slope_left_row()->isHidden());
    panel().left_right_box()->click();
    EXPECT_EQ(proj().ground_slope_angle_left, 12.5) << "starts from the right angle again";
    // One step each for switching on, typing -20, switching off and switching on again. Filling in
    // or dropping the left angle belongs to the click's own step.
    EXPECT_EQ(host.undo_steps(), 4u);
}

TEST_F(SlopePanelTest, AStoredLeftAngleStaysAndEmptyingItFollowsTheRight) {
    core::Project p;
    p.ground_slope_angle = 10.0;
    // The left angle is present while the switch is still off, so switching on has to keep 30 and
    // not copy the right angle's 10.
    p.ground_slope_angle_left = 30.0;
    open(p);
    panel().left_right_box()->click();
    EXPECT_EQ(proj().ground_slope_angle_left, 30.0);
    test::clear_field(panel().slope_left_edit());
    EXPECT_FALSE(proj().ground_slope_angle_left.has_value());
    EXPECT_TRUE(proj().slope_left_enabled);
    EXPECT_EQ(panel().slope_left_edit()->text(), QString());
    // Emptying the box removes the stored left angle but leaves the switch on and the box blank.
    // Only the refill shows the angle now followed, the right one's 10.
    host.refill(false);
    EXPECT_EQ(panel().slope_left_edit()->text(), QStringLiteral("10"));
}

TEST_F(SlopePanelTest, TheDirectionBoxIsOneEditAndARefillStoresNothing) {
    open(core::Project());
    panel().direction_box()->click();
    EXPECT_FALSE(proj().slope_in_direction_of_loading);
    EXPECT_EQ(host.undo_steps(), 1u);
    EXPECT_EQ(host.refills, 0) << "the panel is not refilled";
    // Opening this project changes both boxes by code: direction goes back to ticked and the left
    // switch becomes ticked. Neither change may be taken for a user's click, or the freshly opened
    // document would have undo steps.
    core::Project other;
    other.slope_left_enabled = true;
    other.ground_slope_angle_left = 3.0;
    host.open(other);
    EXPECT_TRUE(panel().direction_box()->isChecked());
    EXPECT_TRUE(panel().left_right_box()->isChecked());
    EXPECT_EQ(host.undo_steps(), 0u);
    EXPECT_FALSE(host.doc.modified());
}

}  // namespace
}  // namespace kelvara::ui::panels
