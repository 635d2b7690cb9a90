/*
 * Keeps settings as property-list values in a map. Typed reads check the stored value's type, and
 * every typed write goes through setValue. setValue is the single write path: it replaces the
 * value, counts the write and tells every observer the key, in order of observer id. Reads give
 * nothing for absent keys and for values of another type.
 */
#include "ui/MemorySettingsStore.h"

namespace klarvesta {

std::optional<std::vector<std::string>> MemorySettingsStore::stringArray(const std::string& key) const {
    const plist::Value* stored = value(key);
    if (!stored || !stored->isArray()) return std::nullopt;
    std::vector<std::string> texts;
    for (const auto& item : stored->array) {
        // One element that is not a text makes the whole list read as absent, not as a shorter
        // list; for example, ["a", 1] reads as nullopt.
        if (!item.isString()) return std::nullopt;
        texts.push_back(item.string);
    }
    return texts;
}

void MemorySettingsStore::setStringArray(const std::string& key, const std::vector<std::string>& texts) {
    std::vector<plist::Value> items;
    for (const auto& text : texts) items.push_back(plist::Value::makeString(text));
    setValue(key, plist::Value::makeArray(std::move(items)));
}

std::optional<std::string> MemorySettingsStore::data(const std::string& key) const {
    const plist::Value* stored = value(key);
    if (!stored || !stored->isData()) return std::nullopt;
    // Data bytes are held in the value's string field.
    return stored->string;
}

void MemorySettingsStore::setData(const std::string& key, const std::string& bytes) {
    setValue(key, plist::Value::makeData(bytes));
}

std::optional<std::string> MemorySettingsStore::string(const std::string& key) const {
    const plist::Value* stored = value(key);
    if (!stored || !stored->isString()) return std::nullopt;
    return stored->string;
}

void MemorySettingsStore::setString(const std::string& key, const std::string& text) {
    setValue(key, plist::Value::makeString(text));
}

void MemorySettingsStore::setValue(const std::string& key, plist::Value value) {
    values_[key] = std::move(value);
    // Every write counts, even one that stores the value already there.
    ++writeCount_;
    // A copy: an observer may add or remove observers.
    auto observers = observers_;
    for (const auto& [id, observer] : observers) observer(key);
}

SettingsStore::ObserverId MemorySettingsStore::addObserver(Observer observer) {
    // Ids start at 1 and only grow, so the id of a removed observer is not handed out again.
    const ObserverId id = nextObserverId_++;
    observers_.emplace(id, std::move(observer));
    return id;
}

// Removing an id that is not registered does nothing.
void MemorySettingsStore::removeObserver(ObserverId id) { observers_.erase(id); }

const plist::Value* MemorySettingsStore::value(const std::string& key) const {
    auto found = values_.find(key);
    return found == values_.end() ? nullptr : &found->second;
}

}  // namespace klarvesta
