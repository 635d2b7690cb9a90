#pragma once
// The application's defaults domain: a typed key-value store (boolean, string, string array,
// data) kept in one property-list file.
//
// Every read looks at the file as it is now (decoding it again only when it changed on disk),
// and every change re-reads the file's bytes under a lock before writing it back atomically,
// so two stores on the same file (in one process or in several), or an edit made by hand,
// never lose each other's keys. A change alters only its key: the file is written back in
// its own format (XML for a new one) only when every other value reads back exactly as it
// was; otherwise, and for a file whose decoded tree does not hold all it says (a key given
// twice in one dictionary, for one), the change is refused and the file left as it was. A
// value of another type than the one asked for reads as absent. A file that cannot be decoded, or
// that would cost more than settings should once decoded (read_limits::kSettingsDecodeBudget),
// reads as empty; the next change moves it aside to "<file>.corrupt" (or "<file>.corrupt-2",
// ...) before writing a fresh file, so it is never silently overwritten. A change that would
// make the file cost more than that is refused. A file that exists but cannot be read is never
// written over.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/DomainFileReader.h"
#include "platform/PropertyList.h"

namespace klarvesta {

class UserDefaults {
public:
    // A store kept in `filePath` (created, with its folder, on the first change). `status`
    // stands in for fstat in tests of file systems with coarse times.
    explicit UserDefaults(std::string filePath, DomainFileReader::StatusFunction status = ::fstat);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The process-wide store of the application's domain, in standardFilePath().
    static UserDefaults& standard();
    // $XDG_CONFIG_HOME (when absolute) or ~/.config, then "klarvesta/com.zel.klarvesta.plist".
    static std::string standardFilePath();

    const std::string& filePath() const { return filePath_; }

    // Typed reads: absent when the key is missing, holds another type, or the file is unreadable.
    std::optional<bool> boolean(const std::string& key) const;
    std::optional<std::string> string(const std::string& key) const;
    // Absent unless the value is an array made only of strings.
    std::optional<std::vector<std::string>> stringArray(const std::string& key) const;
    std::optional<std::string> data(const std::string& key) const;
    // True when any value is stored under `key`.
    bool contains(const std::string& key) const;

    // Changes; each returns whether the file now holds the change. Texts (keys, strings) must
    // be valid UTF-8 without NUL characters; anything else is refused.
    bool setBoolean(const std::string& key, bool value);
    bool setString(const std::string& key, const std::string& value);
    bool setStringArray(const std::string& key, const std::vector<std::string>& value);
    bool setData(const std::string& key, const std::string& bytes);
    bool remove(const std::string& key);

    // Observers are told the key of each change made through this store, after the file
    // holds it, on the thread that made the change.
    using Observer = std::function<void(const std::string& key)>;
    using ObserverId = std::uint64_t;
    ObserverId addObserver(Observer observer);
    void removeObserver(ObserverId id);

    // Where the last undecodable file was moved by this store ("" when none was).
    std::string lastKeptAsidePath() const;
    // How many times this store has decoded its file.
    std::size_t decodeCount() const;

private:
    bool store(const std::string& key, std::optional<plist::Value> value);
    void notify(const std::string& key);

    std::string filePath_;
    DomainFileReader reader_;
    mutable std::mutex mutex_;
    std::map<ObserverId, Observer> observers_;
    ObserverId nextObserverId_ = 1;
    std::string keptAsidePath_;
};

}  // namespace klarvesta
