#pragma once
// The sheet in which the user confirms a cleanup: the findings with their total size, the
// removal warnings, the acknowledgment of distribution artifacts where needed and the
// removal method. It removes nothing itself: it hands the choice to `onConfirm`.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "cleanup/CleanupResult.h"
#include "model/FolderItem.h"
#include "ui/CleanupRequest.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace klarvesta {

namespace style {
class ProminentButton;
}

class CleanupConfirmationSheet : public QDialog {
    Q_OBJECT

public:
    // A window-modal sheet over `parent` for `input.items`; show it with open().
    explicit CleanupConfirmationSheet(CleanupConfirmationInput input, QWidget* parent = nullptr);

    // "<count> item(s) · <size> estimated".
    static std::string summaryText(const std::vector<FolderItem>& items);

    RemovalMethod method() const { return method_; }
    bool acknowledgedArtifacts() const { return acknowledgedArtifacts_; }
    void setMethod(RemovalMethod method);
    void setAcknowledgedArtifacts(bool acknowledged);

    // Hands the current method and acknowledgment to `onConfirm`; the sheet stays open (its
    // opener closes it).
    void confirm();
    // Closes the sheet; `onConfirm` is not called.
    void cancel();

private:
    QWidget* buildFindingList();
    QWidget* buildFindingRows();
    QWidget* buildFindingRow(const FolderItem& item);
    QWidget* buildWarnings();
    QWidget* buildMethodPicker();
    QLayout* buildButtonRow();
    // Redraws the method note and the confirm button for the current state.
    void refresh();

    std::vector<FolderItem> items_;
    std::function<void(RemovalMethod, bool)> onConfirm_;
    RemovalMethod method_ = RemovalMethod::trash;
    bool acknowledgedArtifacts_ = false;

    QCheckBox* acknowledgment_ = nullptr;
    QRadioButton* trashOption_ = nullptr;
    QRadioButton* permanentOption_ = nullptr;
    QLabel* methodNote_ = nullptr;
    style::ProminentButton* confirmButton_ = nullptr;
};

}  // namespace klarvesta
