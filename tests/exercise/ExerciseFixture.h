#pragma once
// Plays exercises on the headless driver the way a player does: a fresh store, the real assets and string
// tables, a recording host, and taps on what the screen shows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/LocalizedString.h"
#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "core/ScreenCatalog.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessDriver.h"
#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "host/HostBridge.h"
#include "host/RecordingHost.h"
#include "support/ScreenFixture.h"

class ExerciseFixture : public ScreenFixture {
  protected:
    void SetUp() override {
        FreshStore::SetUp();
        useRecordingHost();
        useGameAssets(dir);  // the result screen opened at a game's end writes score.db here
        ASSERT_TRUE(startView(driver));
        SaveData::initFirstLaunch();
    }

    int vibrations() const { return static_cast<int>(recorder->callsNamed("openDeviceVibration").size()); }
    float stored(int game) const { return SaveData::loadFloat(savekey::gameScore(game)); }

    engine::HeadlessDriver driver;
};
