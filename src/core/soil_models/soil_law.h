// One p-y soil law: its fields with their defaults, what it is or does (its
// traits) and its strength rules. Each law is one class in laws/; the
// registry holds one object of each, in the order of the model list.
//
// The common behaviour sits on this base as virtual members with a default;
// a law that differs overrides them. Every law builds its own curve.
#pragma once

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/value.h"
#include "core/fieldspec/fieldspec.h"
#include "core/pycurves/py_records.h"
#include "core/soil_models/checks.h"
#include "core/soil_models/traits.h"
#include "core/soil_models/usual_range.h"
#include "core/units/units.h"

namespace kelvara::core::soil_models {

struct DefaultsGeom;

namespace detail {
class LawTable;
}

// Which fields carry a law's strength and how a zero in them is judged.
struct StrengthRules {
    // The fields a material must give a positive value, in the order the
    // checks report them.
    std::vector<std::string> required = {};
    // The fields whose zero selects the program default, in field order.
    std::vector<std::string> default_zeros = {};
    // Those of default_zeros whose default reads the effective unit weight
    // at the node, so that it differs above and below the water table.
    std::vector<std::string> unit_weight_defaults = {};
    // The model check counts a zero required strength as an error rather
    // than a warning.
    bool zero_is_error = false;
    // Fields besides the strengths whose zero or missing value leaves the
    // curve without any resistance, in field order.
    std::vector<std::string> resisting = {};
};

// What the ultimate resistance of a node asks of a law: a hypothetical
// homogeneous column of the material at depth z with σ'v there.
struct PuInput {
    double b = 0.0;
    // The depth, above zero (the equivalent depth in a layered profile).
    double z = 0.0;
    double sigma_v = 0.0;
    // The mean effective unit weight above z: σ'v / z.
    double gamma = 0.0;
    // "static" or "cyclic", already checked.
    std::string_view loading;
    std::string_view units = "SI";
    // The value serves the equivalent-depth search: the cyclic soft-clay
    // reduction loses its depth cap, and stiff clay with free water takes
    // "_cu_wedge_atas" as its wedge cohesion.
    bool inverse = false;
    // The actual depth belonging to the equivalent depth z.
    std::optional<double> z_act = std::nullopt;
    // The depth lies on the fixed grid that the search of every layer walks
    // again (not on a grid of one search's own): what a law reckons of the
    // depth alone is worth keeping. Only where inverse is set.
    bool on_shared_grid = false;

    // z_act when it is a positive depth apart from z; none otherwise.
    std::optional<double> actual_depth() const {
        if (has_actual_depth()) return z_act;
        return std::nullopt;
    }
    // Whether actual_depth() is a depth; the loops that ask a law at
    // thousands of depths test this rather than copy an optional through
    // memory at each.
    bool has_actual_depth() const { return z_act && *z_act > 0 && std::fabs(*z_act - z) > 1e-12; }
    // actual_depth() when it is a depth, else z.
    double actual_depth_or_z() const { return has_actual_depth() ? *z_act : z; }
};

// pu read from the node's curve of the material (model_key, params) from the
// curve factory, at the actual depth when the law's traits say so: the
// curve's pu, else its info "pu" or "pc" when not zero, else 0.0. Failures
// of the factory (a key that names no law among them) pass through.
double curve_pu(std::string_view model_key, const Map& params, const PuInput& in);
// The node curve_pu builds that curve at.
pycurves::PyGeom pu_geom(std::string_view model_key, const PuInput& in);
// The same for a law of those traits.
inline pycurves::PyGeom pu_geom(const LawTraits& law, const PuInput& in) {
    const std::optional<double> za = in.actual_depth();
    pycurves::PyGeom g;
    g.b = in.b;
    g.x_act = (za && law.pu_curve_at_actual_depth) ? *za : in.z;
    g.x_eq = in.z;
    g.sigma_v_eff = in.sigma_v;
    g.gamma_eff_avg = in.gamma;
    g.loading = pycurves::loading_from(in.loading);
    g.units = units::system_from(in.units);
    g.pd_print_form = true;
    return g;
}

// pu_geom at many inputs of the loading and unit system of `fixed`: the
// node made once, its depth and width set at each input.
class PuNodes {
public:
    PuNodes(const LawTraits& law, const PuInput& fixed) : law_(law), g_(pu_geom(law, fixed)) {}
    const pycurves::PyGeom& at(const PuInput& in) {
        g_.b = in.b;
        g_.x_act = law_.pu_curve_at_actual_depth ? in.actual_depth_or_z() : in.z;
        g_.x_eq = in.z;
        g_.sigma_v_eff = in.sigma_v;
        g_.gamma_eff_avg = in.gamma;
        return g_;
    }

private:
    const LawTraits& law_;
    pycurves::PyGeom g_;
};

// The ultimate resistance of one material of a law at many inputs, all of
// one loading, unit system and use (see SoilLaw::material_pu): what the law
// reads of the material is read once. Each value, and each failure, is
// SoilLaw::pu's for the same input.
class MaterialPu {
public:
    virtual ~MaterialPu() = default;
    virtual double operator()(const PuInput& in) const = 0;
};

class SoilLaw {
public:
    virtual ~SoilLaw() = default;
    SoilLaw(const SoilLaw&) = delete;
    SoilLaw& operator=(const SoilLaw&) = delete;

