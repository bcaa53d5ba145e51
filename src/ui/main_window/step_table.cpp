#include "ui/main_window/step_table.h"

#include <algorithm>
#include <string>

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/canvas/schematic.h"
#include "ui/canvas/three_d/model_3d.h"
#include "ui/main_window/canvas_view.h"
#include "ui/main_window/main_window.h"

namespace kelvara::ui::main_window {

const std::set<int>& hidden_steps() {
    static const std::set<int> hidden;
    return hidden;
}

std::optional<FieldStep> field_step(std::string_view field) {
    const auto* it = std::find_if(FIELD_STEPS.begin(), FIELD_STEPS.end(),
                                  [field](const FieldStep& f) { return f.field == field; });
    if (it == FIELD_STEPS.end()) return std::nullopt;
    return *it;
}

ValidationLine validation_line(std::string_view message) {
    static constexpr std::string_view bullet = "\u2022  ";
    const std::size_t colon = message.find(": ");
    const std::string_view path = colon == std::string_view::npos ? message : message.substr(0, colon);
    const std::string_view text = colon == std::string_view::npos ? std::string_view{} : message.substr(colon + 2);
    const std::string_view root = path.substr(0, std::min(path.find_first_of(".["), path.size()));
    const std::optional<FieldStep> entry = field_step(root);
    if (!entry) return {std::string(bullet) + std::string(message), std::nullopt};
    std::string line(bullet);
    line += common::STEP_LABELS[static_cast<std::size_t>(entry->step)];
    line += " \u25B8 ";
    line += entry->label;
    if (path.size() > root.size()) {
        std::string_view rest = path.substr(root.size());
        while (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
        line += " (";
        line += rest;
        line += ")";
    }
    line += ": ";
    line += entry->hint.empty() ? text : entry->hint;
    line += ".";
    return {line, entry->step};
}

namespace {

// An empty panel for a step whose panel builder does not exist yet.
QWidget* plain_panel(int idx) {
    auto* panel = new QWidget;
    auto* lay = new QVBoxLayout(panel);
    lay->addWidget(new QLabel(QString::fromUtf8(common::STEP_LABELS[static_cast<std::size_t>(idx)].data(),
                                                static_cast<qsizetype>(common::STEP_LABELS[static_cast<std::size_t>(idx)].size())),
                              panel));
    lay->addStretch(1);
    return panel;
}

// The sections step holds the Pile Sections table the canvas edit selects rows of.
QWidget* sections_panel(MainWindow& win) {
    QWidget* panel = plain_panel(STEP_SECTIONS);
    auto* table = new QTableWidget(0, 3, panel);
    table->setHorizontalHeaderLabels({QStringLiteral("Section"), QStringLiteral("Top"), QStringLiteral("Bottom")});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setStretchLastSection(true);
    static_cast<QVBoxLayout*>(panel->layout())->insertWidget(1, table);
    win.t_sec = table;
    return panel;
}

void fill_sections(MainWindow& win) {
    if (win.t_sec == nullptr) return;
    const auto& secs = win.proj.sections;
    win.t_sec->setRowCount(static_cast<int>(secs.size()));
    for (std::size_t i = 0; i < secs.size(); ++i) {
        const int row = static_cast<int>(i);
        win.t_sec->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(secs[i].name)));
        win.t_sec->setItem(row, 1, new QTableWidgetItem(win.pf(secs[i].top)));
        win.t_sec->setItem(row, 2, new QTableWidgetItem(win.pf(secs[i].bottom)));
    }
}

}  // namespace

WindowHooks default_window_hooks() {
    WindowHooks hooks;
    for (int i = 0; i < STEP_COUNT; ++i) {
        hooks.steps[static_cast<std::size_t>(i)].build = [i](MainWindow&) { return plain_panel(i); };
    }
    auto& sections = hooks.steps[STEP_SECTIONS];
    sections.build = sections_panel;
    sections.fill = fill_sections;
    // The steps whose drawing is the 2D model (the result diagrams draw it too).
    for (int i : {2, 3, 4, 5, 14}) {
        hooks.steps[static_cast<std::size_t>(i)].draw = [](MainWindow& win) { win.draw_geometry(); };
    }
    hooks.draw_geometry = [](MainWindow& win) {
        const canvas::DrawOutput out = canvas::draw_schematic(
            *win.scene, {.project = &win.proj, .results = win.results.get(),
                         .result_kinds = win.result_kinds.value_or(std::vector<std::string>{}),
                         .step = win.current_step, .px_per_m = CanvasView::PX_PER_M});
        for (const auto& [item, index] : out.section_items) mark_section_item(*item, index);
        if (out.fit && win.fit_pending) {
            win.fit_pending = false;
            if (!out.fit->rect.isEmpty()) win.view->fit_to(out.fit->rect);
        }
    };
    hooks.draw_3d = [](MainWindow& win) {
        const canvas::DrawOutput out = canvas::draw_model_3d(
            *win.scene, {.project = &win.proj, .results = win.results.get(),
                         .result_kinds = win.result_kinds.value_or(std::vector<std::string>{}),
                         .step = win.current_step, .px_per_m = CanvasView::PX_PER_M,
                         .camera = {win.k3d.yaw, win.k3d.pitch}});
        for (const auto& [item, index] : out.section_items) mark_section_item(*item, index);
        if (out.fit && win.fit_pending) {
            win.fit_pending = false;
            if (!out.fit->rect.isEmpty()) win.view->fit_to(out.fit->rect);
        }
    };
    return hooks;
}

}  // namespace kelvara::ui::main_window
