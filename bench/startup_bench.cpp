// Start-up to the first frame on screen: the time from spawning a process until its first SDL_RenderPresent
// has returned, for the game (`kavo --quit-after-frames 1`) and, interleaved in the same run, for the smallest
// SDL program that presents one frame of the same size with the same video driver and renderer. A preloaded
// probe reports the return of the first present, so both are timed the same way. Prints the medians and the
// median of the per-pair ratios (target: at most 1.5).
//   build/bench/startup_bench [runs]

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;
namespace fs = std::filesystem;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

/// Milliseconds from spawning `args` until the probe reports the first present, or -1.
double timeToFirstPresent(const std::string& probe, std::vector<std::string> args) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return -1;
    int childEnd = fcntl(report[1], F_DUPFD, 10);  // a copy without close-on-exec for the child
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("LD_PRELOAD=" + probe);
    env.push_back("KAVO_PRESENT_FD=" + std::to_string(childEnd));
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(childEnd);
    close(report[1]);
    double ms = -1;
    char byte = 0;
    if (!failed && read(report[0], &byte, 1) == 1)
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    close(report[0]);
    if (!failed) waitpid(child, nullptr, 0);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    fs::path benchDir = fs::canonical("/proc/self/exe").parent_path();
    std::string kavo = (benchDir.parent_path() / "kavo").string();
    std::string minimal = (benchDir / "minimal_sdl_frame").string();
    std::string probe = (benchDir / "libpresent_probe.so").string();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string dataDir = (fs::temp_directory_path() / ("kavo-startup-bench-" + std::to_string(getpid()))).string();
    fs::remove_all(dataDir);
    const std::vector<std::string> game = {kavo,       "--quit-after-frames", "1", "--size", "540x960",
                                           "--software", "--data-dir",         dataDir};
    const std::vector<std::string> smallest = {minimal, "540", "960", "software"};
    // The first start writes the first-launch data; measure ordinary starts.
    if (timeToFirstPresent(probe, game) < 0 || timeToFirstPresent(probe, smallest) < 0) {
        std::fprintf(stderr, "startup_bench: a program did not present a frame (%s, %s)\n", kavo.c_str(),
                     minimal.c_str());
        return 1;
    }
    std::vector<double> gameMs, smallestMs, ratios;
    for (int i = 0; i < runs; ++i) {
        double g = timeToFirstPresent(probe, game), s = timeToFirstPresent(probe, smallest);
        if (g < 0 || s < 0) {
            std::fprintf(stderr, "startup_bench: a program did not present a frame\n");
            return 1;
        }
        gameMs.push_back(g);
        smallestMs.push_back(s);
        ratios.push_back(g / s);
    }
    fs::remove_all(dataDir);
    std::printf("spawn to the return of the first SDL_RenderPresent, 540x960, %s driver, software renderer, %d "
                "interleaved pairs\n",
                std::getenv("SDL_VIDEODRIVER"), runs);
    std::printf("kavo: median %.1f ms, worst %.1f ms\n", median(gameMs),
                *std::max_element(gameMs.begin(), gameMs.end()));
    std::printf("minimal SDL program: median %.1f ms, worst %.1f ms\n", median(smallestMs),
                *std::max_element(smallestMs.begin(), smallestMs.end()));
    std::printf("ratio kavo/minimal: median %.2f (target at most 1.5)\n", median(ratios));
    return 0;
}
