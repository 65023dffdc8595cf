// CPU that the real game uses while it shows a screen on which nothing moves. Starts the kavo executable on
// a static screen, lets its opening motions end, then reads the process's CPU time over a measuring window
// from /proc and prints it as a share of one core.
//
//   xvfb-run -a build/bench/idle_cpu_bench [--kavo build/kavo] [--settle 3] [--seconds 10] [-- kavo options]
//
// Without kavo options it runs `kavo --scene help` with a fresh data directory.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Options {
    std::string kavo;
    double settleSeconds = 3;
    double measureSeconds = 10;
    std::vector<std::string> kavoArgs;
    std::string error;
};

Options parse(int argc, char** argv) {
    Options options;
    options.kavo = (fs::path(argv[0]).parent_path() / ".." / "kavo").lexically_normal().string();
    for (int i = 1; i < argc && options.error.empty(); ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 < argc) return std::string(argv[++i]);
            options.error = arg + " needs a value";
            return std::nullopt;
        };
        if (arg == "--kavo") {
            if (auto v = value()) options.kavo = *v;
        } else if (arg == "--settle") {
            if (auto v = value()) options.settleSeconds = std::atof(v->c_str());
        } else if (arg == "--seconds") {
            if (auto v = value()) options.measureSeconds = std::atof(v->c_str());
        } else if (arg == "--") {
            options.kavoArgs.assign(argv + i + 1, argv + argc);
            break;
        } else {
            options.error = "unknown option " + arg;
        }
    }
    if (options.error.empty() && options.measureSeconds <= 0) options.error = "--seconds wants a positive time";
    return options;
}

/// User plus system CPU seconds of a live process, from /proc/PID/stat; nullopt when it is gone.
std::optional<double> cpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    // The command name is in parentheses and may hold spaces: count fields after its closing one.
    auto close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) utime = std::stoull(field);
        if (index == 15) {
            stime = std::stoull(field);
            return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
        }
    }
    return std::nullopt;
}

void sleepFor(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace

int main(int argc, char** argv) {
    Options options = parse(argc, argv);
    if (!options.error.empty()) {
        std::fprintf(stderr, "idle_cpu_bench: %s\n", options.error.c_str());
        return 2;
    }
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        std::fprintf(stderr, "idle_cpu_bench: no display; run it under xvfb-run -a for a real window\n");
    char dataTemplate[] = "/tmp/kavo-idle-XXXXXX";
    if (!mkdtemp(dataTemplate)) {
        std::perror("idle_cpu_bench: mkdtemp");
        return 1;
    }
    std::vector<std::string> args{options.kavo};
    if (options.kavoArgs.empty())
        options.kavoArgs = {"--scene", "help"};
    args.insert(args.end(), options.kavoArgs.begin(), options.kavoArgs.end());
    args.insert(args.end(), {"--data-dir", dataTemplate});
    std::vector<char*> argvChild;
    for (auto& a : args) argvChild.push_back(a.data());
    argvChild.push_back(nullptr);

    pid_t child = 0;
    if (int failed = posix_spawn(&child, options.kavo.c_str(), nullptr, nullptr, argvChild.data(), environ)) {
        std::fprintf(stderr, "idle_cpu_bench: cannot start %s: %s\n", options.kavo.c_str(), std::strerror(failed));
        return 1;
    }
    sleepFor(options.settleSeconds);
    auto before = cpuSeconds(child);
    auto start = std::chrono::steady_clock::now();
    sleepFor(options.measureSeconds);
    auto after = cpuSeconds(child);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    std::error_code ignored;
    fs::remove_all(dataTemplate, ignored);
    if (!before || !after) {
        std::fprintf(stderr, "idle_cpu_bench: kavo ended before the measurement did (status %d)\n", status);
        return 1;
    }
    double cpu = *after - *before;
    std::string shown;
    for (const auto& a : options.kavoArgs) shown += " " + a;
    std::printf("kavo%s: %.3f s CPU in %.1f s after %.1f s to settle = %.2f %% of one core\n", shown.c_str(),
                cpu, wall, options.settleSeconds, 100 * cpu / wall);
    std::printf("exit after SIGTERM: %s\n",
                WIFEXITED(status) ? std::to_string(WEXITSTATUS(status)).c_str() : "killed by a signal");
    return 0;
}
