// The folders of src/ depend on each other in one direction only: each may include the folders listed for it
// and nothing else, so that no include cycle can form between them, and SDL stays in the engine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What each folder may include besides itself. engine <- host; engine <- core <- ui <- screens <- app <-
// main. The menus use the hub's catalogue (new puzzles, the featured one); nothing of the hub uses the menus.
const std::map<std::string, std::set<std::string>> kMayInclude = {
    {"engine", {}},
    {"host", {"engine"}},
    {"core", {"engine", "host"}},
    {"ui", {"engine", "core"}},
    {"exercise", {"engine", "core", "ui"}},
    {"results", {"engine", "core", "ui"}},
    {"hub", {"engine", "core", "ui"}},
    {"menus", {"engine", "core", "ui", "hub"}},
    {"app", {"engine", "core", "ui", "exercise", "results", "hub", "menus"}},
    {"main", {"engine", "host", "core", "app"}},
};

// Folders whose sources may include SDL's headers.
const std::set<std::string> kMayUseSdl = {"engine"};

struct Include {
    std::string file;    // relative to src/
    std::string target;  // what is included
    bool system;         // <...> rather than "..."
};

std::string folderOf(const std::string& relative) {
    return relative.substr(0, relative.find('/'));
}

std::vector<Include> includesOf(const std::string& relative, const std::string& text) {
    static const std::regex directive(R"re(^\s*#\s*include\s*([<"])([^>"]+)[>"])re");
    std::vector<Include> out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, directive)) out.push_back({relative, m[2].str(), m[1].str() == "<"});
    }
    return out;
}

// Every violation of the direction in `includes`, one line each.
std::vector<std::string> directionViolations(const std::vector<Include>& includes) {
    std::vector<std::string> out;
    for (const Include& inc : includes) {
        const std::string from = folderOf(inc.file);
        if (inc.system) {
            if (inc.target.starts_with("SDL") && !kMayUseSdl.count(from))
                out.push_back(inc.file + " includes <" + inc.target + ">: SDL stays in the engine");
            continue;
        }
        if (inc.target.find('/') == std::string::npos) {
            out.push_back(inc.file + " includes \"" + inc.target + "\" without its folder");
            continue;
        }
        if (inc.target.starts_with("../") || inc.target.find("/../") != std::string::npos) {
            out.push_back(inc.file + " includes \"" + inc.target + "\" through ..");
            continue;
        }
        const std::string to = folderOf(inc.target);
        if (to == from) continue;
        auto allowed = kMayInclude.find(from);
        if (allowed == kMayInclude.end())
            out.push_back(inc.file + ": folder " + from + " has no place in the layering");
        else if (!allowed->second.count(to))
            out.push_back(inc.file + " includes \"" + inc.target + "\": " + from + " may not use " + to);
    }
    return out;
}

// A folder cycle in the allowed graph itself (so that the table can never permit one).
bool allowedGraphHasCycle() {
    std::map<std::string, int> state;  // 0 new, 1 on the path, 2 done
    std::function<bool(const std::string&)> visit = [&](const std::string& folder) {
        if (state[folder] == 1) return true;
        if (state[folder] == 2) return false;
        state[folder] = 1;
        auto it = kMayInclude.find(folder);
        if (it != kMayInclude.end())
            for (const std::string& next : it->second)
                if (visit(next)) return true;
        state[folder] = 2;
        return false;
    };
    for (const auto& [folder, uses] : kMayInclude)
        if (visit(folder)) return true;
    return false;
}

std::vector<Include> includesOfTree(const fs::path& src) {
    std::vector<Include> all;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        auto found = includesOf(fs::relative(entry.path(), src).generic_string(), text.str());
        all.insert(all.end(), found.begin(), found.end());
    }
    return all;
}

TEST(IncludeDirection, TheAllowedFolderGraphHasNoCycle) {
    EXPECT_FALSE(allowedGraphHasCycle());
}

TEST(IncludeDirection, FlagsIncludesAgainstTheDirection) {
    struct Case {
        Include include;
        bool violation;
    };
    const Case cases[] = {
        {{"ui/UtilitiesFunc.cpp", "core/SaveData.h", false}, false},
        {{"core/SqlMgr.cpp", "ui/UtilitiesFunc.h", false}, true},
        {{"engine/Node.cpp", "core/SaveData.h", false}, true},
        {{"host/HostBridge.cpp", "core/NativeController.h", false}, true},
        {{"menus/MainMenu.cpp", "hub/VantuUtilities.h", false}, false},
        {{"hub/VantuCheck.cpp", "menus/MainHelp.h", false}, true},
        {{"exercise/GameScene01.cpp", "results/ResultScene.h", false}, true},
        {{"results/ResultScene.cpp", "host/StoreLinks.h", false}, true},
        {{"ui/UtilitiesView.cpp", "SDL.h", true}, true},
        {{"engine/Label.cpp", "SDL_ttf.h", true}, false},
        {{"host/DesktopHost.cpp", "SDL.h", true}, true},
        {{"menus/MainMenu.cpp", "MainMenu.h", false}, true},
        {{"tools/x.cpp", "engine/Node.h", false}, true},
        {{"app/GameApp.cpp", "../core/SaveData.h", false}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!directionViolations({c.include}).empty(), c.violation)
            << c.include.file << " -> " << c.include.target;
}

TEST(IncludeDirection, EverySourceIncludesOnlyWhatItsFolderMayUse) {
    const char* root = std::getenv("KAVO_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    const fs::path src = fs::path(root) / "src";
    ASSERT_TRUE(fs::is_directory(src)) << src;
    auto includes = includesOfTree(src);
    ASSERT_GT(includes.size(), 100u);  // the scan read the tree
    for (const std::string& violation : directionViolations(includes)) ADD_FAILURE() << violation;
}

}  // namespace
