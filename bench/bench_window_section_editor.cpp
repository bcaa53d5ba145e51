// The section editor after one field edit: the commit of the forms and the
// dependent input pass that follows it (elastic outline, rolled shapes,
// custom bars, strands, gates, visibility, warnings, preview), per section
// type. The goal is one frame, 16 ms. The custom rebar catalogue holds 40
// bars; the counter catalogue_reads is the number of times it was read
// from disk per edit: 0 while the file stays as it is, 1 when it changed
// before every edit (the mtime-checked cache keeps the reads at one a pass).
#include <benchmark/benchmark.h>

#include <QLineEdit>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/catalog/custom_rebar.h"
#include "core/sections/registry.h"
#include "support/offscreen_app.h"
#include "ui/dialogs/section_editor/catalogue_cache.h"
#include "ui/dialogs/section_editor/section_editor_dialog.h"

namespace {

using kelvara::core::List;
using kelvara::core::Map;
using kelvara::core::Value;
namespace se = kelvara::ui::dialogs::section_editor;

// A settings folder of its own with a catalogue of 40 custom bars.
const std::string& settings_folder() {
    static const std::string folder = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kelvara-bench-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
        setenv("KELVARA_SETTINGS_DIR", tmpl.c_str(), 1);
        return tmpl;
    }();
    return folder;
}

void save_catalogue(int salt) {
    (void)settings_folder();
    List rows;
    for (int i = 0; i < 40; ++i)
        rows.push_back(Value(Map{{"name", "Bar " + std::to_string(i)}, {"area_in2", 0.3 + 0.01 * i + 1e-6 * salt},
                                 {"od_in", 0.6}}));
    kelvara::core::catalog::save_custom_rebar(rows);
}

struct Edited {
    const char* type;
    const char* field;
    Map params;
};

const Edited& edited(int i) {
    static const std::vector<Edited> cases = {
        {"rect_concrete", "width", {{"num_bars", 12}}},
        {"round_concrete", "cover", {{"num_bars", 10}}},
        {"round_casing_core", "cover", {{"num_bars", 10}, {"core_type", "aisc_strong"}, {"core_aisc_family", "W"}}},
        {"elastic", "diameter", {{"diameter", 600.0}}},
        {"aisc_strong", "length", {{"aisc_family", "W"}}},
        {"round_ps", "diameter", {{"ps_auto", false}}},
        {"user_nonlinear", "diameter", {}},
    };
    return cases.at(static_cast<std::size_t>(i));
}

std::unique_ptr<se::SectionEditorDialog> open(const Edited& e) {
    kelvara::bench::offscreen_application();
    kelvara::core::Section s;
    s.type_key = e.type;
    s.params = kelvara::core::sections::default_params(e.type, "SI");
    for (const auto& [k, v] : e.params) s.params.set(k, v);
    se::EditorContext c;
    return std::make_unique<se::SectionEditorDialog>(c, s);
}

void edit_once(se::SectionEditorDialog& d, const char* field, int n) {
    auto* edit = qobject_cast<QLineEdit*>(d.field(field));
    edit->setText(QString::number(500 + n % 7));
    edit->setModified(true);
    emit edit->editingFinished();
}

void BM_edit_pass(benchmark::State& st) {
    save_catalogue(0);
    const Edited& e = edited(static_cast<int>(st.range(0)));
    auto d = open(e);
    const std::uint64_t reads = se::custom_catalogue_reads();
    int n = 0;
    for (auto _ : st) edit_once(*d, e.field, n++);
    st.counters["catalogue_reads"] =
        benchmark::Counter(static_cast<double>(se::custom_catalogue_reads() - reads), benchmark::Counter::kAvgIterations);
    st.SetLabel(e.type);
}
BENCHMARK(BM_edit_pass)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

// The catalogue saved anew before every edit: read once for the pass.
void BM_edit_pass_catalogue_changed(benchmark::State& st) {
    save_catalogue(0);
    const Edited& e = edited(0);
    auto d = open(e);
    std::uint64_t reads = 0;
    int n = 0;
    for (auto _ : st) {
        st.PauseTiming();
        save_catalogue(++n);
        const std::uint64_t before = se::custom_catalogue_reads();
        st.ResumeTiming();
        edit_once(*d, e.field, n);
        reads += se::custom_catalogue_reads() - before;
    }
    st.counters["catalogue_reads"] = benchmark::Counter(static_cast<double>(reads), benchmark::Counter::kAvgIterations);
    st.SetLabel(e.type);
}
BENCHMARK(BM_edit_pass_catalogue_changed)->Unit(benchmark::kMicrosecond);

// Opening the editor once the uniform size is known.
void BM_open_editor(benchmark::State& st) {
    save_catalogue(0);
    const Edited& e = edited(static_cast<int>(st.range(0)));
    (void)open(e);
    for (auto _ : st) benchmark::DoNotOptimize(open(e));
    st.SetLabel(e.type);
}
BENCHMARK(BM_open_editor)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace
