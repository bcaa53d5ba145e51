// The project converter: re-expresses the stored numbers of a project in the
// base units of the other unit system.
//
// The walk (run) reaches every value through the two virtual steps val and
// soil, so a subclass that replaces them (the relabeller) changes the rule
// for the whole walk without repeating it. Whatever the walk cannot classify
// stays unchanged and is reported in the caller's unclassified list as
// "<path>: <reason>".
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/base/value.h"
#include "core/fieldspec/fieldspec.h"
#include "core/project/records.h"
#include "core/project/reflect.h"

namespace kelvara::core::convert {

using fieldspec::TypeSpec;
using project::RecordRef;

// A quantity key, or none.
using Dim = std::optional<std::string_view>;

// One entry of a record-field map: the field's quantity, none meaning
// "never converted and never reported".
struct DimEntry {
    std::string_view field;
    Dim dim;
};
using DimMap = std::span<const DimEntry>;

// Texts "<path>: <reason>", in the order the walk meets them.
using Unclassified = std::vector<std::string>;

// Parameter keys a caller handles itself.
using KeySet = std::set<std::string, std::less<>>;

// where + "[" + i + "]" and where + "[" + key + "]".
std::string indexed_path(const std::string& where, std::size_t i);
std::string key_path(const std::string& where, std::string_view key);

// Throws OverflowError naming where when a finite given value would be
// stored as an infinity once converted to the `to` system.
void refuse_overflow(double given, double converted, const std::string& where, std::string_view to);

class ProjectConverter {
public:
    // No checks: the entry points validate the system keys first.
    ProjectConverter(std::string frm, std::string to, Unclassified& unclassified)
        : frm(std::move(frm)), to(std::move(to)), unc(unclassified) {}
    virtual ~ProjectConverter() = default;
    ProjectConverter(const ProjectConverter&) = delete;
    ProjectConverter& operator=(const ProjectConverter&) = delete;

    std::string frm;
    std::string to;
    // The caller's list itself; the converter only appends.
    Unclassified& unc;

    // One value converted by its quantity; non-numbers and dimensionless
    // quantities come back unchanged. The result of a conversion is a real.
    virtual Value val(const Value& x, Dim dim, const std::string& where);

    // A record's fields in place, by its field table and a field-to-quantity map.
    void obj(RecordRef o, DimMap dmap, const std::string& where);
    template <class T>
    void obj(T* o, DimMap dmap, const std::string& where) {
        if (o) obj(RecordRef(*o), dmap, where);
    }

    // Every point's x, then its y; a quantity of none leaves that coordinate alone.
    template <class L>
    void curve(L& pts, Dim xdim, Dim ydim, const std::string& where) {
        static_assert(std::is_base_of_v<CurvePoint, typename L::value_type>);
        // The places are named only where a report may need them: a large
        // load test has millions of points.
        const bool named = (xdim && reports(xdim)) || (ydim && reports(ydim));
        const std::string unnamed;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            auto& pt = written(pts, i);
            if (!named) {
                if (xdim) val_into(pt.x, xdim, unnamed);
                if (ydim) val_into(pt.y, ydim, unnamed);
                continue;
            }
            const std::string at = indexed_path(where, i);
            if (xdim) val_into(pt.x, xdim, at + ".x");
            if (ydim) val_into(pt.y, ydim, at + ".y");
        }
    }
    // Whether val may report a number of this quantity as unclassified,
    // naming its place.
    virtual bool reports(Dim dim) const;
    template <class P>
    static P& written(std::vector<P>& pts, std::size_t i) {
        return pts[i];
    }
    template <class P, std::size_t N>
    static P& written(project::SharedList<P, N>& pts, std::size_t i) {
        return pts.edit(i);
    }

    // A params map by the fields and sub-tables of its type; keys in
    // known_extra are the caller's and never reported.
    void params(Map& params, const TypeSpec& spec, const KeySet& known_extra, const std::string& where);
    void section(Section& sec, const std::string& where);
    // Moment-curvature data of a user-defined section, converted into a new list.
    Value convert_mphi(const Value& thrusts, const std::string& where);
    virtual void soil(SoilMaterial& s, const std::string& where);
    void convert_user_py(Map& params, const std::string& where);

    // One pile-head load case.
    void convert_phl(PileHeadLoad& ld, const std::string& where);
    // The whole project, in place; options.units is left to the caller.
    void run(Project& p);
    // The moment and deflection profiles of every load-test level.
    void level_profiles(project::SharedList<LoadTestLevel>& levels);
    // The fewest levels worth a worker of their own.
    static constexpr std::size_t LEVELS_A_WORKER_AT_LEAST = 256;

protected:
    // val on a real record field, written back (an unchanged whole number
    // keeps its integer form).
    void val_into(Real& r, Dim dim, const std::string& where);
    // val on a value in a container, written back.
    void val_in_place(Value& v, Dim dim, const std::string& where) { v = val(v, dim, where); }
};

}  // namespace kelvara::core::convert
