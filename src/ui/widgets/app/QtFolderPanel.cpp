#include "ui/widgets/app/QtFolderPanel.h"

#include <QAbstractItemView>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

#include "platform/Locations.h"

namespace klarvesta {

namespace {

QFileDialog::FileMode fileMode(const FolderPanelOptions& options) {
    if (options.canChooseFiles) return options.allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile;
    return QFileDialog::Directory;
}

// The dialog's own file views let the user pick several folders at once.
void allowSeveralFolders(QFileDialog* dialog) {
    for (auto* view : dialog->findChildren<QAbstractItemView*>())
        if (view->objectName() == "listView" || view->objectName() == "treeView")
            view->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

// A line above the file views with the panel's message.
void addMessage(QFileDialog* dialog, const std::string& message) {
    auto* grid = qobject_cast<QGridLayout*>(dialog->layout());
    if (!grid || message.empty()) return;
    auto* label = new QLabel(QString::fromStdString(message), dialog);
    label->setObjectName("panelMessage");
    label->setWordWrap(true);
    grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
}

// The window the dialog came from is raised and activated again, and its focus goes back to
// the opener, ringed when it was reached by keyboard. An opener that went (or was disabled
// meanwhile) leaves the focus to the window.
void returnFocusTo(QWidget* window, QWidget* opener, bool byKeyboard) {
    window->raise();
    window->activateWindow();
    if (byKeyboard) window->setAttribute(Qt::WA_KeyboardFocusChange);
    if (opener && opener->isVisible() && opener->isEnabled()) opener->setFocus(Qt::OtherFocusReason);
}

std::vector<std::string> chosenPaths(const QStringList& files) {
    std::vector<std::string> paths;
    for (const QString& file : files) paths.push_back(QFile::encodeName(file).toStdString());
    return paths;
}

}  // namespace

QtFolderPanel::QtFolderPanel(QWidget* window) : window_(window) {}

QString QtFolderPanel::startFolder() const {
    return lastFolder_->isEmpty() ? QFile::decodeName(locations::home().c_str()) : *lastFolder_;
}

void QtFolderPanel::begin(const FolderPanelOptions& options, Completion completion) {
    if (dialog_ && dialog_->isVisible()) dialog_->reject();  // a closed one has answered already
    auto* dialog = new QFileDialog(window_, QString::fromStdString(options.title));
    dialog_ = dialog;
    dialog->setObjectName("folderPanel");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(fileMode(options));
    dialog->setDirectory(startFolder());
    if (!options.canChooseFiles) dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setLabelText(QFileDialog::Accept, QString::fromStdString(options.prompt));
    if (options.allowsMultipleSelection) allowSeveralFolders(dialog);
    addMessage(dialog, options.message);
    dialog->setWindowModality(Qt::WindowModal);
    // The control that opened the dialog (the window's focus, the dialog not shown yet) has the
    // focus again when it closes, before the answer is handled.
    QPointer<QWidget> opener = window_->focusWidget();
    const bool byKeyboard = window_->testAttribute(Qt::WA_KeyboardFocusChange);
    QObject::connect(dialog, &QFileDialog::finished, dialog,
                     [window = window_, dialog, opener, byKeyboard, lastFolder = lastFolder_,
                      completion = std::move(completion)](int result) {
                         returnFocusTo(window, opener, byKeyboard);
                         if (result == QDialog::Accepted) *lastFolder = dialog->directory().absolutePath();
                         if (!completion) return;
                         if (result == QDialog::Accepted)
                             completion(PanelResponse::confirm, chosenPaths(dialog->selectedFiles()));
                         else
                             completion(PanelResponse::cancel, {});
                     });
    dialog->open();
}

}  // namespace klarvesta
