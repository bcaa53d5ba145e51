// What the report builder's build and preview files share: the copied
// state a build works from, and the preview's text browser.
#pragma once

#include <cstdint>

#include <QTextBrowser>

#include "api/session/session_types.h"
#include "core/project/records.h"
#include "drawing/canvas/draw_input.h"
#include "reports/content/figure_module.h"
#include "ui/dialogs/report_builder/report_builder_dialog.h"

namespace kelvara::ui::dialogs::report_builder {

// One state of the window's project and results, copied when a build
// starts: the report's tables are built from it on the worker while the
// window may go on changing, and its figures are drawn from it afterwards.
struct ReportBuilderDialog::State {
    core::Project project;
    api::SessionResults results;
    drawing::canvas::CameraAngles3d camera;
    std::uint64_t digest = 0;

    reports::figures::FigureSource source() const { return {project, results, camera.yaw, camera.pitch}; }
};

// The preview's browser, which counts the pictures its document had to
// load (and decode) because the builder did not hand them over drawn.
class PreviewBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl& name) override;
    int image_loads = 0;
};

}  // namespace kelvara::ui::dialogs::report_builder
