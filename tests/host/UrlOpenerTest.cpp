/*
 * Checks how a web address reaches xdg-open and how a failure comes back. A small script stands in
 * for xdg-open: it writes its arguments to a file and ends with a chosen status. open() answers
 * through a callback, which openAndWait() turns into a return value: empty for success, otherwise
 * the reason.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <future>

#include "TempDir.h"
#include "host/UrlOpener.h"
#include "support/ScopedEnvironment.h"

namespace {

// PATH holds only a folder of the test's own, with an xdg-open that records its arguments and ends as told.
class UrlOpenerTest : public testing::Test {
  protected:
    void SetUp() override { environment.set("PATH", dir.path().c_str()); }

    void installXdgOpen(int exitStatus) {
        const auto script = dir.file("xdg-open");
        // Each argument goes on a line of its own, so an address split in two would show as two
        // lines. The shell is named by its full path because PATH leads nowhere else.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << dir.file("args") << "'\nexit "
                              << exitStatus << "\n";
        ::chmod(script.c_str(), 0755);
    }
    std::string openAndWait(const std::string& url) {
        // A promise cannot be copied, so the callback shares ownership of it and keeps it alive
        // until the answer is in.
        auto outcome = std::make_shared<std::promise<std::string>>();
        auto failure = outcome->get_future();
        host::UrlOpener::open(url, [outcome](const std::string& f) { outcome->set_value(f); });
        EXPECT_EQ(failure.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        return failure.get();
    }
    std::string recordedArguments() const {
        std::ifstream in(dir.file("args"));
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

    TempDir dir;
    ScopedEnvironment environment;
};

TEST_F(UrlOpenerTest, TheAddressGoesToXdgOpenAsOneArgument) {
    installXdgOpen(0);
    // A shell would split this at the space and the semicolon and run the part in $( ), so getting
    // it back unchanged shows that none was involved.
    const std::string url = "https://example.org/a?id=x y;$(touch z)";
    EXPECT_EQ(openAndWait(url), "");
    EXPECT_EQ(recordedArguments(), url + "\n");
}

TEST_F(UrlOpenerTest, NoBrowserIsReportedWithTheReason) {
    struct Case {
        int exitStatus;
        const char* says;
    };
    for (const Case& c : {Case{3, "no web browser was found"}, Case{4, "the web browser failed to start"},
                          Case{1, "exit status 1"}}) {
        // Written anew in each round, as the exit status is part of the script's text.
        installXdgOpen(c.exitStatus);
        const auto failure = openAndWait("https://example.org/page");
        EXPECT_NE(failure.find(c.says), std::string::npos) << c.exitStatus << ": " << failure;
        EXPECT_NE(failure.find("https://example.org/page"), std::string::npos) << failure;
    }
}

TEST_F(UrlOpenerTest, AMissingXdgOpenIsReportedNotIgnored) {
    const auto failure = openAndWait("https://example.org/page");
    EXPECT_NE(failure.find("xdg-utils"), std::string::npos) << failure;
}

TEST_F(UrlOpenerTest, OnlyWebAddressesAreOpened) {
    installXdgOpen(0);
    // "--help" has no scheme and would reach xdg-open as an option, not as an address.
    for (const char* url : {"file:///etc/passwd", "--help", "javascript:alert(1)"}) {
        EXPECT_FALSE(openAndWait(url).empty()) << url;
    }
    // With no file to open, the read gives an empty text, which is what is expected here.
    EXPECT_EQ(recordedArguments(), "") << "xdg-open never ran";
}

}  // namespace
