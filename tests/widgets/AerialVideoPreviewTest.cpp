/*
 * Checks AerialVideoPreview, the window-modal sheet that plays one aerial wallpaper finding. The
 * harness opens it over a shown window. The tests read the player state, the named controls, and
 * the texts showing the name, path and formatted size. They check that Done and Escape hide the
 * sheet and leave playback stopped. They also check that play, pause and destroying the sheet
 * during playback cause no trouble with a file that is missing or cannot be decoded.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QMediaPlayer>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <fstream>

#include "UserInput.h"
#include "support/Fixture.h"
#include "ui/widgets/sheets/AerialVideoPreview.h"

namespace klarvesta {
namespace {

using testing::click;
using testing::pressKey;

// Every finding gets the same display name and a fresh random id. The path and size are chosen by
// the test.
FolderItem aerialFinding(const std::string& path, std::int64_t size) {
    FolderItem item;
    item.id = Uuid::random();
    item.name = "Sea Cliffs Day";
    item.path = path;
    item.size = size;
    item.category = CleanupCategory::aerialWallpapers;
    item.kind = FindingKind::aerialVideo;
    return item;
}

// The preview over a window, open as the finding row opens it.
struct PreviewHarness {
    QWidget window;
    std::unique_ptr<AerialVideoPreview> preview;

    // The parent window is shown first, then the preview is built as its child and opened.
    explicit PreviewHarness(const FolderItem& item) {
        window.resize(900, 700);
        window.show();
        preview = std::make_unique<AerialVideoPreview>(item, &window);
        preview->open();
        testing::settle();
    }
    // True only while the sheet's player is in PlayingState.
    bool playing() const { return preview->player()->playbackState() == QMediaPlayer::PlayingState; }
    QPushButton* done() { return preview->findChild<QPushButton*>("doneButton"); }
};

TEST(AerialVideoPreview, AMissingFileOpensWithNameSizeAndPathAndClosesWithDone) {
    testing::TempDir dir;
    const std::string path = dir / "gone/Sea Cliffs Day.mov";
    PreviewHarness harness(aerialFinding(path, 0));
    ASSERT_TRUE(harness.preview->isVisible());
    EXPECT_EQ(harness.preview->windowModality(), Qt::WindowModal);
    EXPECT_EQ(harness.preview->player()->source(), QUrl::fromLocalFile(QString::fromStdString(path)));
    const QStringList texts = testing::visibleTexts(harness.preview.get());
    // The texts appear in the order name, full path, size. A size of 0 reads "0 B".
    EXPECT_EQ(texts, QStringList({"Sea Cliffs Day", QString::fromStdString(path), "0 B"}));
    EXPECT_EQ(harness.done()->text(), "Done");
    testing::saveShot(harness.preview.get(), "AerialVideoPreview");

    testing::letTimePass(200);  // the player's own loading and failure
    EXPECT_FALSE(harness.playing());
    click(harness.done());
    EXPECT_FALSE(harness.preview->isVisible());
    EXPECT_FALSE(harness.playing());
}

TEST(AerialVideoPreview, EscapeWhilePlayingClosesTheSheetAndPauses) {
    testing::TempDir dir;
    // 1'500'000'000 bytes are shown as "1.5 GB", in decimal units.
    PreviewHarness harness(aerialFinding(dir / "missing.mov", 1'500'000'000));
    EXPECT_EQ(harness.preview->findChild<QLabel*>("size")->text(), "1.5 GB");
    auto* playPause = harness.preview->findChild<QToolButton*>("playPause");
    click(playPause);
    // Even though the file is missing, the play request must put the player into PlayingState.
    ASSERT_TRUE(harness.playing()) << "the player did not take the play request";

    pressKey(harness.preview.get(), Qt::Key_Escape);
    EXPECT_FALSE(harness.preview->isVisible());
    // Escape rejects the sheet, and closing it also stops playback.
    EXPECT_EQ(harness.preview->result(), QDialog::Rejected);
    EXPECT_FALSE(harness.playing());
}

TEST(AerialVideoPreview, TheControlsPlayAndPauseAnUndecodableFileWithoutHarm) {
    testing::TempDir dir;
    const std::string path = dir / "broken.mov";
    // Writes 4096 repeated bytes that are not a video, so the player has a file it cannot decode.
    std::ofstream(path) << std::string(4096, '\x5A');
    PreviewHarness harness(aerialFinding(path, 4096));
    auto* playPause = harness.preview->findChild<QToolButton*>("playPause");
    click(playPause);
    testing::letTimePass(300);
    click(playPause);
    testing::letTimePass(100);
    EXPECT_FALSE(harness.playing());
    auto* position = harness.preview->findChild<QSlider*>("position");
    ASSERT_NE(position, nullptr);
    // Nothing was decoded, so the position slider never leaves 0.
    EXPECT_EQ(position->value(), 0);
    click(playPause);
    // Going away while playing must not disturb anything.
    harness.preview.reset();
    testing::settle();
}

}  // namespace
}  // namespace klarvesta
