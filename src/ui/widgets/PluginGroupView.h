#pragma once
// One plug-in group inside the audio plug-in inventory: a disclosure block whose heading
// names the product, its vendor, its formats and the group's total, and whose content lists
// the member findings.
#include <QWidget>

#include "model/AudioPlugin.h"

namespace klarvesta {

class Dashboard;

class PluginGroupView : public QWidget {
    Q_OBJECT
public:
    // The group's block, or nullptr when no member carries plug-in metadata.
    static PluginGroupView* make(Dashboard& dashboard, const AudioPluginGroup& group);

    const AudioPluginGroup& group() const { return group_; }

private:
    PluginGroupView(Dashboard& dashboard, AudioPluginGroup group, const AudioPluginMetadata& representative);
    QWidget* pluginGroupLabel(const AudioPluginMetadata& representative);
    QWidget* pluginGroupTitle(const AudioPluginMetadata& representative);

    Dashboard& dashboard_;
    AudioPluginGroup group_;
};

}  // namespace klarvesta
