// Pictures of the window's canvas, as the user sees it, in the build's
// screens folder: every example project at the steps that draw it
// (geometry, sections, loading, and the results after a run), with the
// view's grid, rulers and origin marker over the drawing.
#include <string>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

#include "core/runs/runs.h"
#include "support/temp_dir.h"
#include "ui/main_window/canvas_view.h"
#include "ui/main_window/main_window.h"
#include "ui_test_support.h"

namespace kelvara::ui::main_window {
namespace {

void main_window_canvas_screens_settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

QString canvas_screen_path(const QString& name) {
    return QStringLiteral(KELVARA_BINARY_DIR "/screens/") + name + QStringLiteral(".png");
}

// The canvas saved and read back: of its size, with the drawing's many
// colours, and the rulers' band along its left edge.
::testing::AssertionResult saved_and_shown(CanvasView& view, const QString& name) {
    QDir().mkpath(QStringLiteral(KELVARA_BINARY_DIR "/screens"));
    const QString path = canvas_screen_path(name);
    if (!view.grab().toImage().save(path)) return ::testing::AssertionFailure() << "not saved: " << name.toStdString();
    const QImage image(path);
    if (image.size() != view.size())
        return ::testing::AssertionFailure() << name.toStdString() << " reads back " << image.width() << "x"
                                             << image.height();
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
    if (colours.size() < 20)
        return ::testing::AssertionFailure() << name.toStdString() << " has " << colours.size() << " colours";
    if (image.pixelColor(2, image.height() / 2) != view.ruler_bg)
        return ::testing::AssertionFailure() << name.toStdString() << " has no elevation ruler";
    return ::testing::AssertionSuccess();
}

TEST(CanvasScreensInTheWindow, EveryExampleAtEachStepThatDrawsIt) {
    kelvara::testing::TempDir settings_dir;
    test::ScopedEnv settings{"KELVARA_SETTINGS_DIR", settings_dir.str().c_str()};
    test::RecordingHost host;
    common::ScopedDialogHost scoped{host};
    MainWindow win;
    win.resize(1400, 900);
    win.show();
    main_window_canvas_screens_settle();
    const struct {
        Step step;
        const char* name;
    } steps[] = {{Step::geometry, "geometry"}, {Step::sections, "sections"}, {Step::loading, "loading"},
                 {Step::results, "results"}};
    for (const char* example : {"soft_clay_pile", "layered_sand_clay", "rc_pile_nonlinear", "lrfd_pipe",
                                "special_analyses"}) {
        ASSERT_TRUE(win.file_actions().open(QDir::cleanPath(QStringLiteral(KELVARA_RESOURCES "/../examples/") +
                                                     QString::fromLatin1(example) + QStringLiteral(".kelv"))))
            << example;
        core::Project copy = win.document().project();
        // The LRFD example runs its cases from its combinations, which a
        // plain run of all load cases does not: its Results step shows the
        // model without a diagram.
        std::vector<core::runs::LoadCaseResult> results = core::runs::run_all(copy).results;
        EXPECT_TRUE(!results.empty() || std::string(example) == "lrfd_pipe") << example;
        for (const auto& s : steps) {
            if (!step_gates(win.document().project())[common::step_slot(s.step)]) continue;
            if (s.step == Step::results) {
                win.document().update_results([&](document::Results& r) { r.run.load_cases = results; });
            }
            win.step_popups().set_active(s.step, false);
            win.view().draw();
            main_window_canvas_screens_settle();
            EXPECT_TRUE(win.view().canvas()->drawing_note().isEmpty()) << example << " " << s.name;
            const QString name = QStringLiteral("canvas_window_%1_%2").arg(QString::fromLatin1(example), s.name);
            EXPECT_TRUE(saved_and_shown(*win.view().canvas(), name)) << example << " " << s.name;
        }
    }
}

}  // namespace
}  // namespace kelvara::ui::main_window
