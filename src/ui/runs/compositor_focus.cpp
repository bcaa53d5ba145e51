#include "ui/runs/compositor_focus.h"

#include <algorithm>
#include <cstdint>

#include <dlfcn.h>

namespace kelvara::ui::runs {

namespace {

// The handful of libwayland-client's stable C entry points the registry
// listing needs, taken from the copy Qt's wayland platform has loaded: the
// program links no Wayland library of its own, and on X there is none.
struct WaylandClient {
    using Connect = void* (*)(const char*);
    using Disconnect = void (*)(void*);
    using Roundtrip = int (*)(void*);
    using MarshalConstructor = void* (*)(void*, std::uint32_t, const void*, ...);
    using AddListener = int (*)(void*, void (**)(void), void*);
    using Destroy = void (*)(void*);

    Connect connect = nullptr;
    Disconnect disconnect = nullptr;
    Roundtrip roundtrip = nullptr;
    MarshalConstructor marshal_constructor = nullptr;
    AddListener add_listener = nullptr;
    Destroy destroy = nullptr;
    const void* registry_interface = nullptr;

    bool complete() const {
        return connect != nullptr && disconnect != nullptr && roundtrip != nullptr &&
               marshal_constructor != nullptr && add_listener != nullptr && destroy != nullptr &&
               registry_interface != nullptr;
    }
};

template <typename F>
void take(void* library, const char* name, F& into) {
    into = reinterpret_cast<F>(dlsym(library, name));
}

// Null where the library is not in the process already (not on Wayland).
void* loaded_client_library() { return dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD); }

WaylandClient client_of(void* library) {
    WaylandClient c;
    take(library, "wl_display_connect", c.connect);
    take(library, "wl_display_disconnect", c.disconnect);
    take(library, "wl_display_roundtrip", c.roundtrip);
    take(library, "wl_proxy_marshal_constructor", c.marshal_constructor);
    take(library, "wl_proxy_add_listener", c.add_listener);
    take(library, "wl_proxy_destroy", c.destroy);
    c.registry_interface = dlsym(library, "wl_registry_interface");
    return c;
}

// wl_registry's events, in the protocol's order.
void on_global(void* data, void* /*registry*/, std::uint32_t /*name*/, const char* interface,
               std::uint32_t /*version*/) {
    if (interface != nullptr) static_cast<std::vector<std::string>*>(data)->emplace_back(interface);
}
void on_global_remove(void* /*data*/, void* /*registry*/, std::uint32_t /*name*/) {}

std::vector<std::string> list_globals(const WaylandClient& c, void* display) {
    std::vector<std::string> globals;
    // wl_display.get_registry is the display's request 1; its one argument
    // is the new registry's id.
    constexpr std::uint32_t GET_REGISTRY = 1;
    void* registry = c.marshal_constructor(display, GET_REGISTRY, c.registry_interface, nullptr);
    if (registry == nullptr) return globals;
    static void (*listener[])(void) = {reinterpret_cast<void (*)(void)>(&on_global),
                                       reinterpret_cast<void (*)(void)>(&on_global_remove)};
    if (c.add_listener(registry, listener, &globals) == 0) {
        // Every global is announced before the answer to a round trip.
        if (c.roundtrip(display) < 0) globals.clear();
    }
    c.destroy(registry);
    return globals;
}

}  // namespace

ArrivingWay arriving_way(bool wayland, const std::vector<std::string>& globals) {
    if (!wayland) return ArrivingWay::on_screen;
    const bool activation = std::find(globals.cbegin(), globals.cend(), "xdg_activation_v1") != globals.cend();
    return activation ? ArrivingWay::on_screen : ArrivingWay::off_screen_until_read;
}

std::vector<std::string> wayland_globals() {
    void* library = loaded_client_library();
    if (library == nullptr) return {};
    std::vector<std::string> globals;
    const WaylandClient c = client_of(library);
    if (c.complete()) {
        if (void* display = c.connect(nullptr)) {
            globals = list_globals(c, display);
            c.disconnect(display);
        }
    }
    dlclose(library);
    return globals;
}

}  // namespace kelvara::ui::runs
