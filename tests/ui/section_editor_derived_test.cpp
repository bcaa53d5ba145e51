// A field from which the section editor derives others (bar size, tie size,
// strand size, rolled-shape name, elastic outline) changed once in the
// editor and once through the command language gives the same saved file
// and the same run: the derived values follow in both, and values entered
// by hand for a custom bar stay as entered.
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "api/session/session.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/catalog/strands.h"
#include "core/sections/registry.h"
#include "core/steel_shapes/shape_table.h"
#include "section_editor_test_support.h"
#include "support/temp_dir.h"
#include "ui/dialogs/section_editor/section_editor_dialog.h"
#include "ui_test_support.h"

namespace kelvara::ui::dialogs::section_editor {
namespace {

namespace fs = std::filesystem;
using core::Map;
using core::Value;
using test_support::choose;
using test_support::type_into;

// Runs a table of single-field edits twice from one starting project: as an "edit sections 1"
// command in a session, and as clicks and typing in a shown SectionEditorDialog closed with OK.
// The dialog's result section goes back into a copy of that project, so both routes end as
// sessions that can be saved and run alike. Listed values are checked on the command's side, and
// equal file text then carries them over to the editor's side. Cases that ask for it also compare
// pile-head deflections. A last test uses commands alone to compare a pile changed in two steps
// with one built directly.
const fs::path EXAMPLE = fs::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples" / "rc_pile_nonlinear.kelv";

QString section_editor_derived_qtext(const std::string& s) { return QString::fromStdString(s); }

// Cases pick shapes by position, so they need no shape names; at() throws if the table holds fewer
// W shapes than a case asks for (index 3 is the highest used).
std::string w_shape(std::size_t i) { return core::steel_shapes::shapes_for("W").at(i); }

// One change, described twice: edit and command must stay equivalent, since the test compares what
// they leave behind.
struct DerivedCase {
    std::string name;
    std::string type;
    Map stored;  // over the type's defaults, as a file holds the section
    std::function<void(SectionEditorDialog&)> edit;
    std::string command;
    Map expected;  // values the edit must leave, derived or entered
    std::vector<std::string> gone;  // stored values the edit drops
    // When false, the case ends with the file comparison and no analysis is run.
    bool run = false;
};

// The lambda copies key and data because it is called long after this function has returned.
std::function<void(SectionEditorDialog&)> choosing(const std::string& key, const std::string& data) {
    return [key, data](SectionEditorDialog& d) { choose(d, qobject_cast<QComboBox*>(d.field(key)), section_editor_derived_qtext(data)); };
}

std::vector<DerivedCase> section_editor_derived_cases() {
    // 804 is the catalogue's rounded area; the circle formula would give pi * 32^2 / 4 = 804.25.
    // The expected 491 for 25 mm is rounded in the same way, from 490.87.
    const Map euro32{{"bar_size", Value("Euro 32 mm")}, {"bar_area", Value(804.0)}, {"bar_dia", Value(32.0)},
                     {"num_bars", Value(20)}};
    const std::string strand_b = core::str(core::catalog::strand_choices("g300").at(4).value);
    // A steel strand size becomes the first CFCC size.
    const core::catalog::CfccRow& first_cfcc = core::catalog::CFCC_TABLE().at(0);
    // The key is built from the row's own diameter and area, so the expected text follows the
    // table if its first row changes.
    const std::string cfcc_first = core::catalog::cfcc_key(first_cfcc.dia_in, first_cfcc.area_in2);
    // Two strands on the x axis, at -200 and 200, with different sizes and areas. The case names
    // only strand_type as an expected value; what becomes of the rows is held by the file and run
    // comparisons.
    Map strand_rows{{"ps_auto", Value(false)}};
    core::List rows;
    for (const auto& [x, size, area] : {std::tuple{-200.0, "1/2\" 7-wire A=0.153", 0.153},
                                        std::tuple{200.0, "0.6\" 7-wire A=0.217", 0.217}}) {
        rows.push_back(Value(Map{{"x", Value(x)}, {"y", Value(0.0)}, {"size", Value(size)}, {"area", Value(area)}}));
    }
    strand_rows.set("strand_layout", Value(std::move(rows)));
    const Map w0{{"aisc_family", Value("W")}, {"aisc_size", Value(w_shape(0))}};
    // Expected numbers are worked out here where a formula exists: a US #10 bar of 1.27 in gives
    // 1.27 * 25.4 = 32.258 mm. The fields listed as gone are stored values that the newly chosen
    // size replaces, so they must be absent and not merely zero.
    return {
        {"catalogue bar, round", "round_concrete", euro32, choosing("bar_size", "Euro 25 mm"),
         "bar_size='Euro 25 mm'", Map{{"bar_area", Value(491.0)}, {"bar_dia", Value(25.0)}}, {}, true},
        {"catalogue bar, rectangular", "rect_concrete", euro32, choosing("bar_size", "US Std. #10"),
         "bar_size='US Std. #10'", Map{{"bar_dia", Value(1.27 * 25.4)}}, {}},
        {"catalogue bar, casing", "round_casing", euro32, choosing("bar_size", "Metric D20"), "bar_size='Metric D20'",
         Map{{"bar_dia", Value(20.0)}}, {}},
        {"custom bar from its diameter", "round_concrete", euro32,
         [](SectionEditorDialog& d) {
             choose(d, qobject_cast<QComboBox*>(d.field("bar_size")), QStringLiteral("custom"));
             // With a custom bar and no manual area, the area follows the typed diameter: pi *
             // 30^2 / 4 = 706.86.
             type_into(d, d.field("bar_dia"), QStringLiteral("30"));
         },
         "bar_size=custom bar_dia=30", Map{{"bar_area", Value(M_PI * 30.0 * 30.0 / 4.0)}, {"bar_dia", Value(30.0)}}, {}},
        {"custom bar entered by hand", "round_concrete", euro32,
         [](SectionEditorDialog& d) {
             choose(d, qobject_cast<QComboBox*>(d.field("bar_size")), QStringLiteral("custom"));
             QWidget* manual = d.field("bar_area_manual");
             // The tab has to be in front before the click, as a simulated mouse click needs a
             // widget that is laid out and visible.
             test_support::open_tab_of(d, manual);
             // Aims near the left edge, at half height, where the box is drawn; the middle of a
             // wide check box can lie outside the part that reacts to clicks.
             QTest::mouseClick(manual, Qt::LeftButton, {}, QPoint(5, manual->height() / 2));
             type_into(d, d.field("bar_dia"), QStringLiteral("30"));
             // 700 differs from the 706.86 that a 30 mm diameter would give, so the case fails if
             // the derived area overwrites the entered one.
             type_into(d, d.field("bar_area"), QStringLiteral("700"));
         },
         "bar_size=custom bar_area_manual=yes bar_dia=30 bar_area=700",
         Map{{"bar_area", Value(700.0)}, {"bar_dia", Value(30.0)}, {"bar_area_manual", Value(true)}}, {}, true},
        {"tie size", "round_concrete",
         Map{{"num_bars", Value(12)}, {"n_trans", Value(4)}, {"tr_dia_file", Value(12.7)}, {"tr_area_file", Value(129.0)}},
         choosing("tr_bar_size", "US Std. #5"), "tr_bar_size='US Std. #5'", Map{{"tr_bar_size", Value("US Std. #5")}},
         {"tr_dia_file", "tr_area_file"}},
        {"strand size", "round_ps",
         Map{{"strand_area", Value(0.2)}, {"strand_diameter", Value(15.0)}, {"strand_size_index", Value(3)}},
         choosing("strand_size", strand_b), "strand_size='" + strand_b + "'", Map{{"strand_size", Value(strand_b)}},
         {"strand_area", "strand_diameter", "strand_size_index"}},
        {"strand type", "round_ps", Map{}, choosing("strand_type", "cfcc"), "strand_type=cfcc",
         Map{{"strand_size", Value(cfcc_first)}}, {}},
        {"strand rows", "round_ps", strand_rows, choosing("strand_type", "cfcc"), "strand_type=cfcc",
         Map{{"strand_type", Value("cfcc")}}, {}, true},
        {"rolled section, shape name", "aisc_strong", w0, choosing("aisc_size", w_shape(3)),
         "aisc_size=" + w_shape(3), Map{{"aisc_size", Value(w_shape(3))}}, {}, true},
        {"rolled section, family", "aisc_weak", Map{}, choosing("aisc_family", "W"), "aisc_family=W",
         Map{{"aisc_size", Value(w_shape(0))}}, {}},
        {"elastic rolled outline", "elastic",
         Map{{"structural_shape", Value("aisc_strong")}, {"aisc_family", Value("W")}, {"aisc_size", Value(w_shape(0))},
             {"elastic_mod", Value(2e8)}, {"auto_props", Value(false)}},
         choosing("aisc_size", w_shape(2)), "aisc_size=" + w_shape(2), Map{{"aisc_size", Value(w_shape(2))}}, {}},
        {"elastic outline", "elastic",
         Map{{"diameter", Value(600.0)}, {"elastic_mod", Value(2.5e7)}, {"inertia_bottom", Value(0.0)}},
         [](SectionEditorDialog& d) {
             // The shape comes first, as in the command, and the stored diameter of 600 must then
             // end at 0.
             choose(d, qobject_cast<QComboBox*>(d.field("structural_shape")), QStringLiteral("rectangular"));
             type_into(d, d.field("width"), QStringLiteral("600"));
             // Gives an area of 600 * 400 = 240000 and an inertia of 600 * 400^3 / 12 = 3.2e9.
             // Swapping width and depth would give 7.2e9, so the check also fixes which side is
             // cubed.
             type_into(d, d.field("depth"), QStringLiteral("400"));
         },
         "structural_shape=rectangular width=600 depth=400",
         Map{{"diameter", Value(0.0)}, {"area", Value(240000.0)}, {"inertia", Value(600.0 * 400.0 * 400.0 * 400.0 / 12.0)}},
         {}, true},
        {"rolled core", "round_casing_core",
         Map{{"num_bars", Value(10)}, {"core_type", Value("aisc_strong")}, {"core_aisc_family", Value("W")},
             {"core_aisc_size", Value(w_shape(0))}},
         choosing("core_aisc_size", w_shape(1)), "core_aisc_size=" + w_shape(1),
         Map{{"core_aisc_size", Value(w_shape(1))}}, {}},
    };
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failed
// save the read is still attempted.
std::string file_text(api::Session& s, const fs::path& path) {
    const api::Reply r = s.command("save '" + path.string() + "'");
    EXPECT_TRUE(r.ok) << r.text;
    return kelvara::testing::read_file(path);
}

// The pile-head deflection of each load case; none for a case without a
// solution.
std::vector<Value> top_deflections(api::Session& s) {
    const api::Reply r = s.command("run");
    EXPECT_TRUE(r.ok) << r.text;
    std::vector<Value> out;
    // A failed run gives an empty list. Two failed runs would compare equal, which is why the
    // caller also checks that the list is not empty.
    if (!r.ok) return out;
    for (const Value& row : r.data.as_map().at("summary").as_list()) out.push_back(row.as_map().at("y_top"));
    return out;
}

TEST(SectionEditorDerived, OneChangeGivesTheSameFileAndRunInTheEditorAndThroughCommands) {
    // Collects the dialog's requests to the user, so that an unexpected question becomes a test
    // failure below.
    ui::test::RecordingHost host;
    const common::ScopedDialogHost scoped(host);
    kelvara::testing::TempDir dir;
    for (const DerivedCase& c : section_editor_derived_cases()) {
        SCOPED_TRACE(c.name);
        // Opened anew for each case, so no case starts from another's changes.
        std::unique_ptr<api::Session> base = api::Session::open_file(EXAMPLE.string());
        core::Project start = base->project();
        core::Section& sec = start.sections.at(0);
        // Saved first because the next assignments replace all parameters; the section keeps the
        // example's length whatever its new type.
        const Value length = sec.params.at("length");
        sec.type_key = c.type;
        sec.params = core::sections::default_params(c.type, "SI");
        sec.params.set("length", length);
        // Applied last, so a case's stored values win over the defaults and the length.
        for (const auto& [k, v] : c.stored) sec.params.set(k, v);

        api::Session commanded(start);
        // The command counts sections from 1, while the dialog below gets index 0 for the same
        // section.
        const api::Reply reply = commanded.command("edit sections 1 " + c.command);
        // ASSERT leaves the whole test, so the cases after a failing one are not run.
        ASSERT_TRUE(reply.ok) << reply.text;

        SectionEditorDialog d(start, start.sections.at(0), 0);
        d.show();
        // Typing and clicking are simulated on real widgets, which need an active window to
        // receive focus as they would in use.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        c.edit(d);
        auto* box = d.findChild<QDialogButtonBox*>();
        QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
        for (const auto& r : host.requests) ADD_FAILURE() << "asked: " << r.title.toStdString() << ": " << r.text.toStdString();
        ASSERT_EQ(d.result(), QDialog::Accepted);
        host.requests.clear();
        core::Project edited_project = start;
        // The dialog hands back a section and not a project; placing it in a copy of start keeps
        // everything else identical for the file comparison.
        edited_project.sections.at(0) = d.result_section();
        api::Session edited(edited_project);

        const Map& p = commanded.project().sections.at(0).params;
        for (const auto& [k, v] : c.expected) {
            ASSERT_TRUE(p.contains(k)) << k;
            // Text counts as 0 here and is compared exactly below. The tolerance grows with the
            // value: about 2.4e-4 for 240000, and 1e-9 for an expected 0.
            EXPECT_NEAR(p.at(k).is_text() ? 0.0 : p.at(k).to_double(), v.is_text() ? 0.0 : v.to_double(),
                        1e-9 * (1.0 + std::fabs(v.is_text() ? 0.0 : v.to_double())))
                << k;
            if (v.is_text()) {
                EXPECT_EQ(p.at(k), v) << k;
            }
        }
        for (const std::string& k : c.gone) EXPECT_FALSE(p.contains(k)) << k;

        EXPECT_EQ(file_text(commanded, dir.path() / "commanded.kelv"), file_text(edited, dir.path() / "edited.kelv"));
        if (c.run) {
            const std::vector<Value> y = top_deflections(commanded);
            EXPECT_FALSE(y.empty());
            // Exact equality is intended: equal input must give equal results, with no tolerance.
            EXPECT_EQ(y, top_deflections(edited));
        }
    }
}

// The trial's pile: 20 bars of 32 mm changed to 25 mm through a command
// runs as the pile built with 25 mm bars, and the check finds nothing.
TEST(SectionEditorDerived, ABarSizeChangedByCommandRunsWithTheNewBars) {
    std::unique_ptr<api::Session> base = api::Session::open_file(EXAMPLE.string());
    ASSERT_TRUE(base->command("edit sections 1 bar_size='Euro 32 mm' num_bars=20").ok);
    // Refers into base's own project, so it is read before base is given another command.
    const Map& stored = base->project().sections.at(0).params;
    // The command named the size and the count; area and diameter must have followed from the
    // size.
    EXPECT_DOUBLE_EQ(stored.at("bar_area").to_double(), 804.0);
    EXPECT_DOUBLE_EQ(stored.at("bar_dia").to_double(), 32.0);
    // A second session takes the change, leaving base with 32 mm bars for the last comparison.
    api::Session changed(base->project());
    ASSERT_TRUE(changed.command("edit sections 1 bar_size='Euro 25 mm'").ok);
    // Other findings do not fail the test; this code would mean that size and stored dimensions
    // disagree.
    for (const auto& f : changed.check()) EXPECT_NE(f.code, "BAR-SIZE-MISMATCH") << f.message;

    std::unique_ptr<api::Session> built = api::Session::open_file(EXAMPLE.string());
    ASSERT_TRUE(built->command("edit sections 1 bar_size='Euro 25 mm' num_bars=20").ok);
    EXPECT_EQ(top_deflections(changed), top_deflections(*built));
    // Guards against a run that ignores the bars, in which case the equality above would prove
    // nothing.
    EXPECT_NE(top_deflections(changed), top_deflections(*base));
}

}  // namespace
}  // namespace kelvara::ui::dialogs::section_editor
