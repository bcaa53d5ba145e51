// Process-wide behaviour switches.
//
// A switch (the rule generation of the p-y curves, the conversion snap, ...)
// is set before the first computation and then stays as it is, so that every
// result of a process follows one set of rules whichever thread computes it.
// Every switch is a typed Switch<T> that registers itself in one registry
// here.
//
// Freezing: the registry freezes the first time a computation reads any
// switch through get(), or when freeze() is called. From then on set()
// refuses to change a value (RuntimeError naming the switch); setting the
// value a switch already holds is accepted and changes nothing, so a
// second "switch to the old rules" call stays harmless. peek() reads without
// freezing, for display and diagnostics.
//
// Reads and writes are atomic; reading a frozen switch takes no lock.
//
// Tests change switches with ScopedOverride, which works frozen or not and
// restores the previous value when it leaves its scope, exceptions included.
// ScopedThaw lets a test exercise the "before the first computation" path:
// it unfreezes the registry and on leaving restores every switch's value and
// the frozen state. Program code uses neither.
//
// Declaring a switch (in the module that owns it):
//     // header
//     extern settings::Switch<bool> _MY_SWITCH;
//     // source
//     settings::Switch<bool> _MY_SWITCH{"_MY_SWITCH", true};
//     settings::Switch<bool> _FORCE{"_FORCE", false, {"SOME_VAR", settings::env_is<"1">}};
// An environment variable, when given, is read once, when the switch is
// constructed (at program load); its parser receives the text of a set
// variable and the default, and returns the value.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kelvara::core::settings {

class SwitchBase;

namespace detail {

struct Registry {
    std::mutex mu;
    std::atomic<bool> frozen{false};
    std::vector<SwitchBase*> switches;
    // Counts the accepted writes; see generation().
    std::atomic<std::uint64_t> generation{0};
};
Registry& registry();

// Records one accepted write.
inline void bump_generation() { registry().generation.fetch_add(1, std::memory_order_acq_rel); }

// Freezes on behalf of a reading computation (the slow path of get()).
void freeze_for_read();
// Throws the RuntimeError of a refused write.
[[noreturn]] void refuse_write(std::string_view name);

}  // namespace detail

// Freezes the registry; later changing writes are refused.
void freeze();
bool frozen();

// A counter that moves on with every accepted write of a switch: set(),
// and the entry and exit of ScopedOverride and ScopedThaw. A cache that
// keeps results computed under the switches can make it part of its key,
// so that a result computed under other switch values is never reused.
// It never moves back; equal generations mean no switch was written between.
std::uint64_t generation();

// The switches registered so far, in registration order.
std::vector<const SwitchBase*> registered();

class SwitchBase {
public:
    SwitchBase(const SwitchBase&) = delete;
    SwitchBase& operator=(const SwitchBase&) = delete;
    virtual ~SwitchBase();

    const std::string& name() const { return name_; }

protected:
    explicit SwitchBase(std::string_view name);

private:
    friend class ScopedThaw;
    // Writes the value saved by save_() back, ignoring the freeze.
    virtual void restore_saved_() = 0;
    virtual void save_() = 0;

    std::string name_;
};

// Parsers for environment variables.
// True exactly when the text is `Text`, else false.
template <std::size_t N>
struct Lit {
    char s[N];
    constexpr Lit(const char (&t)[N]) {
        for (std::size_t i = 0; i < N; ++i) s[i] = t[i];
    }
};
template <Lit Text>
bool env_is(const char* text, bool /*dflt*/) {
    return std::string_view(text) == std::string_view(Text.s);
}
// False exactly when the text is `Text`, else true.
template <Lit Text>
bool env_is_not(const char* text, bool /*dflt*/) {
    return std::string_view(text) != std::string_view(Text.s);
}

template <class T>
struct EnvSource {
    const char* var = nullptr;
    T (*parse)(const char* text, T dflt) = nullptr;
};

template <class T>
class Switch final : public SwitchBase {
    static_assert(std::is_trivially_copyable_v<T>, "a switch holds a plain value");

public:
    Switch(std::string_view name, T dflt, EnvSource<T> env = {}) : SwitchBase(name), default_(dflt), value_(dflt) {
        if (env.var && env.parse)
            if (const char* text = std::getenv(env.var)) value_.store(env.parse(text, dflt));
    }

    // The value for a computation; the first such read freezes the registry.
    T get() const {
        if (!detail::registry().frozen.load(std::memory_order_acquire)) detail::freeze_for_read();
        return value_.load(std::memory_order_acquire);
    }
    // The value without freezing anything.
    T peek() const { return value_.load(std::memory_order_acquire); }
    T default_value() const { return default_; }

    // Sets the switch before the first computation. Once frozen, a value
    // other than the current one is refused with a RuntimeError.
    void set(T v) {
        auto& r = detail::registry();
        std::lock_guard lock(r.mu);
        if (r.frozen.load(std::memory_order_relaxed) && !(value_.load() == v)) detail::refuse_write(name());
        value_.store(v, std::memory_order_release);
        detail::bump_generation();
    }

private:
    template <class>
    friend class ScopedOverride;

    // Lock-free where the type allows; otherwise a small lock.
    struct Cell {
        explicit Cell(T v) : v_(v) {}
        T load(std::memory_order o = std::memory_order_seq_cst) const {
            if constexpr (std::atomic<T>::is_always_lock_free) {
                return v_.load(o);
            } else {
                std::lock_guard lock(mu_);
                return v_;
            }
        }
        void store(T v, std::memory_order o = std::memory_order_seq_cst) {
            if constexpr (std::atomic<T>::is_always_lock_free) {
                v_.store(v, o);
            } else {
                std::lock_guard lock(mu_);
                v_ = v;
            }
        }
        std::conditional_t<std::atomic<T>::is_always_lock_free, std::atomic<T>, T> v_;
        mutable std::conditional_t<std::atomic<T>::is_always_lock_free, char, std::mutex> mu_{};
    };

    void save_() override { saved_.push_back(value_.load()); }
    void restore_saved_() override {
        value_.store(saved_.back());
        saved_.pop_back();
    }

    T default_;
    Cell value_;
    std::vector<T> saved_;  // ScopedThaw's stack; touched by tests only
};

// Test aid: holds `sw` at `value` for the scope, frozen or not, and puts the
// previous value back when the scope ends, however it ends.
template <class T>
class [[nodiscard]] ScopedOverride {
public:
    ScopedOverride(Switch<T>& sw, T value) : sw_(sw), old_(sw.peek()) {
        sw_.value_.store(value);
        detail::bump_generation();
    }
    ~ScopedOverride() {
        sw_.value_.store(old_);
        detail::bump_generation();
    }
    ScopedOverride(const ScopedOverride&) = delete;
    ScopedOverride& operator=(const ScopedOverride&) = delete;

private:
    Switch<T>& sw_;
    T old_;
};

// Test aid: the registry as before the first computation for the scope;
// on leaving, every switch's value and the frozen state come back.
class [[nodiscard]] ScopedThaw {
public:
    ScopedThaw();
    ~ScopedThaw();
    ScopedThaw(const ScopedThaw&) = delete;
    ScopedThaw& operator=(const ScopedThaw&) = delete;

private:
    bool was_frozen_;
    std::vector<SwitchBase*> saved_;
};

}  // namespace kelvara::core::settings
