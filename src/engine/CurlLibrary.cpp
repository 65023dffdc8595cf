#include "engine/CurlLibrary.h"

#include <SDL.h>

#include <cstdint>

#include "engine/SharedLibrary.h"

namespace engine {
namespace {

constexpr const char* kCurlSoname = "libcurl.so.4";
constexpr const char* kCryptoSoname = "libcrypto.so.3";
constexpr std::uint64_t kOpenSslInitNoAtExit = 0x00080000;  // OPENSSL_INIT_NO_ATEXIT of OpenSSL 3

// OpenSSL, libcurl's TLS, registers its clean-up with atexit when it first initialises. Initialised here,
// after the HTTP client's own exit handler, that clean-up would run first at exit (the last registered runs
// first), even while this thread is still initialising, and crash it or the client's shutdown. So OpenSSL is
// asked to register none: the process end frees what it holds.
void keepOpenSslUntilTheProcessEnds() {
    std::string error;
    std::optional<SharedLibrary> crypto = SharedLibrary::open(kCryptoSoname, error);
    int (*initCrypto)(std::uint64_t, const void*) = nullptr;
    if (crypto && crypto->resolve("OPENSSL_init_crypto", initCrypto))
        initCrypto(kOpenSslInitNoAtExit, nullptr);
}

// Its global initialisation is never undone: clients come and go at any time, and the process end frees
// what curl holds.
const CurlLibrary* loadCurl() {
    static CurlLibrary functions;
    bool bound = SharedLibrary::bind(kCurlSoname, "No HTTP", [](const SharedLibrary& library) {
        bool complete = true;
#define KAVO_CURL_RESOLVE(name) complete = library.resolve("curl_" #name, functions.name) && complete;
        KAVO_CURL_FUNCTIONS(KAVO_CURL_RESOLVE)
#undef KAVO_CURL_RESOLVE
        return complete;
    });
    if (!bound) return nullptr;
    keepOpenSslUntilTheProcessEnds();
    return functions.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK ? &functions : nullptr;
}

}  // namespace

const CurlLibrary* CurlLibrary::get() {
    static const CurlLibrary* const loaded = loadCurl();
    return loaded;
}

}  // namespace engine
