// From typing to the stored results: each of the five settings dialogs is
// set by typing on the special-analyses example and committed as its opener
// would, the chain runs every ticked analysis, and the store equals what the
// console session keeps after opening the example, setting the same values
// and running it.
#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

#include "api/session/session.h"
#include "api/session/session_analysis.h"
#include "core/project/reflect.h"
#include "special_end_to_end.h"
#include "ui/dialogs/special_settings/settings_values.h"

namespace kelvara::ui::dialogs::test {
namespace {

using special_settings::SpecialSettingsDialog;

TEST(SpecialEndToEnd, TypedSettingsGiveTheConsoleSessionsResults) {
    const TypedRun& typed = typed_run();
    const core::Project original = special_example();
    // What the typing changed, as the opener commits it.
    EXPECT_EQ(typed.project.special.var_len_count, 4);
    EXPECT_EQ(static_cast<double>(typed.project.special.var_len_increment), 4.0);
    EXPECT_EQ(typed.project.special.stiffness_points, 5);
    EXPECT_EQ(typed.project.special.sd_n_lengths, 4);
    EXPECT_TRUE(typed.project.special.pushover_stop_2nd_hinge);  // kept from the example

    api::Session console;
    console.open(QStringLiteral(KELVARA_RESOURCES "/../examples/special_analyses.kelv").toStdString());
    const core::project::RecordInfo& info = core::project::Reflect<core::SpecialAnalyses>::info();
    std::vector<std::pair<std::string, core::Value>> changes;
    for (const core::project::FieldInfo& f : info.fields) {
        const core::Value now = special_settings::setting_value(typed.project.special, f.name);
        if (core::project::same_saved(now, special_settings::setting_value(original.special, f.name),
                                      core::project::Alike::by_value))
            continue;
        changes.emplace_back("special." + f.name, now);
    }
    EXPECT_GT(changes.size(), 15u);
    // One set of all values, as the dialogs' OK writes them together.
    console.set(std::nullopt, core::Value(), changes);
    EXPECT_EQ(console.project().special, typed.project.special);
    console.run();

    std::vector<std::string> window_keys, console_keys;
    for (const auto& [k, v] : typed.chain.store) window_keys.push_back(k);
    for (const auto& [k, v] : console.results().special) console_keys.push_back(k);
    EXPECT_EQ(window_keys,
              (std::vector<std::string>{"topy_lc", "varlen", "stiffness", "pushover", "buckling", "sheardemand"}));
    EXPECT_EQ(window_keys, console_keys);
    EXPECT_EQ(api::detail::special_results_json(typed.chain.store),
              api::detail::special_results_json(console.results().special));
    EXPECT_FALSE(typed.chain.interrupted);
    for (const auto& [key, state] : typed.chain.runs)
        EXPECT_EQ(state, special_results::RunState::done) << key;
}

}  // namespace
}  // namespace kelvara::ui::dialogs::test
