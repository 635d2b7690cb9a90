#pragma once
// Shows a file selected in the desktop's file manager.
#include <QUrl>
#include <string>

namespace klarvesta {

// Asks the file manager over D-Bus (org.freedesktop.FileManager1.ShowItems) to show the item
// at `path`; when no file manager answers, opens the item's parent folder instead. Nothing is
// reported: a path that no longer exists is handed on unchanged.
void revealFile(const std::string& path);

// The file URL of a path, its bytes percent-encoded as they are (a name that is not UTF-8
// keeps its bytes).
QUrl fileUrl(const std::string& path);

}  // namespace klarvesta