    // The law's entry in the model list: key, label, category, shape, fields.
    const fieldspec::TypeSpec& spec() const noexcept { return *spec_; }
    const std::string& key() const noexcept { return spec_->key; }
    const LawTraits& traits() const noexcept { return traits_; }

    const std::vector<std::string>& required_strengths() const noexcept { return strength_.required; }
    const std::vector<std::string>& default_zero_fields() const noexcept { return strength_.default_zeros; }
    const std::vector<std::string>& unit_weight_default_fields() const noexcept {
        return strength_.unit_weight_defaults;
    }
    bool zero_strength_is_error() const noexcept { return strength_.zero_is_error; }
    // The usual ranges of the law's parameters the model check warns on, in
    // the order it reports them; none for most laws.
    const std::vector<UsualRange>& usual_ranges() const noexcept { return usual_ranges_; }

    // Required strengths that are zero, missing, not positive or unreadable,
    // in the order of required_strengths(). units is the system of the
    // stored values.
    virtual std::vector<Finding> zero_strength_findings(const Map& params, std::string_view units) const;
    // Those of the resisting fields that are zero, missing, not positive or
    // unreadable, in their order.
    std::vector<Finding> zero_resistance_findings(const Map& params) const;
    // Required strengths that are negative, not-a-number or unreadable.
    virtual std::vector<Finding> negative_strength_findings(const Map& params) const;
    // field key -> the default shown for each default_zero_fields() entry
    // that is zero in params; none for a law without such fields.
    virtual Map default_values(const Map& params, const DefaultsGeom& g) const;

    // The node's curve of a material of this law, without the initial-line
    // rule. The params are read in the law's order, each zero default
    // computed before the next param is read, so that a conversion failure
    // reports the same param whatever comes after it; failures of the
    // conversion and of the curve pass through.
    virtual pycurves::PyCurve curve(const Map& params, const pycurves::PyGeom& g) const = 0;

    // The ultimate resistance pu (force per length of pile) of the input's
    // column: by default curve_pu of the law's key. Laws with a closed form
    // override it; those allocate nothing.
    virtual double pu(const Map& params, const PuInput& in) const;

    // pu of the material at many inputs whose loading, units and inverse
    // are those of `fixed` (its depths and stresses unread), as the
    // layering asks it at thousands of depths: by default pu() at each. A
    // law that reads parameters by name reads them here once; what cannot
    // be read is read again at each input, and fails there as pu() fails.
    // The params must outlive the result; the result allocates nothing.
    virtual std::unique_ptr<const MaterialPu> material_pu(const Map& params, const PuInput& fixed) const;

protected:
    SoilLaw(fieldspec::TypeSpec spec, LawTraits traits, StrengthRules strength,
            std::vector<UsualRange> usual_ranges = {});

    // The label of the law's field of that key; the key itself when the law
    // has no such field.
    std::string field_label(const std::string& field_key) const;

private:
    // The registry moves every law's spec into one list, so that a field's
    // address tells its model; spec_ then points there.
    friend class detail::LawTable;
    fieldspec::TypeSpec built_;
    const fieldspec::TypeSpec* spec_ = &built_;
    LawTraits traits_;
    StrengthRules strength_;
    std::vector<UsualRange> usual_ranges_;
};

}  // namespace kelvara::core::soil_models
