// Pictures of the panel previews in the build's screens folder, for a
// person to look at after a build: the pile preview of every example
// project and of a pile of tapered and stepped sections, and for each of
// the five head-condition types the loading guide with its caption line
// beside the pile preview, as the panels will show them.
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "canvas_test_support.h"
#include "core/batch/batch.h"
#include "ui/previews/head_condition.h"
#include "ui/previews/loading_guide.h"
#include "ui/previews/pile_preview.h"

namespace kelvara::ui::previews {
namespace {

using drawing::canvas::test::saved_and_drawn;

core::Project example(const char* name) {
    return core::batch::load_project(
        QDir::cleanPath(QStringLiteral(KELVARA_RESOURCES "/../examples/") + QString::fromLatin1(name)).toStdString());
}

QImage grab(QWidget& w, QSize size) {
    w.resize(size);
    w.setAttribute(Qt::WA_DontShowOnScreen);
    w.show();
    QCoreApplication::processEvents();
    return w.grab().toImage();
}

core::Project stepped_pile() {
    core::Project p = example("rc_pile_nonlinear.kelv");
    core::Section s = p.sections.front();
    p.sections.clear();
    const double tops[] = {0, 4, 9, 15};
    const double diameters[] = {1500, 1200, 1200, 600};
    const double bottoms_d[] = {0, 0, 800, 0};
    for (int i = 0; i < 4; ++i) {
        s.top = tops[i];
        s.bottom = i < 3 ? tops[i + 1] : 25.0;
        s.params.set("diameter", diameters[i]);
        s.params.set("diameter_bottom", bottoms_d[i]);
        p.sections.push_back(s);
    }
    return p;
}

TEST(PreviewsScreens, ThePilePreviewOfEveryExample) {
    for (const char* name : {"soft_clay_pile", "layered_sand_clay", "rc_pile_nonlinear", "lrfd_pipe", "special_analyses"}) {
        const core::Project p = example((std::string(name) + ".kelv").c_str());
        PilePreview preview([&p] { return &p; });
        EXPECT_TRUE(saved_and_drawn(grab(preview, QSize(220, 420)), QStringLiteral("preview_pile_") + QString::fromLatin1(name)))
            << name;
    }
    const core::Project stepped = stepped_pile();
    PilePreview preview([&stepped] { return &stepped; });
    EXPECT_TRUE(saved_and_drawn(grab(preview, QSize(220, 420)), QStringLiteral("preview_pile_stepped")));
}

TEST(PreviewsScreens, TheLoadingGuideForEachPileHeadType) {
    const core::Project p = stepped_pile();
    for (std::int64_t type = 1; type <= 5; ++type) {
        QWidget panel;
        auto* row = new QHBoxLayout(&panel);
        auto* left = new QVBoxLayout;
        auto* guide = new LoadingGuide;
        guide->set_head_type(type);
        auto* caption = new QLabel(head_condition_text(0, type, "SI"));
        left->addWidget(caption);
        left->addWidget(guide, 1);
        row->addLayout(left, 1);
        row->addWidget(new PilePreview([&p] { return &p; }));
        EXPECT_TRUE(saved_and_drawn(grab(panel, QSize(1000, 330)), QStringLiteral("preview_loading_guide_type_%1").arg(type)))
            << type;
    }
}

}  // namespace
}  // namespace kelvara::ui::previews
