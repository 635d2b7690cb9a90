#pragma once
// The folder chooser as a file dialog, window-modal over the main window. It opens in the
// folder it showed when last confirmed, and the first time in the home folder. When it
// closes, the control that opened it has the focus again.
#include <QPointer>
#include <QString>
#include <memory>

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

    // The folder the next dialog opens in.
    QString startFolder() const;

private:
    QWidget* window_;
    QPointer<QFileDialog> dialog_;
    // Shared with the open dialog, which may outlive this panel.
    std::shared_ptr<QString> lastFolder_ = std::make_shared<QString>();
};

}  // namespace klarvesta
