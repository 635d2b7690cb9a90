/*
 * Builds a window-modal preview dialog for one folder item, with the item's name, a fixed 640 by
 * 360 letterboxed video area with a play/pause button and a position slider, the selectable path,
 * the size and a Done button. The dialog owns a QMediaPlayer, and three of its signals drive the
 * controls: playback state sets the button's icon and names, position moves the slider, and
 * duration sets the slider's range. The slider seeks the player only when the user drags it.
 * Playback pauses whenever the dialog hides and again before it is destroyed, and the destructor
 * then detaches the video output.
 */
#include "ui/widgets/sheets/AerialVideoPreview.h"

#include <QFile>
#include <QHBoxLayout>
#include <QMediaPlayer>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>
#include <algorithm>
#include <limits>

#include "model/ByteSizeText.h"
#include "ui/widgets/style/Spacing.h"
#include "ui/widgets/style/Style.h"
#include "ui/widgets/controls/ViewParts.h"

namespace klarvesta {
namespace {

using style::TextStyle;

const char* const kDone = "Done";
const char* const kPlay = "Play";
const char* const kPause = "Pause";
const char* const kPosition = "Playback position";

constexpr int kVideoWidth = 640;
constexpr int kVideoHeight = 360;

// The slider works in whole milliseconds within int range.
int sliderValue(qint64 milliseconds) {
    // Negative positions become 0, and a duration beyond the int range becomes its maximum, so the
    // cast cannot wrap; for example 3000000000 ms gives 2147483647.
    return int(std::clamp<qint64>(milliseconds, 0, std::numeric_limits<int>::max()));
}

QUrl fileUrl(const std::string& path) {
    // decodeName turns the path's bytes into a QString in the local file-system encoding, so
    // non-ASCII paths reach the URL intact.
    return QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path)));
}

}  // namespace

AerialVideoPreview::AerialVideoPreview(const FolderItem& item, QWidget* parent)
    : QDialog(parent), item_(item), player_(new QMediaPlayer(this)) {
    setWindowModality(Qt::WindowModal);
    setWindowTitle(viewparts::text(item_.name));
    // The source is set before the video output exists; buildPlayerView attaches the output.
    // Nothing here calls play, so the player stays stopped.
    player_->setSource(fileUrl(item_.path));

    auto* column = new QVBoxLayout(this);
    column->setSpacing(spacing::kPreviewSpacing);
    column->setContentsMargins(spacing::kPreviewMargin, spacing::kPreviewMargin, spacing::kPreviewMargin,
                               spacing::kPreviewMargin);
    // The dialog takes exactly its layout's size hint and cannot be resized.
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addWidget(viewparts::label(viewparts::text(item_.name), TextStyle::headline));
    column->addWidget(buildPlayerView(), 0, Qt::AlignCenter);
    QLabel* path = viewparts::selectableLabel(viewparts::text(item_.path), TextStyle::caption);
    // Capping the width at the video's stops a long path from widening the fixed-size sheet.
    path->setMaximumWidth(kVideoWidth);
    column->addWidget(path);
    column->addLayout(buildFooter());

    connect(player_, &QMediaPlayer::playbackStateChanged, this, &AerialVideoPreview::showPlaybackState);
    connect(player_, &QMediaPlayer::positionChanged, this, &AerialVideoPreview::showPosition);
    connect(player_, &QMediaPlayer::durationChanged, this, &AerialVideoPreview::showDuration);
    // Run once here so the button has an icon and names before any state signal arrives.
    showPlaybackState();
}

AerialVideoPreview::~AerialVideoPreview() {
    // The player view lets go of the player when it goes.
    pausePlayback();
    player_->setVideoOutput(nullptr);
}

QWidget* AerialVideoPreview::buildPlayerView() {
    auto* frame = new QWidget;
    frame->setFixedSize(kVideoWidth, kVideoHeight);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* video = new QVideoWidget;
    video->setObjectName("video");
    video->setAspectRatioMode(Qt::KeepAspectRatio);  // the whole picture, letterboxed
    QPalette letterbox = video->palette();
    // A black window colour plus auto fill paints the letterbox bars black.
    letterbox.setColor(QPalette::Window, Qt::black);
    video->setPalette(letterbox);
    video->setAutoFillBackground(true);
    player_->setVideoOutput(video);
    column->addWidget(video, 1);

    auto* controls = new QHBoxLayout;
    playPause_ = new QToolButton;
    playPause_->setObjectName("playPause");
    connect(playPause_, &QToolButton::clicked, this, [this] {
        // From the stopped or the paused state, a press plays.
        if (player_->playbackState() == QMediaPlayer::PlayingState)
            player_->pause();
        else
            player_->play();
    });
    position_ = new QSlider(Qt::Horizontal);
    position_->setObjectName("position");
    position_->setAccessibleName(kPosition);
    // The range stays 0..0 until durationChanged gives the length, so the handle cannot be dragged
    // to an unknown position.
    position_->setRange(0, 0);
    // sliderMoved fires only on a user drag and not on setValue, so showPosition moving the handle
    // does not seek the player back.
    connect(position_, &QSlider::sliderMoved, player_, [this](int value) { player_->setPosition(value); });
    controls->addWidget(playPause_);
    controls->addWidget(position_, 1);
    column->addLayout(controls);
    return frame;
}

QLayout* AerialVideoPreview::buildFooter() {
    auto* footer = new QHBoxLayout;
    QLabel* size = viewparts::label(viewparts::text(formatByteCount(item_.size)), TextStyle::body);
    size->setObjectName("size");
    viewparts::setSecondary(size);
    footer->addWidget(size, 0, Qt::AlignVCenter);
    footer->addStretch();
    auto* done = new QPushButton(kDone);
    done->setFont(style::font(TextStyle::body));
    done->setObjectName("doneButton");
    // With auto default off, Return does not press Done.
    done->setAutoDefault(false);
    // "Done" and Escape both dismiss the sheet.
    connect(done, &QPushButton::clicked, this, &QDialog::reject);
    footer->addWidget(done);
    return footer;
}

void AerialVideoPreview::hideEvent(QHideEvent* event) {
    // Done and Escape both hide the dialog, so every dismissal passes through here.
    pausePlayback();
    QDialog::hideEvent(event);
}

void AerialVideoPreview::pausePlayback() {
    // Only a playing player is paused, so a stopped one stays stopped.
    if (player_->playbackState() == QMediaPlayer::PlayingState) player_->pause();
}

void AerialVideoPreview::showPlaybackState() {
    const bool playing = player_->playbackState() == QMediaPlayer::PlayingState;
    playPause_->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    // Named after what a press does, on screen (its tooltip) and for screen readers.
    const char* const action = playing ? kPause : kPlay;
    playPause_->setToolTip(action);
    playPause_->setAccessibleName(action);
}

void AerialVideoPreview::showPosition(qint64 milliseconds) {
    // While the user holds the handle, incoming positions are ignored, so it does not jump away
    // under the cursor.
    if (!position_->isSliderDown()) position_->setValue(sliderValue(milliseconds));
}

// A 90-second video gives the range 0..90000.
void AerialVideoPreview::showDuration(qint64 milliseconds) { position_->setRange(0, sliderValue(milliseconds)); }

}  // namespace klarvesta
