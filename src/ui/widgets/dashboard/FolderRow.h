#pragma once
// One finding on the dashboard: its checkbox, category icon, name with badges, plug-in lines,
// explanation, restriction, path, size, and the "Preview", "Reveal" and "Exclude from Future
// Scans" actions.
#include <QWidget>
#include <functional>
#include <set>

#include "model/AudioPlugin.h"
#include "model/FolderItem.h"

class QCheckBox;

namespace klarvesta {

class FolderRow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kExcludeTitle = "Exclude from Future Scans";
    // The icon's side, shared with the row heights computed without a row (which take the
    // row's paddings and spacings from Spacing.h).
    static constexpr int kIconSide = 36;
    // The widest size texts the trailing column is made wide enough for.
    static constexpr const char* kWidestSizes[] = {"888.88 GB", "888.8 MB", "888 bytes"};

    // `setSelected` writes the finding's selection into the list; `onExclude` excludes its path.
    FolderRow(const FolderItem& item, std::function<void(bool)> setSelected, std::function<void()> onExclude,
              std::set<AudioWorkstation> audioWorkstations, QWidget* parent = nullptr);

    const FolderItem& item() const { return item_; }
    bool showingAerialPreview() const { return showingAerialPreview_; }
    // Shows the finding's current selection without writing it back.
    void showSelected(bool selected);

    void showPreview();
    void revealInFinder();

private:
    QWidget* checkbox();
    QWidget* iconView();
    QWidget* details();
    QWidget* titleRow();
    QWidget* pathLine();
    QWidget* trailingColumn();
    void addContextMenu();

    FolderItem item_;
    std::function<void(bool)> setSelected_;
    std::function<void()> onExclude_;
    std::set<AudioWorkstation> audioWorkstations_;
    bool showingAerialPreview_ = false;
    QCheckBox* checkbox_ = nullptr;
};

}  // namespace klarvesta
