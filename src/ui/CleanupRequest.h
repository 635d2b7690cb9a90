#pragma once
// The findings the user is asked to confirm for removal; while the main window holds one,
// the confirmation sheet is shown.
#include <functional>
#include <vector>

#include "cleanup/CleanupResult.h"
#include "model/FolderItem.h"
#include "platform/Uuid.h"

namespace klarvesta {

struct CleanupRequest {
    Uuid id;                        // new for every request: a new request opens a fresh sheet
    std::vector<FolderItem> items;  // copies frozen when the request was made

    bool operator==(const CleanupRequest&) const = default;
};

// What the confirmation sheet is built from: the request's findings and the callback that
// receives the chosen method and the acknowledgment.
struct CleanupConfirmationInput {
    std::vector<FolderItem> items;
    std::function<void(RemovalMethod, bool acknowledged)> onConfirm;
};

}  // namespace klarvesta
