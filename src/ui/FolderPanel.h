#pragma once
// The folder chooser the main window opens to add project folders and Adobe cache folders.
// The widget layer plugs in the real dialog; tests plug in a scripted one.
#include <functional>
#include <string>
#include <vector>

namespace klarvesta {

enum class PanelResponse { confirm, cancel };

struct FolderPanelOptions {
    std::string title;
    std::string message;  // empty: no message line
    std::string prompt;   // the confirm button
    bool canChooseFiles = false;
    bool canChooseDirectories = true;
    bool allowsMultipleSelection = false;

    bool operator==(const FolderPanelOptions&) const = default;
};

class FolderPanel {
public:
    // The response and the chosen paths, in the panel's order.
    using Completion = std::function<void(PanelResponse, const std::vector<std::string>& chosenPaths)>;

    virtual ~FolderPanel() = default;

    // Shows the panel without blocking; `completion` runs on the main thread when it closes.
    virtual void begin(const FolderPanelOptions& options, Completion completion) = 0;
};

}  // namespace klarvesta
