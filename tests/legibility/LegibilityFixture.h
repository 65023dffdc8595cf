#pragma once
// The game on the headless driver in a chosen window shape and language, on a fresh store, ready to open a
// screen and have its texts measured (see LegibilityProbe).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "LegibilityProbe.h"
#include "core/LocalizedString.h"
#include "core/SaveData.h"
#include "engine/DeviceLanguage.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessDriver.h"
#include "engine/Scene.h"
#include "host/HostBridge.h"
#include "results/ResultPromotion.h"
#include "support/AppTestSupport.h"
#include "ui/UtilitiesFunc.h"

/// A test case's name: its parts joined by "_", with the "-" of language codes made "_" as test names need.
inline std::string caseNameOf(std::initializer_list<std::string> parts) {
    std::string name;
    for (const std::string& part : parts) name += (name.empty() ? "" : "_") + part;
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
}

struct Shape {
    const char* name;
    int width, height;
};

inline void PrintTo(const Shape& shape, std::ostream* os) {
    *os << shape.name;
}
inline constexpr Shape kPhone{"phone", 540, 960};
inline constexpr Shape kTablet{"tablet", 1200, 1600};
inline const std::vector<std::string> kLanguages = {"en", "ja", "zh-Hans", "zh-Hant"};
/// Background themes; the time-of-day theme shows pictures 1 to 4, so these cover it.
inline constexpr int kThemes = 12;

class LegibilityFixture : public FreshStore {
  protected:
    /// Starts the game in `shape` and `language` with `host` as the host side.
    void start(const Shape& shape, const std::string& language, std::unique_ptr<host::HostBridge> host) {
        shape_ = shape;
        language_ = language;
        driver = std::make_unique<engine::HeadlessDriver>(shape.width, shape.height);
        auto& files = engine::FileUtils::instance();
        files.setWritablePath(dir);
        files.setSearchPaths({});
        files.setResourceRoot(std::getenv("KAVO_ASSET_DIR"));
        host::setCurrentHost(std::move(host));
        engine::DeviceLanguage::setOverride(language);
        resetLocalizedStringTable();
        ASSERT_TRUE(driver->createView());
        auto* director = engine::Director::getInstance();
        director->setContentScaleFactor(1280.f / director->getVisibleSize().width);
        director->runWithScene(engine::Scene::create());
        SaveData::initFirstLaunch();
    }
    void TearDown() override {
        EXPECT_TRUE(UtilitiesFunc::waitForNotificationWorkers(10000));
        driver.reset();
        host::setCurrentHost(nullptr);
        engine::DeviceLanguage::setOverride("");
        resetLocalizedStringTable();
    }

    /// The result screen asks for its promotion feed over the network, whose answer (here a refused
    /// connection) comes on the wall clock, not the stepped one: waits for it, so that the button it brings
    /// is measured, and measured still.
    void awaitPromotion() {
        auto* promotion = dynamic_cast<ResultPromotion*>(driver->findByName("app2app"));
        if (promotion == nullptr) return;
        for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
             promotion->state() == ResultPromotion::State::Waiting &&
             std::chrono::steady_clock::now() < deadline;) {
            driver->step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        driver->step();
    }

    /// Measures the running scene (only the texts under `texts` when given) and adds a line per finding to
    /// `failures`, naming where it was seen. With
    /// KAVO_LEGIBILITY_PICTURES naming a folder, each measured frame is also written there for a person to
    /// see.
    void measure(const std::string& where, int theme, engine::Node* texts = nullptr) {
        if (const char* folder = std::getenv("KAVO_LEGIBILITY_PICTURES")) {
            std::string file =
                where + "_" + std::to_string(theme) + "_" + language_ + "_" + shape_.name + ".png";
            for (char& c : file)
                if (c == ' ' || c == '\'' || c == '/') c = '_';
            EXPECT_TRUE(driver->writePng(std::string(folder) + "/" + file)) << file;
        }
        for (const LegibilityFinding& finding : LegibilityProbe::measure(texts)) {
            ++failed;
            failures << "\n  " << where << ", theme " << theme << ", " << language_ << ", " << shape_.name
                     << " " << shape_.width << "x" << shape_.height << ": \"" << finding.text << "\" "
                     << finding.problem;
        }
    }

    std::unique_ptr<engine::HeadlessDriver> driver;
    int failed = 0;
    std::ostringstream failures;

  private:
    Shape shape_{};
    std::string language_;
};
