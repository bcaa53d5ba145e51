// The texts and rules of the field-test inputs of the soil material
// dialog, without a widget: which box each Piedmont field test reads, the
// formula caption under the form, when the Esi box follows the correlation,
// and the enhanced-sand inputs that count only while their option is on.
#pragma once

#include <optional>
#include <string_view>

#include <QString>

namespace kelvara::ui::dialogs::soil_material {

// A Piedmont field test, the key of its input box, and how the caption
// names it with its formula in each unit system (factors rounded; the value
// itself always comes from the engine's correlation).
struct PiedmontTest {
    std::string_view test;
    std::string_view input_key;
    std::string_view name;
    std::string_view si_formula;
    std::string_view us_formula;
};

// clang-format off
inline constexpr PiedmontTest PIEDMONT_TESTS[] = {
    {"spt", "spt_n60", "SPT",           "Esi = 5972 × N₆₀ (kN/m³)",   "Esi = 22 × N₆₀ (lb/in³)"},
    {"cpt", "cpt_qc",  "cone test",     "Esi = 32.03 × qc (per m)",   "Esi = 0.8136 × qc (per in)"},
    {"dmt", "dmt_ed",  "dilatometer",   "Esi = 2.992 × Edmt (per m)", "Esi = 0.076 × Edmt (per in)"},
    {"pmt", "pmt_ep",  "pressuremeter", "Esi = 9.252 × Epmt (per m)", "Esi = 0.235 × Epmt (per in)"},
};
// clang-format on

// The enhanced-sand inputs, in form order.
inline constexpr std::string_view ENHANCED_INPUTS[] = {"alpha", "K0", "m", "n"};

inline constexpr std::string_view DIRECT_TEST = "direct";
// The Piedmont choice of the field test and the box of the modulus.
inline constexpr const char* PIEDMONT_TEST_KEY = "piedmont_test";
inline constexpr const char* PIEDMONT_ESI_KEY = "Em";

// The entry of a test; nullptr for "direct" and any other text.
const PiedmontTest* piedmont_test(std::string_view test);

// The caption under the Piedmont form for the chosen method and the
// modulus the correlation gives (in the system's base units).
QString correlation_caption(std::string_view method, double esi, std::string_view units);

// Whether the Esi box, holding current (nullopt when blank or unreadable),
// is to be rewritten with the correlation's result: when it differs by more
// than 0.0001 of the result.
bool esi_needs_update(std::optional<double> current, double esi);

// The Esi box's text for a correlated modulus: six digits, 0 when it is
// not above zero.
QString esi_text(double esi);

}  // namespace kelvara::ui::dialogs::soil_material
