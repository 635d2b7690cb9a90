#pragma once
// The audio plug-in discoverer: walks the standard plug-in folders of the user and of the
// machine, describes every bundle it finds and turns each into a finding for review. The
// walk over given folders and the helpers that read and describe one bundle are declared in
// AudioPluginScannerInternal.h.
#include "discovery/AudioPluginScanResult.h"
#include "platform/MountTable.h"

namespace klarvesta {

class AudioPluginScanner {
public:
    // The walk over the current user's and the shared library (through locations::), with
    // findings. A bundle or folder that `mounts` lists as a mount point is never looked at: it
    // gives a warning instead, since its owner cannot be told.
    [[nodiscard]] static AudioPluginScanResult discover(const fs::MountTable& mounts);
};

}  // namespace klarvesta
