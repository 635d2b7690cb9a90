#pragma once
// The typed key-value store that holds the main window's stored lists (the user defaults of
// the application). Reads follow the defaults' rules: a value of another type reads as absent.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace klarvesta {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // The list under `key` when it is an array made only of texts; otherwise absent.
    virtual std::optional<std::vector<std::string>> stringArray(const std::string& key) const = 0;
    virtual void setStringArray(const std::string& key, const std::vector<std::string>& value) = 0;

    // The bytes under `key` when they are stored as data; otherwise absent.
    virtual std::optional<std::string> data(const std::string& key) const = 0;
    virtual void setData(const std::string& key, const std::string& bytes) = 0;

    // The text under `key` when it is a text; otherwise absent.
    virtual std::optional<std::string> string(const std::string& key) const = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;

    // Observers are told the key of every change, by any writer of the store.
    using Observer = std::function<void(const std::string& key)>;
    using ObserverId = std::uint64_t;
    virtual ObserverId addObserver(Observer observer) = 0;
    virtual void removeObserver(ObserverId id) = 0;
};

}  // namespace klarvesta
