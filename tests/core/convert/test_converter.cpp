/*
 * Checks how ProjectConverter turns stored numbers from one unit system into the other and how it
 * reports what it can't classify. The tests go from a single value through val, to a record walked
 * by obj from its reflected fields, to a list of points through curve. The converter writes its
 * reports into the Unclassified list given to its constructor, so a test reads that list after the
 * calls and clears it before reusing it. Expected numbers are compared exactly, so a change in
 * factor, in rounding or in the order of multiplication shows up here.
 */
#include "core/convert/converter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/units/units.h"

namespace kelvara::core::convert {

// A record with one field of each kind the record step tells apart.
struct Probe {
    // Registered below as "_hidden". It is numeric and has no map entry, yet obj neither changes
    // nor reports it, unlike loose.
    Real hidden = 3.0;
    Real skipped = 7.0;
    bool flag = true;
    Real depth = 3.048;
    Real loose = 2.0;
    std::int64_t count = 4;
    std::string label = "x";
    Value any = Value(5);
    std::optional<Real> maybe;
};

}  // namespace kelvara::core::convert

namespace kelvara::core::project {

template <>
struct Reflect<convert::Probe> {
    // The record is built on the first call and kept for the rest of the run, so the returned
    // reference stays valid.
    static const RecordInfo& info() {
        using T = convert::Probe;
        // Registration order matters: the test of obj expects its reports as loose, count, any,
        // which is the order of these calls.
        static const RecordInfo i = RecordBuilder<T>("Probe")
                                        .field("_hidden", &T::hidden)
                                        .field("skipped", &T::skipped)
                                        .field("flag", &T::flag)
                                        .field("depth", &T::depth)
                                        .field("loose", &T::loose)
                                        .field("count", &T::count)
                                        .field("label", &T::label)
                                        .field("any", &T::any)
                                        .field("maybe", &T::maybe)
                                        .build();
        return i;
    }
};

}  // namespace kelvara::core::project

namespace kelvara::core::convert {
namespace {

struct ValCase {
    const char* frm;
    Value x;
    const char* dim;
    Value expected;
};

TEST(ConverterVal, ConvertsByQuantityAndSnaps) {
    // The quantity picks the source unit as well as the factor: 25.4 as length_small is
    // millimetres and gives 1 inch, while 3.048 as depth is metres and gives 120 inches.
    const ValCase cases[] = {
        {"SI", Value(1), "length", Value(39.37007874015748)},
        {"SI", Value(25.4), "length_small", Value(1.0)},
        {"SI", Value(3.048), "depth", Value(120.0)},
        {"SI", Value(5), "force", Value(1124.0447154985525)},
        {"SI", Value(10), "cohesion", Value(1.4503773773020923)},
        {"US", Value(120), "depth", Value(3.048)},
        {"US", Value(1), "length_small", Value(25.4)},
        {"US", Value(1000), "force", Value(4.4482216152605)},
        {"US", Value(100), "stress", Value(689.4757293168361)},
        // Signs and specials pass through the snap untouched.
        {"SI", Value(-25.4), "length_small", Value(-1.0)},
        {"SI", Value(std::numeric_limits<double>::infinity()), "force",
         Value(std::numeric_limits<double>::infinity())},
    };
    for (const auto& c : cases) {
        Unclassified unc;
        // The std::string makes this a comparison of text. Two const char pointers would compare
        // addresses, which need not match for equal literals.
        ProjectConverter conv(c.frm, c.frm == std::string("SI") ? "US" : "SI", unc);
        EXPECT_EQ(conv.val(c.x, c.dim, "p"), c.expected) << c.frm << " " << repr(c.x) << " " << c.dim;
        EXPECT_TRUE(unc.empty());
    }
}

TEST(ConverterVal, SnapSwitchOffKeepsRawProduct) {
    Unclassified unc;
    ProjectConverter conv("SI", "US", unc);
    // The override lasts until the end of the test body. With rounding off, 25.4 keeps the
    // floating-point error of the bare product, 0.9999999999999999, where the table above expects
    // 1.0.
    settings::ScopedOverride off(units::ROUND_CONVERSION, false);
    const Value raw = conv.val(Value(25.4), "length_small", "p");
    EXPECT_EQ(raw, Value(0.9999999999999999));
}

TEST(ConverterVal, LeavesNonNumbersAndDimensionlessAlone) {
    Unclassified unc;
    ProjectConverter conv("SI", "US", unc);
    // A truth value doesn't count as a number, text that looks like one isn't parsed, and a list
    // isn't entered, even with a real quantity given.
    for (const Value& x : {Value(), Value(true), Value("12"), Value(List{Value(1.0)})})
        EXPECT_EQ(conv.val(x, "length", "p"), x) << repr(x);
    // An empty quantity means dimensionless and is silent. It differs from std::nullopt, which val
    // reports as unknown in the next test.
    for (const char* dim : {"", "°", "%"}) {
        EXPECT_EQ(conv.val(Value(3), dim, "p"), Value(3));
        EXPECT_EQ(conv.val(Value(2.5), dim, "p"), Value(2.5));
    }
    EXPECT_TRUE(unc.empty());
}

TEST(ConverterVal, ReportsQuantityWithoutFactor) {
    Unclassified unc;
    ProjectConverter conv("SI", "US", unc);
    EXPECT_EQ(conv.val(Value(3.0), "deg", "options.angle"), Value(3.0));
    EXPECT_EQ(conv.val(Value(3.0), std::nullopt, "options.angle"), Value(3.0));
    EXPECT_EQ(conv.val(Value(1.0), "depthx", "layers[2].thickness"), Value(1.0));
    // A non-number under an unknown quantity is not reported.
    EXPECT_EQ(conv.val(Value("a"), "deg", "x"), Value("a"));
    // The value comes back unchanged but the path is recorded, in call order. A missing quantity
    // is spelled None, without quotes.
    EXPECT_EQ(unc, (Unclassified{"options.angle: unknown quantity 'deg'", "options.angle: unknown quantity None",
                                 "layers[2].thickness: unknown quantity 'depthx'"}));
}

TEST(ConverterVal, HugeIntegerFailsAsFloatConversion) {
    Unclassified unc;
    ProjectConverter conv("SI", "US", unc);
    // This is 10 to the power 400, beyond the largest double of about 1.8e308, so it can't become
    // a float to be multiplied. The 10 to the power 20 below fits and converts to a real.
    const Value huge(BigInt{"1" + std::string(400, '0')});
    EXPECT_THROW(conv.val(huge, "force", "p"), OverflowError);
    EXPECT_EQ(conv.val(Value(BigInt{"100000000000000000000"}), "length_small", "p"), Value(3.937007874015748e+18));
}

TEST(ConverterObj, WalksDeclaredFieldsByMap) {
    // An entry with std::nullopt means known and left alone, so skipped stays 7.0 without a
    // report. A numeric field with no entry is reported instead, and a mapped optional that is
    // empty stays empty.
    static constexpr DimEntry map[] = {{"skipped", std::nullopt}, {"depth", "depth"}, {"maybe", "depth"}};
    Unclassified unc;
    ProjectConverter conv("SI", "US", unc);
    Probe p;
    conv.obj(&p, map, "probe");
    EXPECT_EQ(p.hidden, 3.0);
    EXPECT_EQ(p.skipped, 7.0);
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.depth.value(), 120.0);
    EXPECT_EQ(p.loose, 2.0);
    EXPECT_EQ(p.count, 4);
    EXPECT_EQ(p.label, "x");
    EXPECT_EQ(p.any, Value(5));
    EXPECT_FALSE(p.maybe.has_value());
    EXPECT_EQ(unc, (Unclassified{"probe.loose: unclassified numeric field", "probe.count: unclassified numeric field",
                                 "probe.any: unclassified numeric field"}));

