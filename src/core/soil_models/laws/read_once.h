// The laws' forms of MaterialPu: pu() at each input, or the law's closed
// form on what it read of the material once.
#pragma once

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include "core/soil_models/soil_law.h"

namespace kelvara::core::soil_models::law_classes {

// pu() of the law at each input.
class PuEachTime final : public MaterialPu {
public:
    PuEachTime(const SoilLaw& law, const Map& params) : law_(law), params_(params) {}
    double operator()(const PuInput& in) const override { return law_.pu(params_, in); }

private:
    const SoilLaw& law_;
    const Map& params_;
};

// at(read, in), read made once.
template <class Read, class At>
class PuOfRead final : public MaterialPu {
public:
    PuOfRead(Read read, At at) : read_(std::move(read)), at_(std::move(at)) {}
    double operator()(const PuInput& in) const override { return at_(read_, in); }

private:
    Read read_;
    At at_;
};

// The law's pu as at(read(), in) when read() succeeds; when it fails, pu()
// at each input, which fails as the reading did. pu() must be at(read(), in)
// for every input of the loading, units and use that read() was made for.
template <class ReadFn, class At>
std::unique_ptr<const MaterialPu> read_once(const SoilLaw& law, const Map& params, const ReadFn& read, At at) {
    using Read = std::decay_t<std::invoke_result_t<const ReadFn&>>;
    try {
        return std::make_unique<PuOfRead<Read, At>>(read(), std::move(at));
    } catch (const std::exception&) {
        return std::make_unique<PuEachTime>(law, params);
    }
}

}  // namespace kelvara::core::soil_models::law_classes
