#pragma once
// The application's user defaults as the main window's settings store.
//
// A change that the defaults file cannot take is not dropped: the store keeps it in memory,
// so that it reads back and its observers hear of it for as long as the store lives, and
// reports the failure (on standard error unless told otherwise). A later change of the same
// key that the file takes ends that.
#include <functional>
#include <map>
#include <mutex>
#include <set>

#include "platform/UserDefaults.h"
#include "ui/MemorySettingsStore.h"
#include "ui/SettingsStore.h"

namespace klarvesta {

class UserDefaultsSettingsStore : public SettingsStore {
public:
    // Told one line of text for every change the defaults file could not take.
    using FailureReport = std::function<void(const std::string& message)>;

    // `defaults` must outlive the store (UserDefaults::standard() lives for the process).
    explicit UserDefaultsSettingsStore(UserDefaults& defaults, FailureReport report = reportOnStandardError);
    ~UserDefaultsSettingsStore() override;
    UserDefaultsSettingsStore(const UserDefaultsSettingsStore&) = delete;
    UserDefaultsSettingsStore& operator=(const UserDefaultsSettingsStore&) = delete;

    std::optional<std::vector<std::string>> stringArray(const std::string& key) const override;
    void setStringArray(const std::string& key, const std::vector<std::string>& value) override;
    std::optional<std::string> data(const std::string& key) const override;
    void setData(const std::string& key, const std::string& bytes) override;
    std::optional<std::string> string(const std::string& key) const override;
    void setString(const std::string& key, const std::string& value) override;
    ObserverId addObserver(Observer observer) override;
    void removeObserver(ObserverId id) override;

    static void reportOnStandardError(const std::string& message);

private:
    // After a change was written (`stored`) or not: forgets or keeps `key` as unsaved.
    void settle(const std::string& key, bool stored);
    void notify(const std::string& key);

    UserDefaults& defaults_;
    FailureReport report_;
    UserDefaults::ObserverId defaultsObserver_ = 0;
    // Changes the file could not take, by key.
    MemorySettingsStore unsaved_;
    std::set<std::string> unsavedKeys_;
    // Observers may be told of changes made on another thread, through the defaults.
    std::mutex observersMutex_;
    std::map<ObserverId, Observer> observers_;
    ObserverId nextObserverId_ = 1;
};

}  // namespace klarvesta
