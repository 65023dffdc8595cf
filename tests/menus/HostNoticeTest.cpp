// The desktop host has no share sheet, leaderboard view or store app: after each such call the player reads a
// notice over the running screen that says what happened instead.

#include <functional>
#include <string>

#include "app/StartUp.h"
#include "core/NativeController.h"
#include "support/MenuFixture.h"

namespace {

struct NoticeCase {
    const char* name;
    std::function<void(host::DesktopHost&)> call;
    const char* noticeKey;
};

void PrintTo(const NoticeCase& c, std::ostream* os) {
    *os << c.name;
}

class HostNotice : public MenuFixture, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(HostNotice, SaysWhatTheDesktopDidOverTheRunningScreen) {
    useDesktopHost();
    NativeController::installEntryPoints();
    StartUp::listenToHostAnswers();
    openMenu();
    ASSERT_EQ(driver.findByName("hostNotice"), nullptr);

    GetParam().call(*desktop);
    driver.step(2);  // the host posts its notice to the main thread
    engine::Node* notice = driver.findByName("hostNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getDescriptionText(), localized(GetParam().noticeKey));
    EXPECT_NE(notice->getDescriptionText(), GetParam().noticeKey) << "every language has the text";
    driver.stepSeconds(5);
    EXPECT_EQ(driver.findByName("hostNotice"), nullptr) << "the notice goes away by itself";
}

INSTANTIATE_TEST_SUITE_P(
    Calls, HostNotice,
    ::testing::Values(
        NoticeCase{"ShareCopiesToTheClipboard",
                   [](host::DesktopHost& h) { h.openShareDialog("I scored 800 in Kavo", ""); },
                   "HostNoticeShareCopied"},
        NoticeCase{"LeaderboardPrintsInTheTerminal", [](host::DesktopHost& h) { h.showLearderBoard("kavo"); },
                   "HostNoticeLeaderboard"},
        NoticeCase{"StorePageThatCannotBeBuilt", [](host::DesktopHost& h) { h.openGooglePlay("no such id!"); },
                   "HostNoticePageNotOpened"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
