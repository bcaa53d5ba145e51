// What the Results step's benchmarks share: a panel host with a document of
// its own and nothing of the window behind it, and the panel's widget laid
// out off screen at the window's size.
#pragma once

#include <QGraphicsScene>
#include <QString>
#include <QWidget>

#include <memory>
#include <utility>

#include "core/runs/runs.h"
#include "ui/document/project_document.h"
#include "ui/panels/base/panel_host.h"
#include "ui/panels/base/unit_labels.h"
#include "ui/panels/results/results_panel.h"

namespace kelvara::bench {

class ResultsPanelHost final : public ui::panels::PanelHost {
public:
    ui::document::ProjectDocument& document() override { return doc; }
    const ui::document::ProjectDocument& document() const override { return doc; }
    void refill(bool) override {}
    void redraw() override {}
    drawing::canvas::DrawOutput draw_model(QGraphicsScene&, const drawing::canvas::DrawInput&) override { return {}; }
    void set_status(const QString&) override {}
    void withdraw_status(const QString&) override {}
    ui::panels::UnitLabels& unit_labels() override { return labels; }
    QWidget* dialog_parent() override { return nullptr; }

    // The project and what its run gave, as the document holds them after
    // a run.
    void hold_run(const core::Project& project, core::runs::RunAllResult ran) {
        doc.replace(project);
        doc.update_results([&](ui::document::Results& r) {
            r.run.load_cases = std::move(ran.results);
            r.run.model = std::move(ran.model);
        });
    }

    ui::document::ProjectDocument doc;
    ui::panels::UnitLabels labels;
};

// The panel's widget, built off screen at the window's size and shown, so
// that the next turn of the event loop lays it out.
inline std::unique_ptr<QWidget> shown_off_screen(ui::panels::ResultsPanel& panel) {
    std::unique_ptr<QWidget> widget(panel.build());
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    widget->resize(960, 700);
    widget->show();
    return widget;
}

}  // namespace kelvara::bench
