#pragma once
// A system library opened at run time, so that what it and its dependencies cost to load is paid when, and
// on the thread where, the game first needs it, not before the first frame.

#include <functional>
#include <optional>
#include <string>

namespace engine {

/// An open shared library (through SDL's loader). It stays loaded until the process ends, whatever becomes of
/// this object: what it made may be freed by static destructors that run in any order.
class SharedLibrary {
  public:
    /// Opens `soname`; nothing, with the loader's reason in `error`, when it cannot.
    static std::optional<SharedLibrary> open(const std::string& soname, std::string& error);
    /// Opens `soname` and lets `resolveAll` point the game's function pointers at it; false, logged as
    /// "`refusal`: why", when the library cannot be opened or `resolveAll` finds a function lacking.
    static bool bind(const std::string& soname, const char* refusal,
                     const std::function<bool(const SharedLibrary&)>& resolveAll);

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
