#include "core/convert/converter.h"

#include <cmath>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/units/units.h"

namespace kelvara::core::convert {

using project::FieldInfo;
using project::FieldType;

std::string indexed_path(const std::string& where, std::size_t i) {
    return where + "[" + std::to_string(i) + "]";
}

std::string key_path(const std::string& where, std::string_view key) {
    std::string out = where;
    out += '[';
    out += key;
    out += ']';
    return out;
}

namespace {

std::string dim_repr(Dim dim) { return dim ? repr_text(*dim) : std::string("None"); }

// Field kinds that can never hold a number.
bool never_numeric(FieldType t) {
    switch (t) {
        case FieldType::Text:
        case FieldType::ValueList:
        case FieldType::Map:
        case FieldType::Record:
        case FieldType::RecordList: return true;
        default: return false;
    }
}

const DimEntry* find_dim(DimMap dmap, std::string_view name) {
    for (const DimEntry& e : dmap)
        if (e.field == name) return &e;
    return nullptr;
}

}  // namespace

Value ProjectConverter::val(const Value& x, Dim dim, const std::string& where) {
    if (!x.is_number()) return x;
    if (dim && units::no_convert(*dim)) return x;
    const std::optional<double> f = dim ? units::si_to_us(*dim) : std::nullopt;
    if (!f) {
        unc.push_back(where + ": unknown quantity " + dim_repr(dim));
        return x;
    }
    // A whole number beyond the double range fails here as float() does.
    const double v = x.to_double();
    const double raw = frm == units::US ? v / *f : v * *f;
    refuse_overflow(v, raw, where, to);
    return Value(units::snap_ulp(raw));
}

void refuse_overflow(double given, double converted, const std::string& where, std::string_view to) {
    if (!std::isfinite(given) || std::isfinite(converted)) return;
    // Stored, an infinity would read back as nothing and convert back to
    // nothing: the conversion is refused whole and names the value.
    // Named as `set` names it: the walk's places of the project's own
    // fields begin with "project.".
    std::string_view place = where;
    if (place.starts_with("project.")) place.remove_prefix(std::string_view("project.").size());
    throw OverflowError((place.empty() ? std::string("A curve point") : std::string(place)) + " = " +
                        format_float(given, ".6g") + " is too large to convert to " + std::string(to) + " units");
}

bool ProjectConverter::reports(Dim dim) const {
    return !dim || (!units::no_convert(*dim) && !units::si_to_us(*dim));
}

void ProjectConverter::obj(RecordRef o, DimMap dmap, const std::string& where) {
    for (const FieldInfo& f : o.info().fields) {
        if (f.is_private()) continue;
        if (const DimEntry* e = find_dim(dmap, f.name)) {
            if (e->dim) f.set(o, val(f.get(o), e->dim, where + "." + f.name));
            continue;
        }
        if (f.type == FieldType::Bool || never_numeric(f.type)) continue;
        if (f.get(o).is_number()) unc.push_back(where + "." + f.name + ": unclassified numeric field");
    }
}

void ProjectConverter::val_into(Real& r, Dim dim, const std::string& where) {
    const Value out = val(r.to_value(), dim, where);
    if (auto n = project::field_value::as_real(out)) r = *n;
}

}  // namespace kelvara::core::convert
