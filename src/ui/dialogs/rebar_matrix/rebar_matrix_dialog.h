// The rebar size and count matrix of the section editor (sections other
// than the round concrete and casing types): every catalogue bar size
// against ten bar counts, each cell the reinforcement ratio of that many
// bars in the section's gross concrete area, coloured by the recommended
// (1–2 %) and allowed (0.5–8 %) bands. A click on a ratio cell chooses it;
// OK or a double click closes. The dialog changes nothing; its caller
// writes the choice into the section.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QDialog>

class QLabel;
class QTableWidget;

namespace kelvara::ui::dialogs::rebar_matrix {

inline constexpr const char* REBAR_MATRIX_TITLE = "Rebar Size/Number Options";

// A chosen cell: bar size key and number of bars.
struct MatrixChoice {
    std::string bar_size;
    long long num_bars = 0;
    bool operator==(const MatrixChoice&) const = default;
};

class RebarMatrixDialog : public QDialog {
    Q_OBJECT

public:
    // gross_area in the project's small-area unit (mm² in SI, in² in US).
    explicit RebarMatrixDialog(std::optional<double> gross_area, std::string_view units = "SI",
                               QWidget* parent = nullptr);

    // The last clicked ratio cell, whatever way the dialog closed.
    std::optional<MatrixChoice> result_combo() const { return sel_; }
    double gross_area() const { return ag_; }

    QTableWidget* table() const { return t_; }
    QLabel* caption() const { return lbl_; }

private:
    void pick(int r, int c);

    double ag_ = 1e-09;
    std::optional<MatrixChoice> sel_;
    QTableWidget* t_ = nullptr;
    QLabel* lbl_ = nullptr;
};

// Runs the matrix modally; the choice of an accepted run, else none.
std::optional<MatrixChoice> choose_from_matrix(QWidget* parent, double gross_area, std::string_view units);

}  // namespace kelvara::ui::dialogs::rebar_matrix
