// Section properties of a profile by strip integration, and the
// process-wide memo that makes rebuilt profiles cheap.
//
// The section properties are asked for at every node and depth, each time
// on a freshly built profile, so the per-object cache alone would not help:
// the memo is keyed by value (primitives, h, n) across objects. A hit gives
// exactly what a fresh computation gives, because the computation depends
// on the key alone. The store is bounded by emptying it whole when it is
// full, not by an eviction order.
#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <unordered_map>
#include <vector>

#include "core/base/cache_registry.h"
#include "core/base/errors.h"
#include "core/steel_profiles/profile.h"
#include "core/steel_profiles/properties_memo.h"

namespace kelvara::core::steel_profiles {
namespace {

constexpr std::size_t MEMO_MAX_ENTRIES = 1024;

// A key as looked up, without copying the primitives.
struct LookupKeyRef {
    const std::vector<Primitive>& prims;
    double h;
    int n;
};

struct LookupKey {
    std::vector<Primitive> prims;
    double h;
    int n;
    // Numeric comparison item by item, as the primitives' own ==.
    bool identical(const LookupKeyRef& o) const { return n == o.n && h == o.h && prims == o.prims; }
};

// Equal numbers must hash equally, so -0.0 hashes as 0.0. A NaN never
// compares equal, so its hash does not matter.
std::size_t hash_number(double x) {
    return std::hash<std::uint64_t>{}(std::bit_cast<std::uint64_t>(x == 0.0 ? 0.0 : x));
}

void mix_hash(std::size_t& seed, std::size_t v) {
    seed ^= v + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

std::size_t hash_key(const LookupKeyRef& k) {
    std::size_t seed = std::hash<int>{}(k.n);
    mix_hash(seed, hash_number(k.h));
    for (const Primitive& p : k.prims) {
        mix_hash(seed, p.index());
        std::visit(
            [&](const auto& q) {
                using T = std::decay_t<decltype(q)>;
                if constexpr (std::is_same_v<T, Rect>) {
                    mix_hash(seed, hash_number(q.z0));
                    mix_hash(seed, hash_number(q.z1));
                    mix_hash(seed, hash_number(q.b));
                } else if constexpr (std::is_same_v<T, Arc>) {
                    mix_hash(seed, hash_number(q.zc));
                    mix_hash(seed, hash_number(q.ri));
                    mix_hash(seed, hash_number(q.ro));
                    mix_hash(seed, std::hash<int>{}(q.side));
                } else {
                    mix_hash(seed, hash_number(q.zc));
                    mix_hash(seed, hash_number(q.ri));
                    mix_hash(seed, hash_number(q.ro));
                }
            },
            p);
    }
    return seed;
}

// Buckets by hash, searched with the numeric equality: a key holding a NaN
// equals no stored key (itself included), so it is simply never found,
// which a standard map's equivalence rules would not allow.
class PropertiesMemoStore {
public:
    std::optional<Properties> search(const LookupKeyRef& k) const {
        const auto it = buckets_.find(hash_key(k));
        if (it == buckets_.end()) return std::nullopt;
        for (const auto& [kk, stored] : it->second)
            if (kk.identical(k)) return stored;
        return std::nullopt;
    }

    void store_entry(const LookupKeyRef& k, const Properties& entry) {
        if (entry_count_ > MEMO_MAX_ENTRIES) clear_entries();
        auto& value_list = buckets_[hash_key(k)];
        for (auto& [kk, older] : value_list) {
            if (kk.identical(k)) {
                older = entry;
                return;
            }
        }
        value_list.emplace_back(LookupKey{k.prims, k.h, k.n}, entry);
        ++entry_count_;
    }

    void clear_entries() {
        buckets_.clear();
        entry_count_ = 0;
    }

    std::size_t size_keys() const { return entry_count_; }

private:
    std::unordered_map<std::size_t, std::vector<std::pair<LookupKey, Properties>>> buckets_;
    std::size_t entry_count_ = 0;
};

// Never destroyed, so that a thread still computing at exit finds it alive.
PropertiesMemoStore& memo() {
    static PropertiesMemoStore& m = *new PropertiesMemoStore;
    static const auto registration = register_cache([] { detail::clear_properties_memo(); });
    (void)registration;
    return m;
}

std::atomic<std::uint64_t> compute_count{0};

// Compensated (Neumaier) sum in index order; the correction is added only
// when it is non-zero and finite.
template <class F>
double count_with_noun(int n, F terms) {
    double s = 0.0;
    double e = 0.0;
    for (int i = 0; i < n; ++i) {
        const double x = terms(i);
        const double t = s + x;
        if (std::fabs(s) >= std::fabs(x))
            e = e + ((s - t) + x);
        else
            e = e + ((x - t) + s);
        s = t;
    }
    return (e != 0.0 && std::isfinite(e)) ? s + e : s;
}

Properties compute(const Profile& p, int n) {
    if (n == 0) throw ZeroDivisionError("float division by zero");
    const double h = p.h();
    const double dz = h / static_cast<double>(n);
    const int m = n > 0 ? n : 0;
    std::vector<double> z(m), w(m);
    for (int i = 0; i < m; ++i) {
        z[i] = (static_cast<double>(i) + 0.5) * dz;
        w[i] = p.breadth(z[i]);
    }

    const double A = count_with_noun(m, [&](int i) { return w[i]; }) * dz;
    const double c = A > 0 ? (count_with_noun(m, [&](int i) { return w[i] * z[i]; }) * dz) / A : h / 2.0;
    const double I = count_with_noun(m, [&](int i) { return w[i] * std::pow(z[i] - c, 2.0); }) * dz;

    // Plastic neutral axis: the first strip that brings the running area to
    // half of A holds it, placed within the strip by linear share.
    double acc = 0.0;
    double zp = h / 2.0;
    for (int i = 0; i < m; ++i) {
        if (acc + w[i] * dz >= A / 2.0) {
            zp = w[i] > 0 ? (z[i] - dz / 2.0) + (A / 2.0 - acc) / w[i] : z[i];
            break;
        }
        acc = acc + w[i] * dz;
    }
    const double Z = count_with_noun(m, [&](int i) { return w[i] * std::fabs(z[i] - zp); }) * dz;

    compute_count.fetch_add(1, std::memory_order_relaxed);
    return Properties{A, c, I, Z};
}

}  // namespace

namespace detail {

std::mutex& memo_mutex() {
    static std::mutex m;
    return m;
}

std::size_t properties_memo_size() {
    const std::lock_guard<std::mutex> lookup_key(memo_mutex());
    return memo().size_keys();
}

void clear_properties_memo() {
    const std::lock_guard<std::mutex> lookup_key(memo_mutex());
    memo().clear_entries();
}

std::uint64_t properties_compute_count() { return compute_count.load(); }

}  // namespace detail

Properties Profile::properties(int n) const {
    {
        const std::lock_guard<std::mutex> lookup_key(detail::memo_mutex());
        if (properties_ && properties_->n == n) return properties_->properties;
        if (const auto hit = memo().search(LookupKeyRef{prims_, h_, n})) {
            properties_ = Cache{n, *hit};
            return *hit;
        }
    }
    // Computed outside the lock: two threads missing on one key both
    // compute the same quadruple and the later store overwrites the earlier.
    const Properties result = compute(*this, n);
    const std::lock_guard<std::mutex> lookup_key(detail::memo_mutex());
    properties_ = Cache{n, result};
    memo().store_entry(LookupKeyRef{prims_, h_, n}, result);
    return result;
}

}  // namespace kelvara::core::steel_profiles
