/*
 * Draws one chart of a project's input, chosen by a kind string, with a caption below it. The
 * constructor first sets the depth factor and the depth title, then calls the plot method for the
 * kind, which creates chart_ and sets caption_text_. After that it turns the vertical axis where
 * depth is plotted, sizes the chart and puts the caption into a label. The order matters, since
 * the plot methods read the depth members and the later steps use the chart and text they leave
 * behind.
 */
#include "ui/dialogs/input_data/input_profile_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "core/units/units.h"
#include "drawing/common/palette.h"
#include "drawing/common/qt_text.h"
#include "ui/dialogs/input_data/profile_series.h"
#include "drawing/plots/chart_parts.h"
#include "drawing/plots/series_plot.h"

namespace kelvara::ui::dialogs::input_data {

namespace {

using drawing::common::qtext;

// The index wraps round, so any number of curves gets a colour and colours repeat once the palette
// is used up. The length is passed because a string_view need not end in a zero byte.
QString series_colour(std::size_t k) {
    const std::string_view c = drawing::common::SERIES_COLORS[k % drawing::common::SERIES_COLORS.size()];
    return QString::fromLatin1(c.data(), static_cast<qsizetype>(c.size()));
}

struct KindTitle {
    const char* kind;
    const char* title;
};
// The kinds must match the strings compared in the constructor; one that is missing here still
// opens, titled with its bare kind.
constexpr KindTitle KIND_TITLES[] = {
    {"dist", "Distributed Lateral Loads vs. Depth"},
    {"mod", "p and y Modifiers vs. Depth"},
    {"move", "Lateral Soil Movement vs. Depth"},
    {"movecmp", "Soil Movement & Pile Deflection vs. Depth"},
    {"userpy", "User-input p-y Curves"},
};

}  // namespace

QString input_profile_title(const QString& kind) {
    for (const KindTitle& k : KIND_TITLES)
        if (kind == QLatin1String(k.kind)) return QString::fromLatin1(k.title);
    return kind;
}

InputProfileDialog::InputProfileDialog(const core::Project& project, std::shared_ptr<const Results> results,
                                       const QString& kind, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("DialogBody"));
    setWindowTitle(input_profile_title(kind));
    resize(660, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);

    const std::string& system = project.options.units;
    // Set before the branches below, because the depth plots scale with fz_ and label their axis
    // with depth_title_.
    fz_ = core::units::unit_display_factor(system, "depth");
    depth_title_ = QStringLiteral("Depth (") + qtext(core::units::u(system, "depth")) + QStringLiteral(")");

    // Both movement kinds share one method, the flag adding the computed deflections. The results
    // pointer may be null.
    if (kind == QLatin1String("move") || kind == QLatin1String("movecmp")) {
        plot_movement(project, results.get(), kind == QLatin1String("movecmp"));
    } else if (kind == QLatin1String("userpy")) {
        plot_user_curves(project);
    } else if (kind == QLatin1String("dist")) {
        plot_dist(project);
    } else if (kind == QLatin1String("mod")) {
        plot_mod(project);
    } else {
        // An unknown kind gets an empty chart, so the calls on chart_ below have an object to work
        // on.
        chart_ = drawing::plots::make_plot(QString(), depth_title_);
    }
    // Depth grows downward in every kind but the user curves, whose vertical axis is soil
    // reaction.
    if (kind != QLatin1String("userpy")) drawing::plots::invert_y(chart_);
    chart_->setParent(this);
    chart_->setMinimumSize(600, 430);
    layout->addWidget(chart_, 1);

    // Read only now, after the plot method has set the text.
    caption_ = new QLabel(caption_text_, this);
    caption_->setObjectName(QStringLiteral("Caption"));
    caption_->setWordWrap(true);
    layout->addWidget(caption_);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button raises rejected(), which is tied to accept(), so the dialog ends with the
    // accepted result.
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::accept);
    layout->addWidget(box);
}

void InputProfileDialog::plot_dist(const core::Project& project) {
    const std::string& system = project.options.units;
    chart_ = drawing::plots::make_plot(QStringLiteral("Distributed load (") + qtext(core::units::u(system, "p")) +
                                  QStringLiteral(")"),
                              depth_title_);
    const std::vector<ProfileLine> lines = dist_profile(project, fz_);
    // A single line needs no legend.
    if (lines.size() > 1) drawing::plots::add_corner_legend(chart_, -10, 10);
    for (std::size_t k = 0; k < lines.size(); ++k)
        drawing::plots::add_curve(chart_, lines[k].xs, lines[k].ys, QString(), 2, qtext(lines[k].name), static_cast<int>(k));
    caption_text_ =
        QStringLiteral("Distributed lateral load defined by segments (Loading step). Depth increases downward.");
}

