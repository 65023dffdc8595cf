#pragma once
// Where the game finds its resources and where it may write.
// Main thread only, except writablePath() and readWholeFile(), which only read state set at start-up.

#include <optional>
#include <string>
#include <vector>

namespace engine {

/// Resolves resource names through search paths below a resource root and owns the writable directory.
class FileUtils {
  public:
    /// The process-wide instance.
    static FileUtils& instance();

    /// Directory that relative search paths are resolved against; names resolve below it last.
    void setResourceRoot(const std::string& dir);
    /// The resource root, with a trailing slash (empty when unset).
    const std::string& resourceRoot() const { return resourceRoot_; }

    /// Adds a search path (relative to the resource root, or absolute); later paths are searched after
    /// earlier ones.
    void addSearchPath(const std::string& dir);
    /// Replaces every search path.
    void setSearchPaths(const std::vector<std::string>& dirs);
    /// The search paths, each with a trailing slash, in search order.
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    /// Full path of a resource: absolute names as they are, else the first search path that holds it,
    /// else the resource root; empty when the file exists nowhere.
    std::string fullPathForFilename(const std::string& name) const;
    /// True when fullPathForFilename() finds a regular file.
    bool isFileExist(const std::string& name) const;
    /// The whole file as bytes, or nothing when it cannot be read.
    std::optional<std::string> readWholeFile(const std::string& name) const;

    /// Sets the writable directory (created when missing).
    void setWritablePath(const std::string& dir);
    /// The writable directory with a trailing slash; created on first use.
    std::string writablePath();
    /// Why the writable directory cannot hold the game's files (it is a file, it cannot be created), for a
    /// person to read; empty when it is a usable directory.
    std::string writableDirectoryProblem();
    /// $KAVO_ASSET_DIR, else resourceRootFor() the executable's folder.
    static std::string defaultResourceRoot();
    /// The resources of an executable in `binaryDir` (with a trailing slash): its "assets" folder in a build
    /// tree (build/kavo), else the installed ../share/games/kavo (/usr/games/kavo, also when the installed
    /// tree was unpacked anywhere), else ../assets (build/tools/...).
    static std::string resourceRootFor(const std::string& binaryDir);
    /// $KAVO_DATA_DIR, else an absolute $XDG_DATA_HOME/kavo, else ~/.local/share/kavo.
    static std::string defaultWritablePath();
    /// An absolute $HOME, else the home directory of the account in the password database, else ".".
    static std::string homeDirectory();

  private:
    FileUtils() = default;
    std::string resourceRoot_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

}  // namespace engine
