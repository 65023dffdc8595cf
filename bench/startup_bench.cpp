// Process start to the first drawn splash frame: starts `kavo --quit-after-frames 1` several times on SDL's
// offscreen driver and prints the median and the worst time until it says "first frame".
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

namespace {

double startOnce(const std::string& kavo, const std::string& dataDir) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {kavo, "--quit-after-frames", "1", "--data-dir", dataDir};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, kavo.c_str(), &actions, nullptr, argv.data(), environ) != 0) return -1;
    close(out[1]);
    std::string seen;
    char buffer[256];
    double ms = -1;
    while (true) {
        ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, static_cast<size_t>(n));
        if (seen.find("first frame") != std::string::npos) {
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            break;
        }
    }
    close(out[0]);
    waitpid(child, nullptr, 0);
    posix_spawn_file_actions_destroy(&actions);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
    std::string kavo = (self.parent_path().parent_path() / "kavo").string();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string dataDir = (std::filesystem::temp_directory_path() / "kavo-startup-bench").string();
    std::filesystem::remove_all(dataDir);
    startOnce(kavo, dataDir);  // the first start writes the first-launch data; measure ordinary starts
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        double ms = startOnce(kavo, dataDir);
        if (ms < 0) {
            std::fprintf(stderr, "kavo did not report its first frame\n");
            return 1;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf(
        "process start to first drawn frame, %d runs: median %.1f ms, worst %.1f ms (target 200 ms)\n", runs,
        times[times.size() / 2], times.back());
    return 0;
}
