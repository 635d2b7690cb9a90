#pragma once
// The dashboard's header card: the volume title and capacity, the selected-size capsule, the
// disk usage bar and its legend.
#include <QWidget>
#include <cstdint>

#include "model/DiskSpaceInfo.h"
#include "ui/widgets/dashboard/DashboardValues.h"
#include "ui/widgets/dashboard/UsageBar.h"

class QLabel;

namespace klarvesta {

class DashboardHeader : public QWidget {
    Q_OBJECT
public:
    explicit DashboardHeader(QWidget* parent = nullptr);
    // Shows the figures of `info` with `selectedBytes` selected.
    void setFigures(const DiskSpaceInfo& info, std::int64_t selectedBytes);

private:
    QWidget* titleRow();
    QWidget* legend();
    QWidget* legendItem(const char* label, const QColor& color, QLabel*& sizeLabel, const char* name);

    QLabel* capacity_ = nullptr;
    QWidget* capsule_ = nullptr;
    QLabel* capsuleText_ = nullptr;
    UsageBar* bar_ = nullptr;
    QLabel* usedSize_ = nullptr;
    QWidget* selectedItem_ = nullptr;
    QLabel* selectedSize_ = nullptr;
    QLabel* freeSize_ = nullptr;
};

}  // namespace klarvesta
