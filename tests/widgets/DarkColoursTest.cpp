// Blue texts under a dark palette, measured on the main window's screenshot: the tier badge
// "Regenerable / Review", the row buttons "Reveal" and "Preview" and the outside links use the
// system colours' dark variants and read at 4.5:1 or more against what they are drawn on.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QToolButton>

#include "DarkPalette.h"
#include "FilledWindow.h"
#include "Shots.h"
#include "ui/widgets/controls/LinkLabel.h"
#include "ui/widgets/dashboard/FolderRow.h"

namespace klarvesta::testing {
namespace {

FolderRow* rowNamed(MainWindow& window, const std::string& name) {
    for (auto* row : window.findChildren<FolderRow*>())
        if (row->item().name == name && row->isVisible()) return row;
    return nullptr;
}

LinkLabel* linkTitled(MainWindow& window, const QString& title) {
    for (auto* link : window.findChildren<LinkLabel*>())
        if (link->title() == title && link->isVisible()) return link;
    return nullptr;
}

TEST(DarkColours, BlueTextsReadOnWhatTheyAreDrawnOn) {
    const ApplicationPalette applied(breezeDark());
    FilledWindow filled;
    filled.open(QSize(1000, 2400));  // tall enough to show every row at once
    filled.expandAllGroups();
    MainWindow& window = *filled.window;
    FolderRow* node = rowNamed(window, "node_modules");
    FolderRow* aerial = rowNamed(window, "Coastline aerial");
    ASSERT_TRUE(node && aerial);
    const struct {
        const char* what;
        QWidget* text;
        QPoint background;  // a point of the text's widget that shows what the text is drawn on
    } cases[] = {
        {"badge Regenerable / Review", node->findChild<QLabel*>("tierBadge"), {3, 0}},
        {"Reveal", node->findChild<QToolButton*>("revealButton"), {1, 1}},
        {"Preview", aerial->findChild<QToolButton*>("previewButton"), {1, 1}},
        {"link Premiere cleanup guide", linkTitled(window, "Premiere cleanup guide"), {0, 0}},
        {"link After Effects cache guide", linkTitled(window, "After Effects cache guide"), {0, 0}},
    };
    const QImage shot = window.grab().toImage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.text && c.text->isVisible());
        const QRect area(c.text->mapTo(&window, QPoint()), c.text->size());
        // The badge's fill is read halfway down, inside its rounded end.
        const QPoint at = c.background + QPoint(0, c.what[0] == 'b' ? area.height() / 2 : 0);
        const QColor background = shot.pixelColor(area.topLeft() + at);
        const double contrast = strongestContrast(shot, area, background);
        std::printf("[ dark colour ] %s %.2f:1 on %s\n", c.what, contrast, qPrintable(background.name()));
        EXPECT_GE(contrast, style::kTextContrast);
    }
    ASSERT_TRUE(QDir().mkpath(shotsFolder()));
    window.grab().save(shotsFolder() + "/mainwindow-dark-blue-texts.png");
}

}  // namespace
}  // namespace klarvesta::testing
