#pragma once
// Tabbing through a sheet to one of its controls, for the window probe.
#include <QString>
#include <QWidget>
#include <vector>

#include "model/FolderItem.h"

namespace klarvesta::testing {

// Makes every third of `findings` a distribution artifact (an app archive deep in a project's
// build folder), so that a confirmation sheet over them asks for the acknowledgment.
void addDistributionArtifacts(std::vector<FolderItem>& findings);

// Presses Tab in `sheet` until its child named `targetName` has the focus, waits until the
// sheet's finding list has stopped moving, and reports where that control and the list's
// viewport are on screen ("tabStop", "listViewport"). 0 on success.
int reportTabStopInView(QWidget* sheet, const QString& targetName);

}  // namespace klarvesta::testing
