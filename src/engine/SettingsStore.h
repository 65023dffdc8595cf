#pragma once
// The engine's typed key-value settings store, kept in one JSON file.
// Main thread only: nothing here is locked.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

/// Maps keys to typed values (bool, int, float, double, string) and writes the whole map to its file,
/// atomically and durably, on every set that changes what the file holds (setting the value a key holds
/// already writes nothing).
///
/// Reads never fail: a missing key reads as the zero of the asked type, and a value stored under
/// another type is converted:
///   - bool   -> int 1/0, float/double 1.0/0.0, string "true"/"false"
///   - int    -> bool (non-zero), float/double (nearest value), string (decimal text)
///   - float, double -> bool (non-zero; NaN is false), int (truncated toward zero, clamped to the int
///                      range, NaN gives 0), the other floating type, string (shortest text that reads
///                      back as the same value)
///   - string -> bool ("true" is true, "false" is false, number text is true when non-zero),
///               int/float/double (the number when the whole text is one, else 0)
/// A set never throws: when the file cannot be written the value still holds in memory and the set
/// returns false.
/// A missing file is an empty store. A file that is no JSON object is damaged: it is renamed to
/// "<file>.damaged-<epochseconds>" and the store starts empty. An entry that cannot be read (an unknown type,
/// a value that does not fit its type) is dropped alone, the others are kept, and a copy of the whole file is
/// kept under that name. A file that exists but cannot be read is left alone: the store runs on defaults,
/// never writes over it (every set returns false) and says so on stderr.
class SettingsStore {
  public:
    /// Opens the store kept in `filePath`, or starts empty when the file is missing or damaged.
    explicit SettingsStore(std::string filePath);

    /// The process-wide store in FileUtils' writable directory ("settings.json"), opened on first use.
    static SettingsStore& instance();
    /// Points the process-wide store at `filePath` (for tests with a temporary directory); references
    /// obtained from instance() before the call no longer refer to it afterwards.
    static void resetInstanceForTests(const std::string& filePath);

    /// The bool under `key`, converted when stored as another type; false when missing.
    bool getBool(const std::string& key) const;
    /// The int under `key`, converted when stored as another type; 0 when missing.
    int getInteger(const std::string& key) const;
    /// The float under `key`, converted when stored as another type; 0.0f when missing.
    float getFloat(const std::string& key) const;
    /// The double under `key`, converted when stored as another type; 0.0 when missing.
    double getDouble(const std::string& key) const;
    /// The string under `key`, converted when stored as another type; empty when missing.
    std::string getString(const std::string& key) const;

    /// Stores a bool and flushes; true when the file now holds it.
    bool setBool(const std::string& key, bool value);
    /// Stores an int and flushes; true when the file now holds it.
    bool setInteger(const std::string& key, int value);
    /// Stores a float and flushes; true when the file now holds it.
    bool setFloat(const std::string& key, float value);
    /// Stores a double and flushes; true when the file now holds it.
    bool setDouble(const std::string& key, double value);
    /// Stores a string and flushes; true when the file now holds it.
    bool setString(const std::string& key, const std::string& value);

    /// Stores several ints that read back at once but reach the file only through the write that
    /// takePendingWrite() hands out: for values that must not be on disk before something else is (a raised
    /// clear count before its run). Other writes until then leave them out of the file.
    void setIntegersLater(const std::vector<std::pair<std::string, int>>& entries);
    /// The durable write of everything stored, the values set later included, to be run off the main thread
    /// (see BackgroundWrites); every later write waits for BackgroundWrites to be done first. Empty when the
    /// file must not be written (damaged or unreadable).
    std::function<void()> takePendingWrite();

    /// True when `key` holds a value of any type.
    bool contains(const std::string& key) const;
    /// The file the store lives in.
    const std::string& filePath() const { return filePath_; }

  private:
    using Value = std::variant<bool, int, float, double, std::string>;

    bool set(const std::string& key, Value value);
    /// True when `key` holds exactly `value` (same type, same value) in memory.
    bool holds(const std::string& key, const Value& value) const;
    void waitForBackgroundWrite();
    void load();
    bool flush();
    template <typename Wanted>
    Wanted read(const std::string& key) const;

    static std::unique_ptr<SettingsStore>& instanceSlot();

    std::string filePath_;
    std::map<std::string, Value> values_;
    // A damaged file that could not be moved away yet: it must not be overwritten until it is.
    bool damagedFileInPlace_ = false;
    // A file that exists but could not be read: it may be whole, so it is never written over.
    bool unreadableFileInPlace_ = false;
    // Values set to be written later, read before values_; never in a file written before takePendingWrite().
    std::map<std::string, Value> later_;
    // A write taken by takePendingWrite() may still be running: later writes wait for it.
    bool backgroundWriteTaken_ = false;
    // The file holds exactly values_ (a missing file holds the empty store; after a failed write it may not).
    bool fileCurrent_ = true;
};

}  // namespace engine
