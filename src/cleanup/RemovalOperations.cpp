/*
 * Builds a RemovalOperations whose operations call the platform's Trash move, item removal and
 * folder creation, each answering nothing on success and otherwise the failure text.
 */
#include "cleanup/RemovalOperations.h"

#include <cerrno>
#include <cstring>

#include "platform/FileSystem.h"
#include "platform/Removal.h"
#include "platform/Trash.h"

namespace klarvesta {

RemovalOperations RemovalOperations::platform() {
    RemovalOperations operations;
    operations.moveToTrash = [](const std::string& path) -> std::optional<std::string> {
        auto outcome = trash::moveToTrash(path);
        // A successful move answers nothing; otherwise the outcome's own error text is passed on.
        if (outcome.moved()) return std::nullopt;
        return outcome.error;
    };
    operations.removePermanently = [](const std::string& path) { return fs::removeItem(path); };
    operations.createFolder = [](const std::string& path) -> std::optional<std::string> {
        // Cleared first so that a stale errno from an earlier call is not reported; when creation
        // fails without setting errno, the message falls back to EIO.
        errno = 0;
        if (fs::createDirectories(path)) return std::nullopt;
        return "Could not create " + path + ": " + std::strerror(errno != 0 ? errno : EIO);
    };
    return operations;
}

}  // namespace klarvesta
