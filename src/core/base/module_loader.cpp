/*
 * Builds paths to libraries lying beside a given file or binary, and opens a library to find an
 * entry point, returning failures as text.
 */
#include "core/base/module_loader.h"

#include <dlfcn.h>

namespace kelvara::core {

namespace {

std::string loader_error(std::string_view otherwise) {
    const char* err = ::dlerror();
    return err ? std::string(err) : std::string(otherwise);
}

}  // namespace

std::string file_beside(std::string_view beside, std::string_view file) {
    const std::size_t slash = beside.rfind('/');
    // With no slash, "app" and "x.so" give "./x.so".
    std::string folder = slash == std::string_view::npos ? std::string(".") : std::string(beside.substr(0, slash));
    return folder + "/" + std::string(file);
}

std::string file_beside_binary_of(const void* anchor, std::string_view file) {
    Dl_info info{};
    if (::dladdr(anchor, &info) == 0 || info.dli_fname == nullptr) return std::string(file);
    return file_beside(info.dli_fname, file);
}

ModuleEntry load_module_entry(const std::string& path, const char* entry, std::string_view no_entry) {
    // RTLD_NOW makes unresolved functions fail here, not at a later call. The handle is never
    // closed, so the returned entry stays valid.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return {nullptr, loader_error("unknown error")};
    void* found = ::dlsym(handle, entry);
    if (found == nullptr) return {nullptr, loader_error(no_entry)};
    return {found, {}};
}

}  // namespace kelvara::core
