#pragma once
// The application's user defaults as the main window's settings store.
#include "platform/UserDefaults.h"
#include "ui/SettingsStore.h"

namespace klarvesta {

class UserDefaultsSettingsStore : public SettingsStore {
public:
    // `defaults` must outlive the store (UserDefaults::standard() lives for the process).
    explicit UserDefaultsSettingsStore(UserDefaults& defaults) : defaults_(defaults) {}

    std::optional<std::vector<std::string>> stringArray(const std::string& key) const override {
        return defaults_.stringArray(key);
    }
    void setStringArray(const std::string& key, const std::vector<std::string>& value) override {
        defaults_.setStringArray(key, value);
    }
    std::optional<std::string> data(const std::string& key) const override { return defaults_.data(key); }
    void setData(const std::string& key, const std::string& bytes) override { defaults_.setData(key, bytes); }
    std::optional<std::string> string(const std::string& key) const override { return defaults_.string(key); }
    void setString(const std::string& key, const std::string& value) override { defaults_.setString(key, value); }
    ObserverId addObserver(Observer observer) override { return defaults_.addObserver(std::move(observer)); }
    void removeObserver(ObserverId id) override { defaults_.removeObserver(id); }

private:
    UserDefaults& defaults_;
};

}  // namespace klarvesta
