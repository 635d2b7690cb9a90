#pragma once
// The sheet that follows every cleanup: "Cleanup Results" with the engine's summary and "Done".
#include <QDialog>

namespace klarvesta {

class ContentView;

class CleanupResultSheet : public QDialog {
    Q_OBJECT
public:
    // Shows the model's result sheet text; closing it in any way clears the model's
    // `showingResultAlert`.
    CleanupResultSheet(ContentView& model, QWidget* parent);
};

}  // namespace klarvesta
