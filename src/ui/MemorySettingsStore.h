#pragma once
// A SettingsStore kept in memory: for the developer CLI and for tests, which can also seed
// values of any property-list type to see how wrongly typed values read.
#include <map>

#include "platform/PropertyList.h"
#include "ui/SettingsStore.h"

namespace klarvesta {

class MemorySettingsStore : public SettingsStore {
public:
    std::optional<std::vector<std::string>> stringArray(const std::string& key) const override;
    void setStringArray(const std::string& key, const std::vector<std::string>& value) override;
    std::optional<std::string> data(const std::string& key) const override;
    void setData(const std::string& key, const std::string& bytes) override;
    std::optional<std::string> string(const std::string& key) const override;
    void setString(const std::string& key, const std::string& value) override;
    ObserverId addObserver(Observer observer) override;
    void removeObserver(ObserverId id) override;

    // Stores any value as it is.
    void setValue(const std::string& key, plist::Value value);
    // The stored value, or nullptr when the key is absent.
    const plist::Value* value(const std::string& key) const;
    // How many writes the store has taken.
    int writeCount() const { return writeCount_; }

private:
    std::map<std::string, plist::Value> values_;
    std::map<ObserverId, Observer> observers_;
    ObserverId nextObserverId_ = 1;
    int writeCount_ = 0;
};

}  // namespace klarvesta
