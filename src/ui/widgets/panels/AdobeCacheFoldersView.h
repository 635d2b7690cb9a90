#pragma once
// The collapsible panel in which the user registers Adobe cache folders that the built-in
// search does not find, sees and removes them, and reads how many Adobe cache findings the
// last scan produced. Its only state is whether its group is expanded; everything else is
// the window model's, read afresh at every change.
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "model/FolderItem.h"

class QLabel;
class QVBoxLayout;

namespace klarvesta {

class ContentView;
class DisclosureGroup;

class AdobeCacheFoldersView : public QWidget {
    Q_OBJECT

public:
    // The outside help pages of the two links.
    static constexpr const char* kPremiereGuideUrl = "https://helpx.adobe.com/premiere-pro/kb/clear-cache.html";
    static constexpr const char* kAfterEffectsGuideUrl = "https://helpx.adobe.com/after-effects/using/memory-storage.html";

    explicit AdobeCacheFoldersView(ContentView& contentView, QWidget* parent = nullptr);

    // The number of findings in the Adobe cache category.
    static std::int64_t adobeFindingCount(const std::vector<FolderItem>& items);
    // The status line for a running scan or for `findingCount` findings.
    static std::string statusText(bool isScanning, std::int64_t findingCount);

    DisclosureGroup* group() const { return group_; }

private:
    QWidget* buildAddMenu();
    QWidget* buildLinks();
    void showLocations();
    void showStatus();

    ContentView& contentView_;
    DisclosureGroup* group_;
    QVBoxLayout* locationRows_;
    QLabel* status_;
};

}  // namespace klarvesta
