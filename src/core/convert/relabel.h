// The relabelling rule: the project walk of the converter with another value
// step, so that every quantity the converter knows is relabelled the same way.
#pragma once

#include "core/convert/converter.h"

namespace kelvara::core::convert {

class ProjectRelabeler : public ProjectConverter {
public:
    using ProjectConverter::ProjectConverter;

    // x times the display factor of frm over that of to; a factor of one
    // returns x itself (an integer stays an integer). Reports nothing.
    Value val(const Value& x, Dim dim, const std::string& where) override;
    bool reports(Dim) const override { return false; }
    // The unit weights as shown (unit_weight_soil), no effective weight, and
    // user p-y points left alone (their quantities have no display factor).
    void soil(SoilMaterial& s, const std::string& where) override;
};

}  // namespace kelvara::core::convert
