#pragma once
// The result screen after a run, with the promotion feed served by a loopback HTTPS server that this test
// process starts; only the test hands the server's self-signed certificate to the downloads.

#include <chrono>
#include <string>
#include <thread>

#include "HttpsTestServer.h"
#include "engine/MainThread.h"
#include "results/ResultPromotion.h"
#include "support/ResultFixture.h"

class PromotionFixture : public ResultFixture {
  protected:
    using Clock = std::chrono::steady_clock;

    static void SetUpTestSuite() {
        engine::MainThread::markCurrentThread();
        server = new HttpsTestServer();
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(server->started()) << server->error();
        ResultFixture::SetUp();
        useFeed("/promo/feed/good");
    }
    void TearDown() override {
        ResultPromotion::setSource({});
        UtilitiesFunc::setRandomSourceForTests(nullptr);
        ResultFixture::TearDown();
    }

    /// Later requests fetch `path` of the test server, trusting its certificate, within `timeout`.
    static void useFeed(const std::string& path,
                        std::chrono::milliseconds timeout = std::chrono::seconds(1)) {
        useFeedUrl(server->httpsUrl(path), server->caFile(), timeout);
    }
    static void useFeedUrl(const std::string& url, const std::string& caFile,
                           std::chrono::milliseconds timeout = std::chrono::seconds(1)) {
        ResultPromotion::setSource({url, caFile, timeout});
    }

    /// A feed body as the server would send it, icons on the test server.
    static std::string feedText(const std::string& entries) {
        return R"({"enable":1,"app_icon_domain":")" + server->httpsUrl("/promo/icon/") +
               R"(","app_icon_ext":".png","app_info":[)" + entries + "]}";
    }
    static std::string entry(const std::string& name, int percent, const std::string& badge = "") {
        return R"({"icon_image":")" + name + R"(","google_play":"org.kavo.)" + name + R"(","percent":)" +
               std::to_string(percent) + R"(,"badge_title":")" + badge + R"("})";
    }
    /// Stores `body` as the cached feed, fetched `age` seconds ago.
    static void cacheFeed(const std::string& body, long age) {
        SaveData::saveString(savekey::kApp2AppJson, body);
        SaveData::saveFloat(savekey::kApp2AppTime, static_cast<float>(UtilitiesFunc::getNowSecond() - age));
    }

    /// Opens the result screen after a single run of game 1.
    ResultScene* openAfterRun() {
        storeRun(1, {12.5f});
        return openResult();
    }
    ResultPromotion* promotion() const {
        return dynamic_cast<ResultPromotion*>(driver.findByName("app2app"));
    }
    /// Steps frames (sleeping a little between them, as a real loop would) until the button has its final
    /// form or `limit` passes; the state reached. Records the longest single frame.
    ResultPromotion::State waitForButton(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        for (auto deadline = Clock::now() + limit; Clock::now() < deadline;) {
            ResultPromotion* shown = promotion();
            if (shown && shown->state() != ResultPromotion::State::Waiting) return shown->state();
            stepTimed();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return ResultPromotion::State::Waiting;
    }
    /// One frame, timed on the wall clock.
    void stepTimed() {
        auto start = Clock::now();
        driver.step();
        longestFrame = std::max(longestFrame, Clock::now() - start);
        ++framesStepped;
    }
    bool shownNamedNode(const std::string& name) const { return !shownNamed(name).empty(); }

    static inline HttpsTestServer* server = nullptr;
    Clock::duration longestFrame{};
    int framesStepped = 0;
};
