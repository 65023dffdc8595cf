/*
 * Maps each screen id to a name and a factory function in one constant table that the lookups here
 * search from the front. create() and open() go through isAvailable(), so an id without an entry
 * or without a factory yields no scene instead of a call through a null pointer.
 */
#include "app/ScreenCatalog.h"

#include <array>

#include "app/MainSplash.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "exercise/GameScene01.h"
#include "exercise/GameScene02.h"
#include "exercise/GameScene03.h"
#include "exercise/GameScene04.h"
#include "exercise/GameScene05.h"
#include "exercise/GameScene06.h"
#include "hub/VantuCheck.h"
#include "hub/VantuGapstep.h"
#include "hub/VantuLatchbox.h"
#include "hub/VantuNinegrid.h"
#include "hub/VantuSumtile.h"
#include "menus/MainGetTheme.h"
#include "menus/MainHelp.h"
#include "menus/MainMenu.h"
#include "menus/MainTheme.h"
#include "results/ResultScene.h"

namespace {

struct Entry {
    ScreenId id;
    const char* name;
    engine::Scene* (*create)();  // nullptr: not in this build yet
};

// The array takes its length from the list, so a new screen needs just its line. Ids and names
// have to be unique: the searches stop at the first match, and a later duplicate would never be
// found.
constexpr std::array kScreens = {
    Entry{ScreenId::Splash, "splash", &MainSplash::createScene},
    Entry{ScreenId::MainMenu, "menu", &MainMenu::createScene},
    Entry{ScreenId::Game01, "game01", &GameScene01::createScene},
    Entry{ScreenId::Game02, "game02", &GameScene02::createScene},
    Entry{ScreenId::Game03, "game03", &GameScene03::createScene},
    Entry{ScreenId::Game04, "game04", &GameScene04::createScene},
    Entry{ScreenId::Game05, "game05", &GameScene05::createScene},
    Entry{ScreenId::Game06, "game06", &GameScene06::createScene},
    Entry{ScreenId::Result, "result", &ResultScene::createScene},
    Entry{ScreenId::Help, "help", &MainHelp::createScene},
    Entry{ScreenId::Theme, "theme", &MainTheme::createScene},
    Entry{ScreenId::GetTheme, "gettheme", &MainGetTheme::createScene},
    Entry{ScreenId::VantuCheck, "vantucheck", &VantuCheck::createScene},
    Entry{ScreenId::VantuNinegrid, "ninegrid", &VantuNinegrid::createScene},
    Entry{ScreenId::VantuGapstep, "gapstep", &VantuGapstep::createScene},
    Entry{ScreenId::VantuLatchbox, "latchbox", &VantuLatchbox::createScene},
    Entry{ScreenId::VantuSumtile, "sumtile", &VantuSumtile::createScene},
};

// The pointer leads into the constant table and stays valid for the whole run; nullptr means the
// id has no entry.
const Entry* find(ScreenId id) {
    for (const Entry& e : kScreens)
        if (e.id == id) return &e;
    return nullptr;
}

}  // namespace

engine::Scene* ScreenCatalog::create(ScreenId id) {
    // The availability test makes both the entry and its factory non-null before they are used.
    return isAvailable(id) ? find(id)->create() : nullptr;
}

void ScreenCatalog::open(ScreenId id) {
    // When no scene can be made, the running one stays.
    if (engine::Scene* scene = create(id)) engine::Director::getInstance()->replaceScene(scene);
}

bool ScreenCatalog::isAvailable(ScreenId id) {
    const Entry* entry = find(id);
    return entry && entry->create;
}

ScreenId ScreenCatalog::game(int number) {
    static constexpr ScreenId kGames[] = {ScreenId::Game01, ScreenId::Game02, ScreenId::Game03,
                                          ScreenId::Game04, ScreenId::Game05, ScreenId::Game06};
    // Numbers count from 1, so 3 picks index 2, Game03. Anything outside 1 to 6, such as 0 or 7,
    // falls back to Game01 instead of reading past the array.
    return kGames[(number >= 1 && number <= 6) ? number - 1 : 0];
}

std::optional<ScreenId> ScreenCatalog::fromName(std::string_view name) {
    // Compares the text exactly, case included: "game02" is found, "Game02" is not. A match says
    // nothing about the factory, so isAvailable() still decides whether the screen can be opened.
    for (const Entry& e : kScreens)
        if (name == e.name) return e.id;
    return std::nullopt;
}

std::vector<std::string> ScreenCatalog::availableNames() {
    std::vector<std::string> names;
    for (const Entry& e : kScreens)
        if (e.create) names.emplace_back(e.name);
    return names;
}
