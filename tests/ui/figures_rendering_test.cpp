// The report figures drawn off screen: the picture sizes of the two
// converters, every figure of a run project decoded at its size, the
// failures that reach the caller, and that drawing runs no pending event.
#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "api/session/session.h"
#include "api/text/command_error.h"
#include "core/base/json.h"
#include "core/project/project_file.h"
#include "drawing/canvas/result_kinds.h"
#include "drawing/canvas/schematic.h"
#include "drawing/canvas/three_d/model_3d.h"
#include "drawing/plots/plot_style.h"
#include "reports/common/export_common.h"
#include "reports/figures/figure_rendering.h"
#include "reports/figures/picture_rendering.h"

namespace kelvara::reports::figures {
namespace {

core::Project fixture(const std::string& name) {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return core::project::from_dict(core::from_json(text.str()));
}

// The soft-clay pile with two output depths, run.
api::Session& run_session() {
    static api::Session* session = [] {
        core::Project p = fixture("runs/soft_clay.json");
        p.output_depths = {core::CurvePoint{2.0, 0.0}, core::CurvePoint{5.0, 0.0}};
        auto* s = new api::Session(std::move(p));
        s->run(true);
        return s;
    }();
    return *session;
}

FigureSource source_of(const api::Session& s) { return {s.project(), s.results()}; }

QImage decoded(const Picture& png) {
    return QImage::fromData(png.data(), static_cast<int>(png.size()), "PNG");
}

std::pair<int, int> size_of(const Picture& png) {
    const QImage image = decoded(png);
    EXPECT_FALSE(image.isNull());
    return {image.width(), image.height()};
}

Picture scene_of(double w, double h, int long_side = 1500) {
    QGraphicsScene scene;
    auto* item = scene.addRect(QRectF(5, 7, w, h), QPen(Qt::NoPen), QBrush(Qt::gray));
    (void)item;
    return scene_png(scene, long_side);
}

TEST(FigurePictures, AScenePictureFollowsTheDrawingWithinThreeToOne) {
    struct Case {
        double w, h;
        int long_side;
        std::pair<int, int> want;
    };
    const Case cases[] = {
        {100, 10, 1500, {1500, 500}},  {10, 1000, 1500, {500, 1500}},  {100, 100, 1500, {1500, 1500}},
        {200, 100, 1000, {1000, 545}}, {300, 100, 1500, {1500, 556}},
    };
    for (const Case& c : cases) {
        const Picture png = scene_of(c.w, c.h, c.long_side);
        EXPECT_EQ(size_of(png), c.want) << c.w << " x " << c.h;
        // The header says so too, as the Word and PDF writers read it.
        EXPECT_EQ(png_size(png), (std::pair<std::uint32_t, std::uint32_t>(c.want.first, c.want.second)));
        EXPECT_EQ(decoded(png).dotsPerMeterX(), SCENE_DOTS_PER_METRE);
        EXPECT_EQ(detail::scene_picture_size(c.w, c.h, c.long_side), c.want);
    }
    QGraphicsScene empty;
    EXPECT_TRUE(scene_png(empty).empty());
}

// The height in pixels of the dark ink in a picture.
int ink_height(const QImage& image) {
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

// A label drawn at screen size on a picture of a large scene would print a
// few points high in the report's figure box: it is drawn larger until it
// prints 6 pt high, and a scene whose labels print large enough, or that has
// none, is drawn as it always was.
TEST(FigurePictures, ScreenSizeLabelsPrintAtLeastSixPointsHigh) {
    struct Case {
        double scene_w, scene_h;  // the drawing
        double font_pt;           // its screen-size label
        double ratio;             // how much larger the label is drawn
    };
    // 3000 x 1000 gives a picture of 1500 x 500 pixels, printed at 0.01 cm a
    // pixel: an 8 pt label is 8 * 96/72 px = 0.2835 pt a pixel, 3.02 pt.
    const double pt_per_px = 0.01 * 72.0 / 2.54;
    const Case cases[] = {
        {3000, 1000, 8.0, 6.0 / (8.0 * 96.0 / 72.0 * pt_per_px)},
        {3000, 1000, 7.0, 6.0 / (7.0 * 96.0 / 72.0 * pt_per_px)},
        {3000, 1000, 20.0, 1.0},  // prints 7.6 pt already
        {3000, 1000, 1.0, LARGEST_SCREEN_SIZE_RATIO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font_pt);
        QGraphicsScene scene;
        scene.addRect(QRectF(0, 0, c.scene_w, c.scene_h), QPen(QColor(230, 230, 230)), QBrush(QColor(240, 240, 240)));
        auto* label = scene.addSimpleText(QStringLiteral("Layer 1 H"), QFont(QStringLiteral("DejaVu Sans"), 10));
        label->setFont([&] {
            QFont f(QStringLiteral("DejaVu Sans"));
            f.setPointSizeF(c.font_pt);
            return f;
        }());
        label->setPos(c.scene_w / 2, c.scene_h / 2);
        label->setFlag(QGraphicsItem::ItemIgnoresTransformations, true);
        const auto [w, h] = detail::scene_picture_size(c.scene_w, c.scene_h, 1500);
        EXPECT_NEAR(detail::screen_size_ratio(scene, w, h), c.ratio, 1e-9);
    }
    // On the picture the label's ink is that many times taller.
    QGraphicsScene scene;
    scene.addRect(QRectF(0, 0, 3000, 1000), QPen(Qt::NoPen), QBrush(Qt::white));
    auto* label = scene.addSimpleText(QStringLiteral("H"), QFont(QStringLiteral("DejaVu Sans"), 8));
    label->setPos(1500, 500);
    label->setFlag(QGraphicsItem::ItemIgnoresTransformations, true);
    const double ratio = detail::screen_size_ratio(scene, 1500, 500);
    const int grown = ink_height(scene_image(scene));
    label->setFont(QFont(QStringLiteral("DejaVu Sans"), 20));  // prints large enough: drawn 1:1
    ASSERT_EQ(detail::screen_size_ratio(scene, 1500, 500), 1.0);
    const int big = ink_height(scene_image(scene));
    EXPECT_NEAR(grown, big * ratio * 8.0 / 20.0, 0.15 * big) << "the 8 pt label drawn " << ratio << " times its size";
    // A scene without screen-size text is drawn at its own size, byte for
    // byte as the plain render.
    QGraphicsScene plain;
    plain.addRect(QRectF(0, 0, 3000, 1000), QPen(Qt::black), QBrush(Qt::gray));
    EXPECT_EQ(detail::screen_size_ratio(plain, 1500, 500), 1.0);
}

// The model figures of a report: their labels print at least 6 pt high.
TEST(FigurePictures, TheModelFiguresLabelsPrintAtLeastSixPointsHigh) {
    const api::Session& s = run_session();
    for (const bool three_d : {false, true}) {
        SCOPED_TRACE(three_d);
        QGraphicsScene scene;
        drawing::canvas::DrawInput in;
        in.project = &s.project();
        in.step = 0;
        const drawing::canvas::DrawOutput out =
            three_d ? drawing::canvas::draw_model_3d(scene, in) : drawing::canvas::draw_schematic(scene, in);
        ASSERT_TRUE(out.complete);
        const QRectF b = scene.itemsBoundingRect();
        const auto [w, h] = detail::scene_picture_size(b.width(), b.height(), 1500);
        const double ratio = detail::screen_size_ratio(scene, w, h);
        EXPECT_LT(ratio, LARGEST_SCREEN_SIZE_RATIO) << "within the largest enlargement, so 6 pt is reached";
        if (!three_d) {
            EXPECT_GT(ratio, 1.0) << "the 2D model's labels would print below 6 pt";
        }
        EXPECT_FALSE(decoded(render_model_view(source_of(s), three_d)).isNull());
    }
}

TEST(FigurePictures, AChartPictureIsExactlyItsSize) {
    std::unique_ptr<drawing::plots::PlotWidget> chart(drawing::plots::make_plot(QStringLiteral("x"), QStringLiteral("y")));
    EXPECT_EQ(size_of(chart_png(*chart)), (std::pair{1500, 1020}));
    EXPECT_EQ(size_of(chart_png(*chart, 1001, 700)), (std::pair{1001, 700}));
    // Never shown: the chart was laid out without appearing anywhere.
    EXPECT_FALSE(chart->isVisible());
}

TEST(FigurePictures, EveryFigureOfARunProjectAtItsSize) {
    const api::Session& s = run_session();
    const FigureSource src = source_of(s);
    for (const bool three_d : {false, true}) {
        const auto [w, h] = size_of(render_model_view(src, three_d));
        EXPECT_EQ(std::max(w, h), 1500) << three_d;
    }
    const auto [sw, sh] = size_of(render_section_view(s.project().sections[0], "SI"));
    EXPECT_EQ(std::max(sw, sh), 1000);
    for (const char* kind : {"y", "moment", "shear", "soil_p", "slope", "stress", "es", "ei", "curvature"}) {
        const auto [w, h] = size_of(render_result_chart(src, kind));
        EXPECT_EQ(std::max(w, h), 1500) << kind;
    }
    EXPECT_EQ(size_of(render_py_curve_chart(src, {2.0, 5.0})), (std::pair{1500, 1020}));
    // A depth that matches no curve is dropped; none matching: no picture.
    EXPECT_TRUE(render_py_curve_chart(src, {2.5}).empty());
    EXPECT_TRUE(render_py_curve_chart(src, {}).empty());
}

TEST(FigurePictures, WithoutResultsOrGeometryThereIsNoPicture) {
    const api::Session blank(fixture("runs/soft_clay.json"));
    const FigureSource src = source_of(blank);
    EXPECT_TRUE(render_result_chart(src, "moment").empty());
    EXPECT_TRUE(render_py_curve_chart(src, {2.0}).empty());
    EXPECT_TRUE(render_special_result_chart(src, "buckling").empty());
    core::Section undrawable;
    undrawable.params = core::Map{{"diameter", 0.0}, {"width", core::Value("x")}};
    EXPECT_TRUE(render_section_view(undrawable, "SI").empty());
    EXPECT_THROW(figure_by_key(src, "section_7"), core::IndexError);
    EXPECT_THROW(figure_by_key(src, "section_x"), core::ValueError);
}

TEST(FigurePictures, ADrawingThatFailsRaisesWithItsOwnAccount) {
    core::Project p = fixture("runs/soft_clay.json");
    p.pile_total_length = 1e308;
    const api::SessionResults none;
    try {
        render_model_view({p, none}, true);
        FAIL() << "no error";
    } catch (const core::ValueError& e) {
        EXPECT_NE(std::string(e.what()).find("too large or not a number"), std::string::npos) << e.what();
    }
}

TEST(FigurePictures, ViewWordsOfThePictureExport) {
    const api::Session blank(fixture("runs/soft_clay.json"));
    const auto refusal = [](const FigureSource& src, const char* view) {
        try {
            view_picture(src, std::string(view));
        } catch (const api::CommandError& e) {
            return std::string(e.what());
        }
        return std::string("(drawn)");
    };
    EXPECT_EQ(refusal(source_of(blank), "moment"),
              "Unknown view 'moment'. Views: model2d, model3d (charts need results: run first).");
    EXPECT_EQ(refusal(source_of(run_session()), " Depth "),
              "Unknown view 'depth'. Views: model2d, model3d, y, moment, shear, soil_p, slope, stress, es, ei, "
              "curvature.");
    EXPECT_EQ(refusal(source_of(blank), "MODEL3D"), "(drawn)");
    // A kind that one load case has no values for is no view of the run.
    api::SessionResults without_shear = run_session().results();
    without_shear.load_cases->back().solve.shear.clear();
    EXPECT_EQ(refusal({run_session().project(), without_shear}, "shear"),
              "Unknown view 'shear'. Views: model2d, model3d, y, moment, soil_p, slope, stress, es, ei, curvature.");
    EXPECT_EQ(size_of(view_picture(source_of(run_session()), std::nullopt)),
              size_of(render_model_view(source_of(run_session()), false)));
}

// A figure drawn in the middle of an export lets nothing else run: no
// timer, posted call or pipe request runs half-way through the figures.
TEST(FigurePictures, DrawingProcessesNoPendingEvent) {
    const api::Session& s = run_session();
    const FigureSource src = source_of(s);
    bool ran = false;
    QTimer::singleShot(0, qApp, [&] { ran = true; });
    QMetaObject::invokeMethod(qApp, [&] { ran = true; }, Qt::QueuedConnection);
    Report report;
    add_word_figures(report, src, {"all"});
    EXPECT_FALSE(report.empty());
    EXPECT_FALSE(ran);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

TEST(FigurePictures, TheReportFontIsPinnedToItsStandIn) {
    render_model_view(source_of(run_session()), false);
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Segoe UI"))).family(), QStringLiteral("DejaVu Sans"));
}

TEST(FigurePictures, TheOfferOfARunProject) {
    const FigureOffer offer = figure_offer(source_of(run_session()));
    EXPECT_EQ(offer.section_indexes, std::vector<int>{0});
    EXPECT_EQ(offer.chart_kinds.size(), 9u);
    EXPECT_EQ(offer.py_depths, (std::vector<double>{2.0, 5.0}));
    EXPECT_TRUE(offer.special_charts.empty());
}

// The report offers, labels and captions the very kinds the result drawing
// draws: one table, not two held equal.
TEST(FigurePictures, TheReportsResultKindsAreTheDrawingsOwn) {
    EXPECT_EQ(&result_figure_kinds(), &drawing::canvas::RESULT_KINDS);
    EXPECT_EQ(&result_figure_kinds(), &config::RESULT_KINDS);
}

// The jetty pile: a 914 x 19 mm pipe standing 12 m above the seabed, its
// first case (350 kN with 800 kN axial) without a solution, whose last
// iterate ends some 50 m off, and two solved cases under a metre.
api::Session& jetty_session() {
    static api::Session* session = [] {
        auto* s = new api::Session(fixture("charts/jetty_pile.kelv"));
        s->run(true);
        return s;
    }();
    return *session;
}

// The share of the picture's columns that hold a pixel of a colour (the
// line's core, antialiased edges aside).
double colour_columns(const QImage& image, const QColor& colour) {
    int columns = 0;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= 6 && std::abs(c.green() - colour.green()) <= 6 &&
                std::abs(c.blue() - colour.blue()) <= 6) {
                ++columns;
                break;
            }
        }
    return static_cast<double>(columns) / image.width();
}

// The report's figures (PDF and Word alike) and the picture export: the
// solved cases fill their panel across, the unsolved one is cut at the
// frame and the picture stays the chart's own size, not the last
// iterate's.
TEST(FigurePictures, AChartIsScaledToTheSolvedCasesNotADivergedOne) {
    const api::Session& s = jetty_session();
    const auto& cases = *s.results().load_cases;
    ASSERT_EQ(cases.size(), 3u);
    ASSERT_FALSE(cases[0].solve.converged);
    ASSERT_TRUE(cases[1].solve.converged);
    ASSERT_TRUE(cases[2].solve.converged);
    ASSERT_GT(std::fabs(cases[0].solve.y.front()), 20 * std::fabs(cases[1].solve.y.front()))
        << "the fixture's first case must end far off";
    const FigureSource src = source_of(s);
    struct Door {
        const char* name;
        std::function<Picture(const char*)> picture;
    };
    const Door doors[] = {
        {"report figure", [&](const char* kind) { return figure_by_key(src, std::string("chart_") + kind); }},
        {"export png", [&](const char* kind) { return view_picture(src, std::string(kind)); }},
    };
    for (const Door& door : doors)
        for (const char* kind : {"y", "moment", "shear"}) {
            SCOPED_TRACE(std::string(door.name) + " of " + kind);
            const QImage image = decoded(door.picture(kind));
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(std::max(image.width(), image.height()), 1500);
            // Load case 2's curve across its panel (and its legend row's
            // sample): squashed onto the zero line, it would stand in a few
            // hundredths of the picture's columns.
            EXPECT_GT(colour_columns(image, drawing::canvas::load_case_color(1)), 0.15);
        }
}

}  // namespace
}  // namespace kelvara::reports::figures
