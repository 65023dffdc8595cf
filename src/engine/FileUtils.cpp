#include "engine/FileUtils.h"

#include <SDL.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace engine {
namespace fs = std::filesystem;

namespace {

std::string withTrailingSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

void FileUtils::setResourceRoot(const std::string& dir) {
    resourceRoot_ = withTrailingSlash(dir);
}

void FileUtils::addSearchPath(const std::string& dir) {
    std::string path = withTrailingSlash(dir);
    for (const auto& existing : searchPaths_)
        if (existing == path) return;
    searchPaths_.push_back(path);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& dirs) {
    searchPaths_.clear();
    for (const auto& dir : dirs) addSearchPath(dir);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    if (name.front() == '/') return isRegularFile(name) ? name : std::string{};
    for (const auto& dir : searchPaths_) {
        // An empty search path stands for the resource root itself.
        std::string candidate = (!dir.empty() && dir.front() == '/' ? dir : resourceRoot_ + dir) + name;
        if (isRegularFile(candidate)) return candidate;
    }
    std::string candidate = resourceRoot_ + name;
    return isRegularFile(candidate) ? candidate : std::string{};
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

std::optional<std::string> FileUtils::readWholeFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) return std::nullopt;
    // One read of the file's size: copying through a string stream costs a tenth of a second for a large
    // image in the browser build.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    std::streamoff size = in.tellg();
    if (size < 0 || !in.seekg(0)) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), size);
    if (in.bad()) return std::nullopt;
    // A file that shrank meanwhile gives what it still holds.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

void FileUtils::setWritablePath(const std::string& dir) {
    writablePath_ = withTrailingSlash(dir);
}

std::string FileUtils::writablePath() {
    if (writablePath_.empty()) writablePath_ = withTrailingSlash(defaultWritablePath());
    std::error_code ec;
    fs::create_directories(writablePath_, ec);
    return writablePath_;
}

std::string FileUtils::defaultResourceRoot() {
    if (const char* dir = std::getenv("KAVO_ASSET_DIR"); dir && *dir) return dir;
    std::string base;
    if (char* path = SDL_GetBasePath()) {
        base = path;
        SDL_free(path);
    }
    return resourceRootFor(base);
}

std::string FileUtils::resourceRootFor(const std::string& binaryDir) {
    std::error_code ec;
    for (const char* relative : {"assets", "../share/games/kavo"}) {
        if (fs::is_directory(binaryDir + relative, ec)) return binaryDir + relative;
    }
    return binaryDir + "../assets";
}

std::string FileUtils::defaultWritablePath() {
    if (const char* dir = std::getenv("KAVO_DATA_DIR"); dir && *dir) return dir;
    // A relative XDG_DATA_HOME is invalid and ignored, else the data would move with the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/kavo";
    return homeDirectory() + "/.local/share/kavo";
}

std::string FileUtils::homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
    // Without HOME (a service, `env -i`) the account's own home, never the working directory.
    if (const passwd* account = ::getpwuid(::getuid()); account && account->pw_dir && *account->pw_dir == '/')
        return account->pw_dir;
    return ".";
}

std::string FileUtils::writableDirectoryProblem() {
    std::string dir = writablePath();
    dir.pop_back();  // "file/" names nothing when "file" is a file
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return {};
    if (fs::exists(dir, ec)) return "the data directory " + dir + " is not a directory";
    return "the data directory " + dir + " cannot be created";
}

}  // namespace engine
