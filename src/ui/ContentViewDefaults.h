#pragma once
// The window model's services as the application runs them.
#include <memory>

#include "ui/ContentViewServices.h"
#include "ui/SettingsStore.h"

namespace klarvesta {

// The scan pipeline of the shared scanner, the project folder scan, the cleanup engine with
// the discoverers' re-checks and the start-up volume figures, with the stored lists kept in
// `settings`.
ContentViewServices defaultContentViewServices(std::shared_ptr<SettingsStore> settings);

// The application's own defaults domain (UserDefaults::standard()).
std::shared_ptr<SettingsStore> standardSettingsStore();

}  // namespace klarvesta
