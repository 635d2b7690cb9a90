#pragma once
// What the views ask of the desktop: open a URL with its default handler, show a file in the
// file manager. Kept in one replaceable place, so that tests see what a click asks for
// instead of starting a browser or a file manager.
#include <QUrl>
#include <functional>
#include <string>

namespace klarvesta {

struct DesktopActions {
    std::function<void(const QUrl&)> openUrl;
    std::function<void(const std::string& path)> reveal;
};

// The process-wide handlers; by default QDesktopServices::openUrl and revealFile.
DesktopActions& desktopActions();

}  // namespace klarvesta
