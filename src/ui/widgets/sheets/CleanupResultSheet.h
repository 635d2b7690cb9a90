#pragma once
// The sheet that follows every cleanup: "Cleanup Results" with the engine's summary and "Done".
#include <QDialog>
#include <QString>

namespace klarvesta {

class CleanupResultSheet : public QDialog {
    Q_OBJECT
public:
    // A window-modal sheet over `parent` showing `text`, the summary of the last run.
    CleanupResultSheet(const QString& text, QWidget* parent);
};

}  // namespace klarvesta
