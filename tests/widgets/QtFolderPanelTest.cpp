/*
 * Tests the Qt folder panel against the real QFileDialog it creates over a shown window, reached
 * through dialog() and closed with accept() or reject() as a user would. Each begin() takes a
 * request and a completion, and Answer records how often it was called, with the last response and
 * paths. The tests check that the dialog mirrors the request's title, confirm label and optional
 * message and selects folders, that each closed dialog answers exactly once, and that a new dialog
 * opens at home first and then at the directory a confirmed one was showing.
 */
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>

#include "WidgetFixtures.h"
#include "platform/Locations.h"
#include "support/Fixture.h"
#include "ui/widgets/app/QtFolderPanel.h"

namespace klarvesta::testing {
namespace {

struct Answer {
    int calls = 0;
    PanelResponse response = PanelResponse::cancel;
    std::vector<std::string> paths;
};

FolderPanel::Completion recordInto(Answer& answer) {
    // Captures the Answer by reference, so it must outlive every dialog begun with this
    // completion.
    return [&answer](PanelResponse response, const std::vector<std::string>& paths) {
        ++answer.calls;
        answer.response = response;
        answer.paths = paths;
    };
}

TEST(QtFolderPanel, ShowsTheOptionsAndAnswersOnceWithTheChosenFolders) {
    TempDir dir;
    makeDirs(dir / "Projects");
    QWidget window;
    window.show();
    QtFolderPanel panel(&window);
    Answer answer;
    panel.begin({"Choose Project Folders", "Pick the folders to scan.", "Add", false, true, true}, recordInto(answer));
    QFileDialog* dialog = panel.dialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Choose Project Folders");
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), "Add");
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    auto* message = dialog->findChild<QLabel*>("panelMessage");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), "Pick the folders to scan.");
    EXPECT_EQ(answer.calls, 0);  // the panel does not block

    dialog->setDirectory(QString::fromStdString(dir.path()));
    dialog->selectFile(QString::fromStdString(dir / "Projects"));
    static_cast<QDialog*>(dialog)->accept();  // the user presses the confirm button
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.response, PanelResponse::confirm);
    EXPECT_EQ(answer.paths, std::vector<std::string>{dir / "Projects"});
}

TEST(QtFolderPanel, RejectedPanelAnswersCancelWithNoPaths) {
    QWidget window;
    window.show();
    QtFolderPanel panel(&window);
    Answer answer;
    // With an empty message the dialog gets no message label at all.
    panel.begin({"Choose", "", "Choose", false, true, false}, recordInto(answer));
    ASSERT_TRUE(panel.dialog());
    EXPECT_EQ(panel.dialog()->findChild<QLabel*>("panelMessage"), nullptr);
    panel.dialog()->reject();
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.response, PanelResponse::cancel);
    EXPECT_TRUE(answer.paths.empty());
}

TEST(QtFolderPanel, OpensAtHomeThenWhereTheLastConfirmedPanelWas) {
    TempDir dir;
    makeDirs(dir / "home");
    makeDirs(dir / "Work/Projects");
    makeDirs(dir / "Elsewhere");
    // A temporary home makes the first starting directory known; it is reset at the end.
    locations::setHome(dir / "home");
    QWidget window;
    window.show();
    QtFolderPanel panel(&window);
    Answer answer;

    panel.begin({"Choose", "", "Add", false, true, true}, recordInto(answer));
    ASSERT_TRUE(panel.dialog());
    // The first dialog opens at home.
    EXPECT_EQ(panel.dialog()->directory().absolutePath().toStdString(), dir / "home");
    panel.dialog()->setDirectory(QString::fromStdString(dir / "Work"));
    panel.dialog()->selectFile(QString::fromStdString(dir / "Work/Projects"));
    static_cast<QDialog*>(panel.dialog())->accept();
    ASSERT_EQ(answer.response, PanelResponse::confirm);

    panel.begin({"Choose", "", "Add", false, true, true}, recordInto(answer));
    ASSERT_TRUE(panel.dialog());
    // Still one call after the next begin(): the first dialog, already closed, did not answer
    // again.
    EXPECT_EQ(answer.calls, 1) << "the closed panel answered again";
    EXPECT_EQ(panel.dialog()->directory().absolutePath().toStdString(), dir / "Work");
    panel.dialog()->setDirectory(QString::fromStdString(dir / "Elsewhere"));
    panel.dialog()->reject();  // a cancelled panel leaves the start folder as it was

    panel.begin({"Choose", "", "Add", false, true, true}, recordInto(answer));
    ASSERT_TRUE(panel.dialog());
    // Still "Work": the confirmed dialog's directory, not "Elsewhere" from the cancelled one.
    EXPECT_EQ(panel.dialog()->directory().absolutePath().toStdString(), dir / "Work");
    panel.dialog()->reject();
    // Three dialogs, one answer each.
    EXPECT_EQ(answer.calls, 3);
    locations::setHome("");
}

}  // namespace
}  // namespace klarvesta::testing
