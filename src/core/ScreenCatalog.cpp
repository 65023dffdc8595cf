/*
 * Ties each screen id to its name and to the function that builds it, and switches scenes through
 * that function. Names are fixed at compile time in kScreens, while factories and image lists sit
 * in a table that registerScreen() fills, so registration comes before any open().
 */
#include "core/ScreenCatalog.h"

#include <array>

#include "engine/Director.h"
#include "engine/Scene.h"

namespace {

struct Entry {
    ScreenId id;
    const char* name;
};

constexpr std::array kScreens = {
    Entry{ScreenId::Splash, "splash"},         Entry{ScreenId::MainMenu, "menu"},
    Entry{ScreenId::Game01, "game01"},         Entry{ScreenId::Game02, "game02"},
    Entry{ScreenId::Game03, "game03"},         Entry{ScreenId::Game04, "game04"},
    Entry{ScreenId::Game05, "game05"},         Entry{ScreenId::Game06, "game06"},
    Entry{ScreenId::Result, "result"},         Entry{ScreenId::Help, "help"},
    Entry{ScreenId::Theme, "theme"},           Entry{ScreenId::GetTheme, "gettheme"},
    Entry{ScreenId::VantuCheck, "vantucheck"}, Entry{ScreenId::VantuNinegrid, "ninegrid"},
    Entry{ScreenId::VantuGapstep, "gapstep"},  Entry{ScreenId::VantuLatchbox, "latchbox"},
    Entry{ScreenId::VantuSumtile, "sumtile"},
};

// The factory table is indexed by id: the names must be listed in the enum's order.
constexpr bool listedInEnumOrder() {
    // If Result (8) and Help (9) were swapped in the list, i = 8 would find id 9 and the build
    // would stop.
    for (size_t i = 0; i < kScreens.size(); ++i)
        if (static_cast<size_t>(kScreens[i].id) != i) return false;
    return true;
}
static_assert(listedInEnumOrder());

struct Registration {
    ScreenCatalog::Factory factory = nullptr;
    ScreenCatalog::ImageList images = nullptr;
};

// The table is created on first use with null pointers, which is what marks a screen as
// unregistered. The id is not range-checked here; lookups by id go through isAvailable() first.
Registration& registrationOf(ScreenId id) {
    static std::array<Registration, kScreens.size()> table{};
    return table[static_cast<size_t>(id)];
}

ScreenCatalog::Factory factoryOf(ScreenId id) {
    return registrationOf(id).factory;
}

}  // namespace

void ScreenCatalog::registerScreen(ScreenId id, Factory factory, ImageList images) {
    // Registering an id again replaces both pointers, so leaving out `images` drops an earlier
    // list.
    registrationOf(id) = {factory, images};
}

void ScreenCatalog::prefetch(ScreenId id) {
    if (!isAvailable(id)) return;
    if (ImageList images = registrationOf(id).images)
        engine::Director::getInstance()->prefetchImages(images());
}

engine::Scene* ScreenCatalog::create(ScreenId id) {
    return isAvailable(id) ? factoryOf(id)() : nullptr;
}

void ScreenCatalog::open(ScreenId id) {
    prefetch(id);
    // An unavailable screen gives no scene, and the running one stays.
    if (engine::Scene* scene = create(id)) engine::Director::getInstance()->replaceScene(scene);
}

bool ScreenCatalog::isAvailable(ScreenId id) {
    // The range test must come first, as it guards the table index; a negative id becomes a huge
    // size_t and fails it.
    return static_cast<size_t>(id) < kScreens.size() && factoryOf(id) != nullptr;
}

ScreenId ScreenCatalog::game(int number) {
    static constexpr ScreenId kGames[] = {ScreenId::Game01, ScreenId::Game02, ScreenId::Game03,
                                          ScreenId::Game04, ScreenId::Game05, ScreenId::Game06};
    // Number 3 gives index 2, Game03; numbers outside 1 to 6, such as 0 or 7, give Game01.
    return kGames[(number >= 1 && number <= 6) ? number - 1 : 0];
}

std::optional<ScreenId> ScreenCatalog::fromName(std::string_view name) {
    // The match is exact and case-sensitive, and it also finds screens that were never registered.
    for (const Entry& e : kScreens)
        if (name == e.name) return e.id;
    return std::nullopt;
}

std::vector<std::string> ScreenCatalog::availableNames() {
    std::vector<std::string> names;
    for (const Entry& e : kScreens)
        if (isAvailable(e.id)) names.emplace_back(e.name);
    return names;
}
