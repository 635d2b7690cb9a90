#pragma once
// The folder chooser as a file dialog, window-modal over the main window.
#include <QPointer>

#include "ui/FolderPanel.h"

#include <QFileDialog>
class QWidget;

namespace klarvesta {

class QtFolderPanel : public FolderPanel {
public:
    explicit QtFolderPanel(QWidget* window);

    void begin(const FolderPanelOptions& options, Completion completion) override;

    // The dialog on screen, or null.
    QFileDialog* dialog() const { return dialog_; }

private:
    QWidget* window_;
    QPointer<QFileDialog> dialog_;
};

}  // namespace klarvesta
