#pragma once
// The sheet in which the user watches a downloaded aerial video before removing it: the
// finding's name, the video with inline play, pause and position controls, its path and
// size, and "Done". Nothing starts playback but the user; the video pauses whenever the
// sheet goes away.
#include <QDialog>

#include "model/FolderItem.h"

class QMediaPlayer;
class QSlider;
class QToolButton;

namespace klarvesta {

class AerialVideoPreview : public QDialog {
    Q_OBJECT

public:
    // A window-modal sheet for a copy of `item`, with a paused player for the file at its
    // path; show it with open(). A missing or unplayable file opens the sheet all the same.
    explicit AerialVideoPreview(const FolderItem& item, QWidget* parent = nullptr);
    ~AerialVideoPreview() override;

    const FolderItem& item() const { return item_; }
    QMediaPlayer* player() const { return player_; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildPlayerView();
    QLayout* buildFooter();
    void pausePlayback();
    void showPlaybackState();
    void showPosition(qint64 milliseconds);
    void showDuration(qint64 milliseconds);

    FolderItem item_;
    QMediaPlayer* player_;
    QToolButton* playPause_ = nullptr;
    QSlider* position_ = nullptr;
};

}  // namespace klarvesta
