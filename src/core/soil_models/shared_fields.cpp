/*
 * Builds the records a soil law is described by. The basic builders each fill one field record,
 * the named ones call them with a fixed key, unit, default and range, and law_spec gathers the
 * finished fields into a model entry. Arguments are taken by value and moved into the record, and
 * no state is kept between calls.
 */
#include "core/base/numtext.h"
#include "core/soil_models/shared_fields.h"

namespace kelvara::core::soil_models::detail {

using fieldspec::FieldKind;

// Members are set one by one: designated initialisers that skip members
// draw a warning from the compiler.
FieldSpec num(std::string key, std::string label, std::string unit, double dflt,
              std::optional<double> lo, std::optional<double> hi, std::string hint) {
    FieldSpec f;
    f.key = std::move(key);
    f.label = std::move(label);
    f.unit = std::move(unit);
    f.default_value = dflt;
    f.lo = lo;
    f.hi = hi;
    f.hint = std::move(hint);
    return f;
}

FieldSpec flag(std::string key, std::string label, bool dflt) {
    FieldSpec f;
    f.key = std::move(key);
    f.label = std::move(label);
    f.default_value = dflt;
    // The kind is set explicitly here and in choice(), while num() leaves it at the record's
    // initial value.
    f.kind = FieldKind::Bool;
    return f;
}

FieldSpec choice(std::string key, std::string label, std::string dflt, std::vector<Choice> choices,
                 std::string hint) {
    FieldSpec f;
    f.key = std::move(key);
    f.label = std::move(label);
    // dflt is stored as given, without being looked up in choices, so the caller has to pass one
    // that belongs to them.
    f.default_value = std::move(dflt);
    f.kind = FieldKind::Choice;
    f.choices = std::move(choices);
    f.hint = std::move(hint);
    return f;
}

TypeSpec law_spec(std::string key, std::string label, std::string_view category, std::string shape,
                  std::vector<FieldSpec> fields, std::string note) {
    TypeSpec t;
    t.key = std::move(key);
    t.label = std::move(label);
    // The view is copied into a string of its own, so the entry does not depend on the caller's
    // buffer.
    t.category = std::string(category);
    t.shape = std::move(shape);
    t.fields = std::move(fields);
    t.note = std::move(note);
    return t;
}

std::vector<FieldSpec> join(std::vector<FieldSpec> head, std::vector<FieldSpec> tail) {
    // Both lists are the function's own copies, so the tail's records can be moved out. Order is
    // kept: a head of two fields and a tail of five give seven, with the tail's first in third
    // place.
    for (auto& f : tail) head.push_back(std::move(f));
    return head;
}

// clang-format off
FieldSpec cu_field()    { return num("cu",    "Undrained shear strength, cᵤ",        "cohesion",    0.0,    0,     none,   "≈ ½ × unconfined compressive strength"); }
FieldSpec phi_field()   { return num("phi",   "Friction angle, φ′",                  "°",           0.0,    0,     60); }
FieldSpec eps50_field() { return num("eps50", "Strain factor, ε₅₀",                  "",            0.0,    0,     0.2,    "strain at 50% of max stress"); }
// Es is a stress and x a length, so k is force per length cubed, the dimension of a unit weight.
FieldSpec k_field()     { return num("k",     "Subgrade modulus, k (Es = k·x)",      "unit_weight", 0.0,    0,     none); }
FieldSpec qu_field()    { return num("qu",    "Uniaxial compressive strength, qᵤ",   "stress",      0.0,    0,     none); }
// Unlike its neighbours this field does not start at zero: the lower limit is 5e-05, so zero would
// lie outside the range. The default equals the upper limit.
FieldSpec krm_field()   { return num("krm",   "Strain factor, k_rm",                 "",            0.0005, 5e-05, 0.0005); }
// The stored key is "Eir", not the function's name, so parameter lookups must use that spelling.
FieldSpec erm_field()   { return num("Eir",   "Initial mass modulus, Eᵢᵣ",           "stress",      0.0,    0,     none); }
FieldSpec rqd_field()   { return num("rqd",   "Rock quality designation, RQD",       "%",           0.0,    0,     100); }
FieldSpec cpt_qc()      { return num("qc",    "CPT cone tip resistance, q_c",        "stress",      0.0,    0,     none); }

// The four numbers default to 0, which their hints describe as the choice of a built-in value.
// default_n only goes into the text of the last hint: the default of `n` stays 0.0 whatever is
// passed.
std::vector<FieldSpec> enhanced_fields(double default_n) {
    return {
        flag("enhanced", "Enhanced sand option", false),
        num("alpha", "Wedge angle, α",                  "°", 0.0, 0.0, 45.0, "Enhanced option. 0 = φ/2 (original criteria)."),
        num("K0",    "Earth pressure coefficient, K₀",  "",  0.0, 0.0, 3.0,  "Enhanced option. 0 = 0.4 (original criteria)."),
        num("m",     "Depth exponent of Epy, m",        "",  0.0, 0.0, 3.0,
            "Enhanced option: Epy = k·z_ref·(z/z_ref)^m·(D/D_ref)^n, z_ref 2.5 m (98 in), D_ref 0.61 m (24 in). 0 = 0.6."),
        num("n",     "Diameter exponent of Epy, n",     "",  0.0, 0.0, 3.0,
            "Enhanced option. 0 = " + format_float(default_n, "g") + ". A value of 0 cannot be used as an exponent."),
    };
}
// clang-format on

}  // namespace kelvara::core::soil_models::detail
