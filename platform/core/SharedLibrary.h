#pragma once

#include <mutex>
#include <string>

namespace platform {

// A shared library opened on its first use instead of by the loader at start-up, so that a run which never
// needs it does not map it, resolve its symbols or run its initialisers. It must be installed all the same,
// as for linking: a library or symbol that cannot be found ends the process with a message on standard
// error, as the loader would have ended it at start-up. The library stays open until the process ends
// (its functions may still run on other threads during exit).
// Thread rules: any thread; the library is opened once.
class SharedLibrary {
public:
    // `soname`: the name the loader knows it by ("libcurl.so.4").
    explicit SharedLibrary(std::string soname);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The address of a symbol of the library, opening the library first.
    void* symbol(const char* name);

    // The library's function `name`, of type F (a function type: `CURL*(void)`).
    template <class F> F* function(const char* name) { return reinterpret_cast<F*>(symbol(name)); }

private:
    std::string soname_;
    std::once_flag opened_;
    void* handle_ = nullptr;
};

} // namespace platform

// Defines the C function `name` (result name params) to call the function of that name in the library that
// `library()` returns (a platform::SharedLibrary&) with `args`, its address looked up on the first call: how
// a binary calls a library it opens on first use instead of linking it.
#define HQ_FORWARD_TO_LIBRARY(library, result, name, params, args)                                                     \
    extern "C" result name params {                                                                                    \
        static auto* const real = library().function<result params>(#name);                                            \
        return real args;                                                                                              \
    }
