#pragma once
// The file-system operations that carry out a removal: the Trash move, the permanent
// deletion and the re-creation of an emptied folder. Each answers nothing on success, else
// the failure message shown for the item.
#include <functional>
#include <optional>
#include <string>

namespace klarvesta {

struct RemovalOperations {
    std::function<std::optional<std::string>(const std::string& path)> moveToTrash;
    std::function<std::optional<std::string>(const std::string& path)> removePermanently;
    // Creates the folder with its intermediate folders.
    std::function<std::optional<std::string>(const std::string& path)> createFolder;

    // The platform's Trash, link-safe deletion and folder creation.
    static RemovalOperations platform();
};

}  // namespace klarvesta
