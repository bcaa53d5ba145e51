// The layer table costs what its layers do: a report asks for it once per
// soil, so a cost that grew with the soils no layer names would make a
// project of many soils take the square of their number. Judged by the
// bytes the table asks the heap for while it is built.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "core/soil_profile/layer_table.h"

namespace {

std::atomic<bool> g_counting{false};
std::atomic<long long> g_requested{0};

void* take(std::size_t n) {
    if (g_counting) g_requested += static_cast<long long>(n);
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

void* operator new(std::size_t n) { return take(n); }
void* operator new[](std::size_t n) { return take(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace kelvara::core::soil_profile {
namespace {

Project with_soils(std::size_t n_soils) {
    Project p;
    p.options.units = "SI";
    p.soils.resize(n_soils);
    for (std::int64_t i = 0; i < 3; ++i) {
        Layer l;
        l.thickness = 2.0;
        l.soil_idx = i == 2 ? std::int64_t{0} : i;  // two rows share the first soil
        p.layers.push_back(l);
    }
    return p;
}

long long bytes_to_build(const Project& p) {
    g_requested = 0;
    g_counting = true;
    LayerTablePtr t = layer_table(p);
    g_counting = false;
    EXPECT_EQ(t->size(), 3U);
    EXPECT_EQ((*t)[0].material, (*t)[2].material);
    EXPECT_NE((*t)[0].material, (*t)[1].material);
    return g_requested.load();
}

TEST(LayerTableSize, SoilsNoLayerNamesCostNothing) {
    const Project few = with_soils(2);
    const Project many = with_soils(100000);
    EXPECT_EQ(bytes_to_build(many), bytes_to_build(few));
}

}  // namespace
}  // namespace kelvara::core::soil_profile
