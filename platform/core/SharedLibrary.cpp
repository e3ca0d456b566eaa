#include "platform/core/SharedLibrary.h"

#include "platform/core/Log.h"

#include <dlfcn.h>

#include <cstdlib>

namespace platform {

namespace {

[[noreturn]] void fail(const std::string& what) {
    const char* reason = ::dlerror();
    log("{}: {}", what, reason ? reason : "not found");
    std::abort();
}

} // namespace

SharedLibrary::SharedLibrary(std::string soname) : soname_(std::move(soname)) {}

void* SharedLibrary::symbol(const char* name) {
    std::call_once(opened_, [this] {
        // RTLD_LOCAL: its symbols serve only the look-ups made here, never other libraries' references.
        handle_ = ::dlopen(soname_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_)
            fail("cannot load " + soname_);
    });
    void* address = ::dlsym(handle_, name);
    if (!address)
        fail("cannot find " + std::string(name) + " in " + soname_);
    return address;
}

} // namespace platform
