// What the report builder needs of the window that opens it. The window
// implements this (the project document holds the project and the results;
// the frame has the status bar and the command history); the builder reads
// the project and the results afresh for every preview and export, and
// never changes them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "api/session/session_types.h"
#include "core/model_check/check_finding.h"
#include "core/project/records.h"
#include "drawing/canvas/draw_input.h"

class QWidget;

namespace kelvara::ui::dialogs::report_builder {

using Findings = std::vector<core::model_check::CheckFinding>;

class ReportBuilderHost {
public:
    virtual ~ReportBuilderHost() = default;

    // The open project and the results of its last accepted run (the load
    // cases, the pile model, the special-analysis outcomes).
    virtual const core::Project& project() const = 0;
    virtual const api::SessionResults& results() const = 0;
    // The path of the open project's file; none for a project never saved.
    virtual std::optional<QString> current_file() const = 0;
    // The camera of the window's 3D view, which the 3D model figure keeps.
    virtual drawing::canvas::CameraAngles3d camera() const { return {}; }

    // The full model check of a project when the builder opens, on the
    // background worker (the window's check_model_in_background). None when
    // the check was cancelled or another background run was active, in
    // which case the window has said so in its status bar; the builder then
    // makes the quick check itself.
    virtual std::optional<Findings> check_model(QWidget* parent, const core::Project& project) = 0;

    // A text for the window's status bar.
    virtual void set_status(const QString& text) = 0;
    // Records a window action (a finished export) in the shared command
    // history as the equivalent text command.
    virtual void record_action(const std::string& command) = 0;
    // The name a save dialog returned, completed with the suffix, asking
    // before a completed name replaces an existing file (the window's
    // complete_save_name); none when the user declined.
    virtual std::optional<QString> complete_save_name(QWidget* parent, const QString& path, const QString& suffix,
                                                      const QString& title) = 0;
};

}  // namespace kelvara::ui::dialogs::report_builder
