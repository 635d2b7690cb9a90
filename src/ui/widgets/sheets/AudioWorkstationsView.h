#pragma once
// The panel in which the user ticks the audio hosts they use. The choice only changes the
// host note of the plug-in rows; it never selects, hides or restricts a finding. The panel
// is the one writer of the stored host text, which it reads afresh for every check box.
#include <QWidget>
#include <map>
#include <set>
#include <string>

#include "model/AudioPlugin.h"

class QCheckBox;
class QGridLayout;

namespace klarvesta {

class ContentView;

class AudioWorkstationsView : public QWidget {
    Q_OBJECT

public:
    explicit AudioWorkstationsView(ContentView& contentView, QWidget* parent = nullptr);

    // The check box title of a host ("Logic Pro", "Cubase / Nuendo" ...).
    static std::string title(AudioWorkstation workstation);
    // The stored form of a selection: raw values in declaration order, joined with ",".
    static std::string storedText(const std::set<AudioWorkstation>& selection);
    // The stored text after ticking (`selected`) or unticking `workstation` in `stored`.
    static std::string toggledText(const std::string& stored, bool selected, AudioWorkstation workstation);

    bool isSelected(AudioWorkstation workstation) const;
    void setSelected(bool selected, AudioWorkstation workstation);
    // The check box of `workstation` (its object name is the raw value).
    QCheckBox* toggle(AudioWorkstation workstation) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildWorkstationToggles();
    // Places the check boxes in as many columns of at least 160 points as fit.
    void arrangeToggles();
    // Shows the stored selection on every check box.
    void showSelection();

    ContentView& contentView_;
    std::map<AudioWorkstation, QCheckBox*> toggles_;
    QGridLayout* grid_ = nullptr;
    int columns_ = 0;
};

}  // namespace klarvesta
