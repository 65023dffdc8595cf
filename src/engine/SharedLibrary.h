#pragma once
// A system library opened at run time, so that what it and its dependencies cost to load is paid when, and
// on the thread where, the game first needs it, not before the first frame.

#include <optional>
#include <string>

namespace engine {

/// An open shared library (through SDL's loader). It stays loaded until the process ends: what it made may
/// be freed by static destructors that run in any order.
class SharedLibrary {
  public:
    /// Opens `soname`; nothing, with the loader's reason in `error`, when it cannot.
    static std::optional<SharedLibrary> open(const std::string& soname, std::string& error);

    /// Points `function` at the library's `name`; false (and `function` null) when it has none.
    template <typename Function>
    bool resolve(const char* name, Function& function) const {
        function = reinterpret_cast<Function>(address(name));
        return function != nullptr;
    }

  private:
    explicit SharedLibrary(void* handle) : handle_(handle) {}
    void* address(const char* name) const;

    void* handle_;
};

}  // namespace engine
