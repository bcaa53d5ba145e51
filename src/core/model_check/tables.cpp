#include "core/model_check/tables.h"

namespace kelvara::core::model_check {

bool is_plain_postrun_code(std::string_view code) { return is_member(PLAIN_POSTRUN_CODES, code); }

bool is_data_condition_code(std::string_view code) {
    for (std::string_view initial : DATA_CONDITION_CODES)
        if (code.starts_with(initial)) return true;
    return false;
}

bool is_code_without_dialog(std::string_view code) { return is_member(CODES_WITHOUT_DIALOG, code); }

const SoilRange* soil_range(std::string_view model) {
    for (const SoilRange& r : SOIL_RANGES)
        if (r.model == model) return &r;
    return nullptr;
}

const std::string& RangeText::at(std::string_view system_of_units, std::string_view side) const {
    for (const Entry& e : entries)
        if (e.system_of_units == system_of_units && e.side == side) return e.message;
    throw KeyError("('" + std::string(system_of_units) + "', '" + std::string(side) + "')");
}

namespace {

// "The <quantity_name> of a <soil_name> layer is below|above the usual range (<end>)."
// for every unit system and side.
RangeText make_range_text(std::string_view soil_name, std::string_view quantity_name, const PerUnitSystem<LimitTextPair>& bound) {
    RangeText out;
    for (std::string_view system_of_units : {"SI", "US"}) {
        const LimitTextPair& endpoint = bound.at(system_of_units);
        for (std::string_view side : {"LOW", "HIGH"}) {
            const bool low = side == "LOW";
            std::string message = "The ";
            message += quantity_name;
            message += " of a ";
            message += soil_name;
            message += " layer is ";
            message += low ? "below" : "above";
            message += " the usual range (";
            message += low ? endpoint.first : endpoint.second;
            message += ").";
            out.entries.push_back({std::string(system_of_units), std::string(side), std::move(message)});
        }
    }
    return out;
}

RangeText same_for_all(std::string_view message) {
    RangeText out;
    for (std::string_view system_of_units : {"SI", "US"})
        for (std::string_view side : {"LOW", "HIGH"})
            out.entries.push_back({std::string(system_of_units), std::string(side), std::string(message)});
    return out;
}

}  // namespace

const std::vector<std::pair<std::string, RangeText>>& RANGE_TEXTS() {
    static const std::vector<std::pair<std::string, RangeText>> texts = {
        {"stiff_clay_fw", make_range_text("stiff clay with free water", "undrained shear strength", CU_LIMITS)},
        {"stiff_clay_nfw", make_range_text("stiff clay without free water", "undrained shear strength", CU_LIMITS)},
        {"mod_stiff_clay_nfw",
         make_range_text("modified stiff clay without free water", "undrained shear strength", CU_LIMITS)},
        {"weak_rock", make_range_text("weak rock", "uniaxial compressive strength", QU_LIMITS)},
        {"sand_reese", same_for_all("The friction angle of a sand layer is outside the usual range of 20° to 48°.")},
        {"api_sand",
         same_for_all("The friction angle of an API sand layer is outside the usual range of 20° to 48°.")},
    };
    return texts;
}

const RangeText* range_text(std::string_view model) {
    for (const auto& [k, v] : RANGE_TEXTS())
        if (k == model) return &v;
    return nullptr;
}

}  // namespace kelvara::core::model_check
