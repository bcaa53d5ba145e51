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

#include "core/base/errors.h"
#include "core/profil_baja/profil.h"
#include "core/profil_baja/sifat_memo.h"

namespace kelvara::core::profil_baja {
namespace {

constexpr std::size_t MEMO_MAKS = 1024;

// A key as looked up, without copying the primitives.
struct KunciRef {
    const std::vector<Primitif>& prims;
    double h;
    int n;
};

struct Kunci {
    std::vector<Primitif> prims;
    double h;
    int n;
    // Numeric comparison item by item, as the primitives' own ==.
    bool sama(const KunciRef& o) const { return n == o.n && h == o.h && prims == o.prims; }
};

// Equal numbers must hash equally, so -0.0 hashes as 0.0. A NaN never
// compares equal, so its hash does not matter.
std::size_t hash_angka(double x) {
    return std::hash<std::uint64_t>{}(std::bit_cast<std::uint64_t>(x == 0.0 ? 0.0 : x));
}

void campur(std::size_t& seed, std::size_t v) {
    seed ^= v + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

std::size_t hash_kunci(const KunciRef& k) {
    std::size_t seed = std::hash<int>{}(k.n);
    campur(seed, hash_angka(k.h));
    for (const Primitif& p : k.prims) {
        campur(seed, p.index());
        std::visit(
            [&](const auto& q) {
                using T = std::decay_t<decltype(q)>;
                if constexpr (std::is_same_v<T, Persegi>) {
                    campur(seed, hash_angka(q.z0));
                    campur(seed, hash_angka(q.z1));
                    campur(seed, hash_angka(q.b));
                } else if constexpr (std::is_same_v<T, Busur>) {
                    campur(seed, hash_angka(q.zc));
                    campur(seed, hash_angka(q.ri));
                    campur(seed, hash_angka(q.ro));
                    campur(seed, std::hash<int>{}(q.sisi));
                } else {
                    campur(seed, hash_angka(q.zc));
                    campur(seed, hash_angka(q.ri));
                    campur(seed, hash_angka(q.ro));
                }
            },
            p);
    }
    return seed;
}

// Buckets by hash, searched with the numeric equality: a key holding a NaN
// equals no stored key (itself included), so it is simply never found,
// which a standard map's equivalence rules would not allow.
class MemoSifat {
public:
    std::optional<Sifat> cari(const KunciRef& k) const {
        const auto it = ember_.find(hash_kunci(k));
        if (it == ember_.end()) return std::nullopt;
        for (const auto& [kk, nilai] : it->second)
            if (kk.sama(k)) return nilai;
        return std::nullopt;
    }

    void simpan(const KunciRef& k, const Sifat& nilai) {
        if (ukuran_ > MEMO_MAKS) kosongkan();
        auto& daftar = ember_[hash_kunci(k)];
        for (auto& [kk, lama] : daftar) {
            if (kk.sama(k)) {
                lama = nilai;
                return;
            }
        }
        daftar.emplace_back(Kunci{k.prims, k.h, k.n}, nilai);
        ++ukuran_;
    }

    void kosongkan() {
        ember_.clear();
        ukuran_ = 0;
    }

    std::size_t ukuran() const { return ukuran_; }

private:
    std::unordered_map<std::size_t, std::vector<std::pair<Kunci, Sifat>>> ember_;
    std::size_t ukuran_ = 0;
};

// Never destroyed, so that a thread still computing at exit finds it alive.
MemoSifat& memo() {
    static MemoSifat& m = *new MemoSifat;
    return m;
}

std::atomic<std::uint64_t> jumlah_hitung{0};

// Compensated (Neumaier) sum in index order; the correction is added only
// when it is non-zero and finite.
template <class F>
double jumlah(int n, F suku) {
    double s = 0.0;
    double e = 0.0;
    for (int i = 0; i < n; ++i) {
        const double x = suku(i);
        const double t = s + x;
        if (std::fabs(s) >= std::fabs(x))
            e = e + ((s - t) + x);
        else
            e = e + ((x - t) + s);
        s = t;
    }
    return (e != 0.0 && std::isfinite(e)) ? s + e : s;
}

Sifat hitung(const Profil& p, int n) {
    if (n == 0) throw ZeroDivisionError("float division by zero");
    const double h = p.h();
    const double dz = h / static_cast<double>(n);
    const int m = n > 0 ? n : 0;
    std::vector<double> z(m), w(m);
    for (int i = 0; i < m; ++i) {
        z[i] = (static_cast<double>(i) + 0.5) * dz;
        w[i] = p.lebar(z[i]);
    }

    const double A = jumlah(m, [&](int i) { return w[i]; }) * dz;
    const double c = A > 0 ? (jumlah(m, [&](int i) { return w[i] * z[i]; }) * dz) / A : h / 2.0;
    const double I = jumlah(m, [&](int i) { return w[i] * std::pow(z[i] - c, 2.0); }) * dz;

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
    const double Z = jumlah(m, [&](int i) { return w[i] * std::fabs(z[i] - zp); }) * dz;

    jumlah_hitung.fetch_add(1, std::memory_order_relaxed);
    return Sifat{A, c, I, Z};
}

}  // namespace

namespace detail {

std::mutex& kunci_memo() {
    static std::mutex m;
    return m;
}

std::size_t sifat_memo_ukuran() {
    const std::lock_guard<std::mutex> kunci(kunci_memo());
    return memo().ukuran();
}

void sifat_memo_kosongkan() {
    const std::lock_guard<std::mutex> kunci(kunci_memo());
    memo().kosongkan();
}

std::uint64_t sifat_jumlah_hitung() { return jumlah_hitung.load(); }

}  // namespace detail

Sifat Profil::sifat(int n) const {
    {
        const std::lock_guard<std::mutex> kunci(detail::kunci_memo());
        if (sifat_ && sifat_->n == n) return sifat_->nilai;
        if (const auto hit = memo().cari(KunciRef{prims_, h_, n})) {
            sifat_ = Cache{n, *hit};
            return *hit;
        }
    }
    // Computed outside the lock: two threads missing on one key both
    // compute the same quadruple and the later store overwrites the earlier.
    const Sifat nilai = hitung(*this, n);
    const std::lock_guard<std::mutex> kunci(detail::kunci_memo());
    sifat_ = Cache{n, nilai};
    memo().simpan(KunciRef{prims_, h_, n}, nilai);
    return nilai;
}

}  // namespace kelvara::core::profil_baja
