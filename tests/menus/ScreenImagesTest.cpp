// Screens whose pictures decode ahead list only pictures their build loads: a listed picture that no build
// takes would wait, decoded, in memory.

#include <gtest/gtest.h>

#include <string>

#include "core/SaveData.h"
#include "core/ScreenCatalog.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "support/MenuFixture.h"

namespace {

class ScreenImages : public MenuFixture, public testing::WithParamInterface<ScreenId> {};

TEST_P(ScreenImages, EveryPictureDecodedAheadIsTakenByTheScreensBuild) {
    SaveData::initFirstLaunch();
    engine::TextureCache& cache = engine::Director::getInstance()->getTextureCache();
    // Emptied first, so pictures cached earlier do not stand in for the ones this prefetch has to
    // decode.
    cache.removeAllTextures();
    ScreenCatalog::prefetch(GetParam());
    // Guards the final check: a screen whose prefetch queued nothing would reach zero pending
    // without proving anything.
    ASSERT_GT(cache.prefetchesPending(), 0u);
    // The screen is only created here, not opened, so its pictures must be taken while it is
    // built; one loaded later would still count as pending.
    ASSERT_NE(ScreenCatalog::create(GetParam()), nullptr);
    EXPECT_EQ(cache.prefetchesPending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Listed, ScreenImages, testing::Values(ScreenId::Result, ScreenId::Theme, ScreenId::Help),
                         [](const testing::TestParamInfo<ScreenId>& info) {
                             switch (info.param) {
                                 case ScreenId::Result:
                                     return std::string("result");
                                 case ScreenId::Theme:
                                     return std::string("theme");
                                 // Covers Help; a further screen in the list needs its own case,
                                 // because gtest requires unique parameter names.
                                 default:
                                     return std::string("help");
                             }
                         });

}  // namespace
