// The promotion feed: parsing, the exclusions and the weighted pick.
#include <cstdint>
#include <string>

#include "results/ResultPromotion.h"

// Puts the input through parsing and exclusion, then traps if a pick from the items left is out of
// range.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto feed = ResultPromotion::readFeed(text);
    if (!feed) return 0;
    ResultPromotion::removeExcluded(feed->items, "puzzle");
    for (std::uint32_t m : {0u, 1u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        std::size_t picked = ResultPromotion::pickWeighted(feed->items, m);
        // An empty list has no valid index, so whatever is picked there passes.
        if (!feed->items.empty() && picked >= feed->items.size()) __builtin_trap();
    }
    return 0;
}