void InputProfileDialog::plot_mod(const core::Project& project) {
    chart_ = drawing::plots::make_plot(QStringLiteral("Multiplier (\u2013)"), depth_title_);
    drawing::plots::add_corner_legend(chart_, -10, 10);
    bool drawn = false;
    // The first string of each pair is the key passed to mod_profile(), the second the legend's
    // label.
    const std::pair<const char*, const char*> multipliers[] = {{"p_mult", "p-multiplier"}, {"y_mult", "y-multiplier"}};
    for (std::size_t k = 0; k < 2; ++k) {
        const ProfileLine line = mod_profile(project, multipliers[k].first, fz_);
        // A multiplier without points is left out, but the colour follows k, so the y-multiplier
        // keeps the second colour even when it is drawn alone.
        if (line.xs.empty()) continue;
        drawing::plots::add_curve(chart_, line.xs, line.ys, series_colour(k), 2, QString::fromLatin1(multipliers[k].second),
                         static_cast<int>(k));
        drawn = true;
    }
    caption_text_ = drawn ? QStringLiteral("p- and y-multipliers versus depth (p-y Modification Factors step).")
                          : QStringLiteral("No p-y modification factors defined.");
}

void InputProfileDialog::plot_movement(const core::Project& project, const Results* results,
                                       bool with_deflections) {
    const std::string& system = project.options.units;
    const std::vector<std::pair<double, double>> points = movement_points(project);
    std::vector<double> movements, depths;
    // The points come as depth and movement, while the chart has movement across and depth down,
    // so the pair is split into two lists with the depth scaled for display.
    for (const auto& [depth, movement] : points) {
        movements.push_back(movement);
        depths.push_back(depth * fz_);
    }
    if (!with_deflections) {
        chart_ = drawing::plots::make_plot(QStringLiteral("Soil movement (") + qtext(core::units::u(system, "length_small")) +
                                      QStringLiteral(")"),
                                  depth_title_);
        if (!points.empty())
            drawing::plots::add_curve(chart_, movements, depths, QString(), 2, QStringLiteral("Soil movement"), 0);
        caption_text_ = QStringLiteral("Soil movement profile (Loading step). Depth increases downward.");
        // Movement alone stays in the small length unit; the conversion below is for the combined
        // chart only.
        return;
    }
    const double f = core::units::movement_conversion_factor(core::Value(system));
    chart_ = drawing::plots::make_plot(QStringLiteral("Lateral displacement (") + qtext(core::units::u(system, "length")) +
                                  QStringLiteral(")"),
                              depth_title_);
    drawing::plots::add_corner_legend(chart_, -10, 10);
    if (!points.empty()) {
        // Brings the movements to the length unit of the shared axis, on which solve.y is drawn
        // without a factor. Leaving this out would put the two kinds of curve on different scales.
        for (double& m : movements) m *= f;
        drawing::plots::add_curve(chart_, movements, depths, series_colour(0), 2, QStringLiteral("Soil movement"), 0);
    }
    // Without results the soil movement is drawn by itself.
    if (results) {
        for (std::size_t i = 0; i < results->size(); ++i) {
            const core::solver::SolveResult& solve = (*results)[i].solve;
            std::vector<double> ys;
            for (double d : solve.depth) ys.push_back(d * fz_);
            // Colour 0 belongs to the soil movement, so results start at 1: the first has i = 0,
            // takes colour 1 and is labelled "LC1".
            drawing::plots::add_curve(chart_, solve.y, ys, series_colour(i + 1), 2,
                             QStringLiteral("Pile deflection LC") + QString::number(i + 1));
        }
    }
    caption_text_ = QStringLiteral("Soil movement and computed pile deflection, plotted on the same axis.");
}

// Plots deflection across and reaction up, so neither fz_ nor the depth title is used here.
void InputProfileDialog::plot_user_curves(const core::Project& project) {
    const std::string& system = project.options.units;
    chart_ = drawing::plots::make_plot(QStringLiteral("Lateral deflection y (") + qtext(core::units::u(system, "length")) +
                                  QStringLiteral(")"),
                              QStringLiteral("Soil reaction p (") + qtext(core::units::u(system, "p")) +
                                  QStringLiteral(")"));
    drawing::plots::add_corner_legend(chart_, -10, 10);
    const std::vector<UserCurve> curves = user_curves(project);
    // Counts the curves drawn, not their position in the list. With a second curve that is empty,
    // the third is drawn with n = 1 and no colour is skipped.
    std::size_t n = 0;
    for (const UserCurve& c : curves) {
        if (c.ys.empty()) continue;
        drawing::plots::add_curve(chart_, c.ys, c.ps, series_colour(n), 2, qtext(c.name), static_cast<int>(n));
        ++n;
    }
    caption_text_ =
        QStringLiteral("p-y curves entered directly for layers using the 'User-input p-y curves' soil model.");
    // Takes the whole list, including the curves skipped above. The note goes on a line of its
    // own, and an empty one adds no line break.
    const std::string note = left_out_note(curves);
    if (!note.empty()) caption_text_ += QLatin1Char('\n') + qtext(note);
}

}  // namespace kelvara::ui::dialogs::input_data
