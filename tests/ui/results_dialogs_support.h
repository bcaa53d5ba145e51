// What the result dialogs' tests share: the example projects, each run once
// per test program (the engine's run_all, or run_lrfd for the LRFD example),
// load-case results made by hand, and a dialog host that keeps the dialogs
// it was asked to run.
#pragma once

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDialog>
#include <QDir>

#include "core/batch/batch.h"
#include "core/runs/runs.h"
#include "core/special/lrfd_run.h"
#include "ui/common/dialogs.h"
#include "ui/dialogs/lrfd_results/lrfd_check_run.h"

namespace kelvara::ui::dialogs::test {

inline core::Project example(const std::string& name) {
    return core::batch::load_project(
        QDir::cleanPath(QStringLiteral(KELVARA_RESOURCES "/../examples/") + QString::fromStdString(name) +
                        QStringLiteral(".kelv"))
            .toStdString());
}

struct ExampleRun {
    core::Project project;
    std::shared_ptr<const std::vector<core::runs::LoadCaseResult>> results;
    std::shared_ptr<const core::model::PileModel> model;
};

// The example after run_all, computed once per program.
inline const ExampleRun& example_run(const std::string& name) {
    static std::map<std::string, ExampleRun> runs;
    auto found = runs.find(name);
    if (found != runs.end()) return found->second;
    ExampleRun r{example(name), nullptr, nullptr};
    core::Project work = r.project;
    core::runs::RunAllResult ran = core::runs::run_all(work);
    r.results = std::make_shared<const std::vector<core::runs::LoadCaseResult>>(std::move(ran.results));
    r.model = std::make_shared<const core::model::PileModel>(std::move(ran.model));
    return runs.emplace(name, std::move(r)).first->second;
}

// The LRFD example's combination records, computed once per program.
inline const core::List& lrfd_example_records() {
    static const core::List records = [] {
        core::Project p = example("lrfd_pipe");
        return lrfd_results::record_maps(core::special::run_lrfd(p, false));
    }();
    return records;
}

// A converged case over nodes 0, 1, ..., n-1 deep whose moment at node j is
// scale * j, and whose head shear is shear.
inline core::runs::LoadCaseResult hand_case(int index, int n, double scale = 1.0, double axial = 0.0) {
    core::runs::LoadCaseResult lc;
    lc.index = index;
    lc.axial = axial;
    lc.solve.converged = true;
    for (int j = 0; j < n; ++j) {
        lc.solve.depth.push_back(j);
        lc.solve.moment.push_back(scale * j);
        lc.solve.y.push_back(0.01 * scale * (n - j));
        lc.solve.shear.push_back(j == 0 ? 10.0 * scale : 0.0);
    }
    lc.top_deflection = lc.solve.y.empty() ? 0.0 : lc.solve.y.front();
    lc.max_moment = scale * (n - 1);
    lc.max_shear = 10.0 * scale;
    return lc;
}

// The placeholder of a case whose run flag was off: NaN at every node.
inline core::runs::LoadCaseResult not_run_case(int index, int n, double axial = 0.0) {
    core::runs::LoadCaseResult lc = hand_case(index, n, 1.0, axial);
    lc.solve.converged = false;
    lc.solve.abort_reason = "not_run";
    for (auto* a : {&lc.solve.y, &lc.solve.moment, &lc.solve.shear})
        for (double& v : *a) v = std::nan("");
    lc.top_deflection = lc.max_moment = lc.max_shear = std::nan("");
    return lc;
}

inline void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Runs no dialog: keeps each one's title and hands it to `inspect` first;
// answers message boxes with Ok and keeps them.
class KeepingHost : public common::DialogHost {
public:
    int exec_dialog(QDialog& dialog) override {
        titles.push_back(dialog.windowTitle());
        if (inspect) inspect(dialog);
        return QDialog::Accepted;
    }
    QMessageBox::StandardButton show_message(const common::MessageRequest& request) override {
        messages.push_back(request);
        return QMessageBox::Ok;
    }
    std::function<void(QDialog&)> inspect;
    std::vector<QString> titles;
    std::vector<common::MessageRequest> messages;
};

}  // namespace kelvara::ui::dialogs::test
