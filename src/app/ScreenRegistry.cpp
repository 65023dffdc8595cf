/*
 * Hands the factory functions of the screens to the core catalogue, so that the catalogue gets
 * them as plain function pointers and core code needs none of the screen headers included here. A
 * new screen needs its include and a line below.
 */
#include "app/ScreenRegistry.h"

#include "app/MainSplash.h"
#include "core/ScreenCatalog.h"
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

// Only takes the addresses of the functions; no scene is built here. Registration has to come
// before the catalogue is asked for a screen.
void registerGameScreens() {
    // Passes no image list although the splash has one: MainSplash::init() asks for its pictures
    // itself.
    ScreenCatalog::registerScreen(ScreenId::Splash, &MainSplash::createScene);
    ScreenCatalog::registerScreen(ScreenId::MainMenu, &MainMenu::createScene);
    ScreenCatalog::registerScreen(ScreenId::Game01, &GameScene01::createScene);
    ScreenCatalog::registerScreen(ScreenId::Game02, &GameScene02::createScene);
    ScreenCatalog::registerScreen(ScreenId::Game03, &GameScene03::createScene);
    ScreenCatalog::registerScreen(ScreenId::Game04, &GameScene04::createScene);
    ScreenCatalog::registerScreen(ScreenId::Game05, &GameScene05::createScene);
    ScreenCatalog::registerScreen(ScreenId::Game06, &GameScene06::createScene);
    // Result, Help and Theme also pass their imagesShown function; the other calls leave that
    // argument at its default.
    ScreenCatalog::registerScreen(ScreenId::Result, &ResultScene::createScene, &ResultScene::imagesShown);
    ScreenCatalog::registerScreen(ScreenId::Help, &MainHelp::createScene, &MainHelp::imagesShown);
    ScreenCatalog::registerScreen(ScreenId::Theme, &MainTheme::createScene, &MainTheme::imagesShown);
    ScreenCatalog::registerScreen(ScreenId::GetTheme, &MainGetTheme::createScene);
    ScreenCatalog::registerScreen(ScreenId::VantuCheck, &VantuCheck::createScene);
    ScreenCatalog::registerScreen(ScreenId::VantuNinegrid, &VantuNinegrid::createScene);
    ScreenCatalog::registerScreen(ScreenId::VantuGapstep, &VantuGapstep::createScene);
    ScreenCatalog::registerScreen(ScreenId::VantuLatchbox, &VantuLatchbox::createScene);
    ScreenCatalog::registerScreen(ScreenId::VantuSumtile, &VantuSumtile::createScene);
}
