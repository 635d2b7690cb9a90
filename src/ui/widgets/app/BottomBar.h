#pragma once
// The main window's bottom bar: the status line (spinner or check mark, the status text and,
// while cleaning, the progress bar), the selection summary, "Rescan" and the clean button.
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace klarvesta {

class ContentView;
class ElidedLabel;

class BottomBar : public QWidget {
    Q_OBJECT
public:
    explicit BottomBar(ContentView& model, QWidget* parent = nullptr);

    // Redraws everything from the model.
    void refresh();
    // While `held` and the window is busy, the status line says that the window stays open
    // until the cleanup and its rescan have finished.
    void setCloseHeld(bool held);

private:
    QWidget* statusIndicator();
    QWidget* selectionSummary();
    QPushButton* cleanButton();

    ContentView& model_;
    QWidget* spinner_ = nullptr;
    QLabel* checkmark_ = nullptr;
    ElidedLabel* statusText_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QWidget* summary_ = nullptr;
    QLabel* summaryCount_ = nullptr;
    QLabel* summarySize_ = nullptr;
    QPushButton* rescan_ = nullptr;
    QPushButton* clean_ = nullptr;
    bool closeHeld_ = false;
};

}  // namespace klarvesta