    // A whole number in a converted field comes back as a real.
    Probe q;
    q.depth = Real::from_int(1);
    unc.clear();
    conv.obj(&q, map, "q");
    EXPECT_FALSE(q.depth.holds_int());
    EXPECT_EQ(q.depth.value(), 39.37007874015748);

    // The cast gives the null pointer a record type. A null record is a no-op, so the three
    // reports from q are still the only ones.
    conv.obj(static_cast<Probe*>(nullptr), map, "none");
    EXPECT_EQ(unc.size(), 3u);
}

TEST(ConverterCurve, ConvertsEachPointXThenY) {
    Unclassified unc;
    ProjectConverter conv("SI", "US", unc);
    std::vector<CurvePoint> none;
    conv.curve(none, "length", "force", "c");
    EXPECT_TRUE(unc.empty());

    std::vector<CurvePoint> pts = {{0.0254, 1.0}, {Real::from_int(2), 4.4482216152605}};
    // The two coordinates are independent: an unknown x quantity is reported for each point, while
    // y still converts, 4.4482216152605 to 1000.0.
    conv.curve(pts, "bogus", "force", "tip_shear_curve");
    EXPECT_EQ(pts[0].x, 0.0254);
    EXPECT_EQ(pts[1].y, 1000.0);
    EXPECT_EQ(unc, (Unclassified{"tip_shear_curve[0].x: unknown quantity 'bogus'",
                                 "tip_shear_curve[1].x: unknown quantity 'bogus'"}));

    unc.clear();
    // The points keep the results of the call before. Here x goes from 0.0254 to 1.0, and y,
    // already converted, is reported and left.
    conv.curve(pts, "length", "bogus", "tip_shear_curve");
    EXPECT_EQ(pts[0].x, 1.0);
    EXPECT_EQ(unc, (Unclassified{"tip_shear_curve[0].y: unknown quantity 'bogus'",
                                 "tip_shear_curve[1].y: unknown quantity 'bogus'"}));

    // A quantity of none leaves that coordinate alone, without a report.
    unc.clear();
    const double x1 = pts[1].x;
    conv.curve(pts, std::nullopt, "length", "c");
    EXPECT_EQ(pts[0].x, 1.0);
    EXPECT_EQ(pts[1].x, x1);
    EXPECT_EQ(pts[1].y, 39370.07874015748);
    EXPECT_TRUE(unc.empty());
}

}  // namespace
}  // namespace kelvara::core::convert
