// Particle descriptions (XML property lists).
#include <cstdint>
#include <string_view>

#include "engine/ParticleDescription.h"

// Parses the bytes in place and drops the result, so a run fails only if parsing crashes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::ParticleDescription::parsePlist(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
