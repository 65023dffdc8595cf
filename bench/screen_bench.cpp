// Every screen of the catalogue at 540x960 on SDL's software renderer, printed as one Markdown table row
// each:
//   open ms          from the tap (the screen's build, opened from the menu) to the end of the first frame
//                    after it
//   fade max ms      the longest frame of the 0.25 s fade that follows
//   median, p99      frame times over the frames after the fade, every frame drawn (the entry animations)
//   calls, tex       the most draw calls and texture switches of one of those frames
//   idle CPU %       one core's share used by `kavo --scene NAME` (the real frame loop) over `--idle-seconds`
//                    seconds (10 unless told) once its entry animations have ended: the window starts when
//                    the process has used no CPU for a whole second (at most kMostSettleSeconds after its
//                    start; a screen that never gets there, such as an exercise with its clock running,
//                    is marked "moving")
//   RSS MB           that process's resident memory at the end of its idle window
// The frames are timed first, in this process, with nothing else of the bench running; then every screen's
// kavo process starts and is measured side by side with the others (separate processes, so each one's CPU
// time is its own).
//   build/bench/screen_bench [--idle-seconds S] [--screen NAME] [--frames N]

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchView.h"
#include "app/ScreenRegistry.h"
#include "core/SaveData.h"
#include "core/ScreenCatalog.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessDriver.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "host/DesktopHost.h"
#include "host/HostBridge.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 540, kHeight = 960;
// A process counts as settled once it has used no CPU over this long...
constexpr double kQuietSeconds = 1;
// ...or once this long has passed since its start, whichever comes first.
constexpr double kMostSettleSeconds = 20;
constexpr double kPollSeconds = 0.25;

struct Options {
    double idleSeconds = 10;
    int frames = 180;
    std::vector<std::string> screens;
};

struct FrameFigures {
    double openMs = 0, fadeMaxMs = 0, medianMs = 0, p99Ms = 0;
    int drawCalls = 0, textureSwitches = 0;
};

struct IdleProcess {
    std::string screen;
    pid_t pid = 0;
    double cpuSecondsAtStart = -1;
    std::chrono::steady_clock::time_point windowStart;
    bool settled = false;  // went quiet before kMostSettleSeconds
    bool measured = false;
    double cpuPercent = -1, rssMb = -1;
};

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    size_t index = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

double millisSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// User plus system CPU seconds of a process (fields 14 and 15 of /proc/PID/stat), or -1.
double cpuSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');  // the command name may hold spaces
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int k = 3; k <= 15 && fields >> field; ++k) {
        if (k == 14) utime = std::atol(field.c_str());
        if (k == 15) stime = std::atol(field.c_str());
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

/// Resident memory of a process in MB ("VmRSS" of /proc/PID/status), or -1.
double residentMb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

pid_t startIdleKavo(const std::string& kavo, const std::string& screen, const std::string& dataDir) {
    std::vector<std::string> args = {kavo,      "--scene",    screen,       "--size",
                                     "540x960", "--software", "--data-dir", dataDir};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int failed = posix_spawn(&pid, kavo.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? 0 : pid;
}

/// Waits until each process has gone quiet (or kMostSettleSeconds have passed since the start), then reads its
/// CPU over `seconds` from that moment and its resident memory at the end. All side by side.
void measureIdle(std::vector<IdleProcess>& idle, double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    const auto poll = std::chrono::duration<double>(kPollSeconds);
    const int quietPolls = static_cast<int>(kQuietSeconds / kPollSeconds + 0.5);
    std::vector<double> lastCpu(idle.size(), -1);
    std::vector<int> quietFor(idle.size(), 0);
    for (bool waiting = true; waiting;) {
        std::this_thread::sleep_for(poll);
        waiting = false;
        const auto now = Clock::now();
        const bool late = now - started >= std::chrono::duration<double>(kMostSettleSeconds);
        for (size_t i = 0; i < idle.size(); ++i) {
            IdleProcess& p = idle[i];
            double used = cpuSeconds(p.pid);
            if (p.cpuSecondsAtStart < 0) {
                quietFor[i] = used >= 0 && used == lastCpu[i] ? quietFor[i] + 1 : 0;
                lastCpu[i] = used;
                p.settled = quietFor[i] >= quietPolls;
                if (p.settled || late) {
                    p.cpuSecondsAtStart = used;
                    p.windowStart = now;
                }
            }
            if (p.cpuSecondsAtStart >= 0 && !p.measured) {
                double window = std::chrono::duration<double>(now - p.windowStart).count();
                if (window >= seconds) {
                    if (used >= 0) p.cpuPercent = 100 * (used - p.cpuSecondsAtStart) / window;
                    p.rssMb = residentMb(p.pid);
                    p.measured = true;
                    kill(p.pid, SIGTERM);
                }
            }
            waiting = waiting || !p.measured;
        }
    }
    for (IdleProcess& p : idle) waitpid(p.pid, nullptr, 0);
}

/// Opens the menu and lets its entry motions end, so that every screen is opened from the same place.
void backToMenu(engine::HeadlessDriver& driver) {
    ScreenCatalog::open(ScreenId::MainMenu);
    driver.stepSeconds(engine::Director::kTransitionSeconds + 1);
}

FrameFigures measureScreen(engine::HeadlessDriver& driver, ScreenId id, int frames) {
    auto* director = engine::Director::getInstance();
    engine::Renderer* renderer = director->getRenderer();
    FrameFigures figures;
    backToMenu(driver);
    auto tap = std::chrono::steady_clock::now();
    ScreenCatalog::open(id);
    driver.step();
    figures.openMs = millisSince(tap);
    while (director->isInTransition()) {
        auto start = std::chrono::steady_clock::now();
        driver.step();
        figures.fadeMaxMs = std::max(figures.fadeMaxMs, millisSince(start));
    }
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        auto start = std::chrono::steady_clock::now();
        driver.step();
        times.push_back(millisSince(start));
        figures.drawCalls = std::max(figures.drawCalls, renderer->drawCalls());
        figures.textureSwitches = std::max(figures.textureSwitches, renderer->textureSwitches());
    }
    figures.medianMs = percentile(times, 0.5);
    figures.p99Ms = percentile(times, 0.99);
    return figures;
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--idle-seconds"))
            options.idleSeconds = std::max(1.0, std::atof(argv[i + 1]));
        if (!std::strcmp(argv[i], "--frames")) options.frames = std::max(10, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--screen")) options.screens.push_back(argv[i + 1]);
    }
    if (options.screens.empty()) options.screens = ScreenCatalog::availableNames();
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    registerGameScreens();
    Options options = parse(argc, argv);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    fs::path root = fs::temp_directory_path() / ("kavo-screen-bench-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    std::string kavo = (fs::canonical("/proc/self/exe").parent_path().parent_path() / "kavo").string();

    std::vector<FrameFigures> figures;
    {
        auto& files = engine::FileUtils::instance();
        files.setWritablePath((root / "frames").string() + "/");
        files.setResourceRoot(engine::FileUtils::defaultResourceRoot());
        host::setCurrentHost(std::make_unique<host::DesktopHost>(files.writablePath()));
        engine::HeadlessDriver driver(kWidth, kHeight);
        if (!driver.createView("screen bench")) {
            std::fprintf(stderr, "screen_bench: no view: %s\n", SDL_GetError());
            return 1;
        }
        startBenchView(driver);
        for (const std::string& screen : options.screens)
            figures.push_back(measureScreen(driver, *ScreenCatalog::fromName(screen), options.frames));
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        host::setCurrentHost(nullptr);
    }

    std::vector<IdleProcess> idle;
    for (const std::string& screen : options.screens) {
        fs::path dir = root / ("idle-" + screen);
        fs::create_directories(dir);
        pid_t pid = startIdleKavo(kavo, screen, dir.string());
        if (!pid) {
            std::fprintf(stderr, "screen_bench: cannot start %s\n", kavo.c_str());
            return 1;
        }
        idle.push_back({screen, pid});
    }
    measureIdle(idle, options.idleSeconds);
    fs::remove_all(root);

    std::printf(
        "540x960, SDL software renderer, dummy video driver; %d frames timed per screen, idle over %.0f "
        "s\n\n",
        options.frames, options.idleSeconds);
    std::printf(
        "| screen | open ms | fade max ms | frame median ms | frame p99 ms | draw calls | texture switches "
        "| idle CPU %% | RSS MB |\n|---|---|---|---|---|---|---|---|---|\n");
    for (size_t i = 0; i < options.screens.size(); ++i) {
        const FrameFigures& f = figures[i];
        std::printf("| %s | %.1f | %.1f | %.2f | %.2f | %d | %d | %.2f%s | %.1f |\n",
                    options.screens[i].c_str(), f.openMs, f.fadeMaxMs, f.medianMs, f.p99Ms, f.drawCalls,
                    f.textureSwitches, idle[i].cpuPercent, idle[i].settled ? "" : " (moving)", idle[i].rssMb);
    }
    return 0;
}
