/*
 * Writes each setting through to the user defaults and, when the file cannot take it, keeps the
 * value in an in-memory store so that it still reads back. Each setter tries the defaults first
 * and passes the outcome to settle. On success, settle drops the key from the unsaved set. On
 * failure, it adds the key, reports the failure and tells the observers itself. Readers use the
 * in-memory copy only for keys in that set. Changes that the defaults announce reach this store's
 * own observers through the observer registered in the constructor; that list is guarded by a
 * mutex.
 */
#include "ui/UserDefaultsSettingsStore.h"

#include <cstdio>

namespace klarvesta {

UserDefaultsSettingsStore::UserDefaultsSettingsStore(UserDefaults& defaults, FailureReport report)
    : defaults_(defaults), report_(std::move(report)) {
    // The lambda captures this, so the destructor removes it from the defaults before the store's
    // members go away.
    defaultsObserver_ = defaults_.addObserver([this](const std::string& key) { notify(key); });
}

UserDefaultsSettingsStore::~UserDefaultsSettingsStore() { defaults_.removeObserver(defaultsObserver_); }

void UserDefaultsSettingsStore::reportOnStandardError(const std::string& message) {
    std::fprintf(stderr, "klarvesta: %s\n", message.c_str());
}

std::optional<std::vector<std::string>> UserDefaultsSettingsStore::stringArray(const std::string& key) const {
    // A key is read from memory only while its last write failed: after a failed setString("k",
    // "a"), string("k") returns "a" even though the file still holds the older value.
    return unsavedKeys_.contains(key) ? unsaved_.stringArray(key) : defaults_.stringArray(key);
}

void UserDefaultsSettingsStore::setStringArray(const std::string& key, const std::vector<std::string>& value) {
    const bool stored = defaults_.setStringArray(key, value);
    // Only a failed write goes to memory. After a later successful write the old memory copy
    // stays, but settle drops the key, so it is no longer read.
    if (!stored) unsaved_.setStringArray(key, value);
    settle(key, stored);
}

std::optional<std::string> UserDefaultsSettingsStore::data(const std::string& key) const {
    return unsavedKeys_.contains(key) ? unsaved_.data(key) : defaults_.data(key);
}

void UserDefaultsSettingsStore::setData(const std::string& key, const std::string& bytes) {
    const bool stored = defaults_.setData(key, bytes);
    if (!stored) unsaved_.setData(key, bytes);
    settle(key, stored);
}

std::optional<std::string> UserDefaultsSettingsStore::string(const std::string& key) const {
    return unsavedKeys_.contains(key) ? unsaved_.string(key) : defaults_.string(key);
}

void UserDefaultsSettingsStore::setString(const std::string& key, const std::string& value) {
    const bool stored = defaults_.setString(key, value);
    if (!stored) unsaved_.setString(key, value);
    settle(key, stored);
}

void UserDefaultsSettingsStore::settle(const std::string& key, bool stored) {
    if (stored) {
        unsavedKeys_.erase(key);  // the defaults told the observers
        return;
    }
    unsavedKeys_.insert(key);
    report_("the settings file " + defaults_.filePath() + " could not be written; the change to " + key +
            " holds only until the application quits");
    // The defaults did not change, so they will not call the observer registered in the
    // constructor; observers are told here instead.
    notify(key);
}

SettingsStore::ObserverId UserDefaultsSettingsStore::addObserver(Observer observer) {
    std::lock_guard guard(observersMutex_);
    const ObserverId id = nextObserverId_++;
    observers_.emplace(id, std::move(observer));
    return id;
}

void UserDefaultsSettingsStore::removeObserver(ObserverId id) {
    std::lock_guard guard(observersMutex_);
    observers_.erase(id);
}

void UserDefaultsSettingsStore::notify(const std::string& key) {
    std::map<ObserverId, Observer> toCall;
    {
        std::lock_guard guard(observersMutex_);
        toCall = observers_;  // an observer may add or remove observers
    }
    // Observers are called outside the lock, so one may add or remove observers without blocking
    // on the mutex. One removed during this loop is still called this once.
    for (const auto& [id, observer] : toCall) observer(key);
}

}  // namespace klarvesta
