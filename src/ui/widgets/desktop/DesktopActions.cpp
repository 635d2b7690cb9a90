/*
 * Holds the one process-wide set of desktop handlers, built on first use; tests may overwrite its
 * members.
 */
#include "ui/widgets/desktop/DesktopActions.h"

#include <QDesktopServices>

#include "ui/widgets/desktop/FileReveal.h"

namespace klarvesta {

DesktopActions& desktopActions() {
    static DesktopActions actions{[](const QUrl& url) { QDesktopServices::openUrl(url); }, revealFile};
    return actions;
}

}  // namespace klarvesta
