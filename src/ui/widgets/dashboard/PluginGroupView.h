#pragma once
// One plug-in group inside the audio plug-in inventory: a disclosure block whose heading
// names the product, its vendor, its formats and the group's total, and whose content lists
// the member findings while the block is open.
#include <QWidget>

#include "model/AudioPlugin.h"

namespace klarvesta {

class Dashboard;
class DisclosureGroup;

class PluginGroupView : public QWidget {
    Q_OBJECT
public:
    // The group's block, or nullptr when no member carries plug-in metadata.
    static PluginGroupView* make(Dashboard& dashboard, const AudioPluginGroup& group);

    const AudioPluginGroup& group() const { return group_; }
    // The block's height while closed.
    int collapsedHeight() const;

private:
    PluginGroupView(Dashboard& dashboard, AudioPluginGroup group, const AudioPluginMetadata& representative);
    QWidget* pluginGroupLabel(const AudioPluginMetadata& representative);
    QWidget* pluginGroupTitle(const AudioPluginMetadata& representative);
    // Builds the member rows when the block opens and removes them when it closes.
    void showMembers(bool open);

    Dashboard& dashboard_;
    AudioPluginGroup group_;
    DisclosureGroup* disclosure_ = nullptr;
};

}  // namespace klarvesta
