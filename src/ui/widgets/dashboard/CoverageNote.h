#pragma once
// The plug-in-leftover coverage note of the dashboard.
#include <QWidget>

class QLabel;

namespace klarvesta {

// The collapsed "Possible Plugin Leftovers — Coverage" disclosure; keeps its own open state.
class CoverageNote : public QWidget {
    Q_OBJECT
public:
    explicit CoverageNote(QWidget* parent = nullptr);
    // The second caption shows only while no plug-in leftover was found.
    void setHasLeftoverFindings(bool found);

private:
    QLabel* noFindings_;
};

}  // namespace klarvesta
