/*
 * Computes the moment-curvature curve of a fibre section and keeps recent curves in a bounded,
 * mutex-guarded cache. mphi_titik_beton derives a content key, asks the cache, and on a miss lets
 * hitung run the sweep before storing the result. Cached curves are immutable and shared; the
 * caller gets a copy.
 */
#include "core/section_services/mphi_titik.h"

#include <exception>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/fiber_builders/builder.h"
#include "core/section_props/constants.h"
#include "core/section_props/dimension_checks.h"

namespace kelvara::core::section_services {

namespace {

namespace mc = moment_curvature;
namespace sp = section_props;

// The curve cache: least recently used first. The lock covers each look-up
// and each store; the curve itself is computed outside it.
class CacheTitik {
public:
    // Returns null on a miss. The shared pointer keeps the curve alive for the caller even if
    // another thread evicts the entry right after the lock is released.
    std::shared_ptr<const mc::KurvaMPhi> ambil(const std::string& key) {
        const std::lock_guard lock(mu_);
        const auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        // Moves the entry to the recent end. Splicing leaves list iterators valid, so the index
        // needs no update.
        urutan_.splice(urutan_.end(), urutan_, it->second);
        return it->second->second;
    }

    void simpan(const std::string& key, std::shared_ptr<const mc::KurvaMPhi> kurva) {
        const std::lock_guard lock(mu_);
        // The key may already be present when two threads missed it together; the entry is then
        // replaced and refreshed, not added twice.
        if (const auto it = index_.find(key); it != index_.end()) {
            it->second->second = std::move(kurva);
            urutan_.splice(urutan_.end(), urutan_, it->second);
        } else {
            urutan_.emplace_back(key, std::move(kurva));
            index_.emplace(key, std::prev(urutan_.end()));
        }
        while (urutan_.size() > static_cast<std::size_t>(sp::_MPHI_TITIK_MAKS)) {
            // The index entry goes first, because its key is read from the list node that the next
            // line destroys.
            index_.erase(urutan_.front().first);
            urutan_.pop_front();
        }
    }

    std::size_t size() {
        const std::lock_guard lock(mu_);
        return urutan_.size();
    }

private:
    std::mutex mu_;
    // Owns the entries, oldest at the front. The index below holds one iterator per node, so both
    // must change under the same lock.
    std::list<std::pair<std::string, std::shared_ptr<const mc::KurvaMPhi>>> urutan_;
    std::unordered_map<std::string, decltype(urutan_)::iterator> index_;
};

CacheTitik& _MPHI_TITIK_CACHE() {
    static CacheTitik cache;
    return cache;
}

// The cache's discriminator: the curve kind, the slice count as asked and
// the EI-only flag.
std::string diskriminator(std::optional<int> nslices, bool ei_only) {
    return std::string("('titik', ") + (nslices ? std::to_string(*nslices) : std::string("None")) + ", " +
           (ei_only ? "True" : "False") + ")";
}

mc::KurvaMPhi hitung(const Section& section, std::string_view units, double P, std::optional<int> nslices,
                     const fiber_builders::FiberModel* fib, bool ei_only) {
    // Must outlive the sweep, since fib points into it when the caller gave no model.
    std::optional<fiber_builders::FiberModel> dibangun;
    if (!fib) {
        dibangun = fiber_builders::section_to_fiber(section, units);
        if (!dibangun)
            throw ValueError("Section '" + sp::nama_penampang(section) + "' (" + section.type_key +
                             ") has no concrete fibre model.");
        fib = &*dibangun;
    }
    mc::OpsiKurva o;
    o.P = P;
    o.nslices = (nslices && *nslices != 0) ? *nslices : sp::_NSLICE_BETON;
    o.n_points = 60;
    const Value* lunak = section.params.get("adjust_softening");
    o.adjust_softening = lunak ? truthy(*lunak) : true;
    if (ei_only) o.p_henti = 0.0;
    return mc::mphi_curve(*fib->sec, *fib->conc, o);
}

}  // namespace

// When key building fails, key stays empty and the curve is computed without being looked up or
// stored. The key does not cover fib, which must therefore be the model of this section.
mc::KurvaMPhi mphi_titik_beton(const Section& section, std::string_view units, double P,
                               std::optional<int> nslices, const fiber_builders::FiberModel* fib, bool ei_only) {
    std::optional<std::string> key;
    if (sp::_MPHI_CACHE_AKTIF) {
        try {
            key = fiber_builders::_kunci_mphi(section, units, P, diskriminator(nslices, ei_only));
        } catch (const std::exception&) {
            // Computed, not kept.
        }
        if (key)
            if (auto hit = _MPHI_TITIK_CACHE().ambil(*key)) return *hit;
    }
    auto kurva = std::make_shared<const mc::KurvaMPhi>(hitung(section, units, P, nslices, fib, ei_only));
    if (key) _MPHI_TITIK_CACHE().simpan(*key, kurva);
    return *kurva;
}

std::size_t _mphi_titik_cache_size() { return _MPHI_TITIK_CACHE().size(); }

}  // namespace kelvara::core::section_services
