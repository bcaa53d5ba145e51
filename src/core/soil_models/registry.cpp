#include "core/soil_models/registry.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

#include "core/base/lookup.h"
#include "core/soil_models/laws/law_list.h"

namespace kelvara::core::soil_models {

using fieldspec::default_params_for;

namespace detail {

// The laws in list order, and their specs gathered into one list that
// SOIL_MODELS() hands out; each law answers its spec from that list.
class LawTable {
public:
    LawTable() : owned_(law_classes::make_laws()) {
        specs_.reserve(owned_.size());
        for (auto& l : owned_) specs_.push_back(std::move(l->built_));
        for (std::size_t i = 0; i < owned_.size(); ++i) {
            owned_[i]->spec_ = &specs_[i];
            order_.push_back(owned_[i].get());
            by_key_.emplace(specs_[i].key, owned_[i].get());
        }
    }

    const std::vector<const SoilLaw*>& order() const { return order_; }
    const std::vector<TypeSpec>& specs() const { return specs_; }
    const SoilLaw* find(std::string_view key) const {
        return value_or_null(by_key_, key);
    }

private:
    std::vector<std::unique_ptr<SoilLaw>> owned_;
    std::vector<TypeSpec> specs_;
    std::vector<const SoilLaw*> order_;
    std::map<std::string, const SoilLaw*, std::less<>> by_key_;
};

}  // namespace detail

namespace {

// Equal texts, compared in line: the keys are a few letters, and the call
// of the library's comparison cost more than comparing them.
bool same_key(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

const detail::LawTable& TABLE() {
    static const detail::LawTable table;
    return table;
}

}  // namespace

const std::vector<const SoilLaw*>& laws() { return TABLE().order(); }

const SoilLaw* law(std::string_view key) {
    // The model build asks for the law of each node's material several
    // times over (its traits, its curve, its boundary rules), mostly of one
    // key in a row: each thread keeps the last law it found. The table never
    // changes once made. The engine library is loaded with the program,
    // never opened later, so the slot can use the initial-exec model.
    thread_local const SoilLaw* last __attribute__((tls_model("initial-exec"))) = nullptr;
    if (last && same_key(last->key(), key)) return last;
    const SoilLaw* found = TABLE().find(key);
    if (found) last = found;
    return found;
}

const SoilLaw& layering_proxy_law() {
    static const SoilLaw& proxy = []() -> const SoilLaw& {
        for (const SoilLaw* l : laws())
            if (l->traits().is_layering_proxy) return *l;
        throw std::logic_error("no soil law is the layering proxy");
    }();
    return proxy;
}

const std::vector<TypeSpec>& SOIL_MODELS() { return TABLE().specs(); }

const TypeSpec& get(std::string_view key) {
    const SoilLaw* l = law(key);
    return l ? l->spec() : SOIL_MODELS().at(0);
}

const LawTraits& traits(std::string_view key) {
    static const LawTraits none;
    const SoilLaw* l = law(key);
    return l ? l->traits() : none;
}

std::vector<std::pair<std::string, std::string>> labels() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const TypeSpec& t : SOIL_MODELS()) out.emplace_back(t.key, t.label);
    return out;
}

Map default_params(std::string_view key) { return default_params_for(get(key)); }

const std::string& category(std::string_view key) { return get(key).category; }

}  // namespace kelvara::core::soil_models
