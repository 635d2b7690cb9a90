#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QDir>
#include <QImage>
#include <QScrollBar>

#include "Shots.h"
#include "WidgetFixtures.h"
#include "services/UpdateChecker.h"
#include "ui/widgets/dashboard/FolderRow.h"
#include "ui/widgets/app/MainWindow.h"
#include "ui/widgets/dashboard/PluginGroupView.h"

namespace klarvesta::testing {
namespace {

// 10,000 findings as a large real scan gives them: plug-in bundles in groups of three formats,
// project dependencies with their own explanations, and caches.
std::vector<FolderItem> tenThousandFindings() {
    std::vector<FolderItem> findings;
    const AudioPluginFormat formats[] = {AudioPluginFormat::au, AudioPluginFormat::vst3, AudioPluginFormat::aax};
    for (int i = 0; i < 3000; ++i) {
        const std::string product = "Product " + std::to_string(i / 3);
        findings.push_back(pluginFinding("/Library/Audio/Plug-Ins/" + std::to_string(i) + "/" + product, 1'000'000 + i,
                                         plugin(product, "Acme", formats[i % 3], "group" + std::to_string(i / 3))));
    }
    for (int i = 0; i < 5000; ++i) {
        const std::string project = "/Users/me/Code/project-" + std::to_string(i);
        FolderItem item = findingIn(CleanupCategory::projectDependencies, project + "/node_modules", 50'000'000 + i);
        item.name = "project-" + std::to_string(i) + " \u2014 node_modules";
        item.subtitle = "Project: " + project + ". Stop its servers and builds before removal. Reinstall with npm install.";
        findings.push_back(std::move(item));
    }
    for (int i = 0; i < 2000; ++i)
        findings.push_back(findingIn(CleanupCategory::safeCaches, "/Users/me/Library/Caches/app" + std::to_string(i),
                                     2'000'000 + i, i % 2 == 0));
    return findings;
}

// The dashboard over 10,000 findings, scrolled to its middle: what is on screen is drawn, and
// only that (and a margin) exists as widgets.
TEST(LargeDashboardScreenshot, TenThousandFindingsScrolledToTheMiddle) {
    Harness harness;
    harness.setSystemFindings(tenThousandFindings());
    harness.create();
    UpdateChecker checker("1.0", 1, QString("14.0.0"), [](const QNetworkRequest&, std::function<void(FeedReply)>) {});
    MainWindow window(*harness.view, checker);
    window.resize(1000, 800);
    window.show();
    ASSERT_TRUE(serveEventsUntil([&] { return harness.scanCalls() == 1 && !harness.view->isScanning(); }));
    serveEventsFor(50);
    ASSERT_EQ(harness.view->items().size(), 10000u);

    auto* scroll = window.findChild<QAbstractScrollArea*>("panelsScrollArea");
    ASSERT_TRUE(scroll);
    QScrollBar* bar = scroll->verticalScrollBar();
    // Rows are about 100 pixels high: the window scrolls over all of them once laid out.
    ASSERT_TRUE(serveEventsUntil([bar] { return bar->maximum() > 500'000; }));
    bar->setValue(bar->maximum() / 2);
    serveEventsFor(50);
    QWidget* viewport = scroll->viewport();
    const QImage shot = window.grab().toImage();
    const QString folder = shotsFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(shot.save(folder + "/mainwindow-10000-findings-middle.png"));

    // Rows exist for the screen only, and they cover it: every band of the viewport shows a
    // row (the middle of the list is a long run of project rows).
    const auto rows = window.findChildren<FolderRow*>();
    EXPECT_LT(rows.size(), 60);
    std::vector<QRect> onScreen;
    for (FolderRow* row : rows) {
        const QRect area(row->mapTo(viewport, QPoint(0, 0)), row->size());
        if (row->isVisibleTo(&window) && area.intersects(viewport->rect())) onScreen.push_back(area);
    }
    ASSERT_GE(onScreen.size(), 3u);
    for (int y = 0; y < viewport->height(); y += 40) {
        const bool covered = std::any_of(onScreen.begin(), onScreen.end(), [y](const QRect& row) {
            return row.top() <= y + 40 && row.bottom() >= y;  // rows are at most 6 pixels apart
        });
        EXPECT_TRUE(covered) << "no row near y = " << y;
    }
    // Each row whose name is on screen is drawn: its pixels are not all background.
    const QPoint origin = viewport->mapTo(&window, QPoint(0, 0));
    int named = 0;
    for (FolderRow* shown : rows) {
        const QWidget* name = shown->findChild<QWidget*>("nameLabel");
        if (!shown->isVisibleTo(&window) ||
            !viewport->rect().contains(QRect(name->mapTo(viewport, QPoint(0, 0)), name->size())))
            continue;
        ++named;
        const QRect row(shown->mapTo(viewport, QPoint(0, 0)), shown->size());
        const QRect inWindow = row.translated(origin) & QRect(QPoint(0, 0), shot.size());
        std::set<QRgb> colours;
        for (int y = inWindow.top(); y <= inWindow.bottom(); y += 2)
            for (int x = inWindow.left(); x <= inWindow.right(); x += 2) colours.insert(shot.pixel(x, y));
        EXPECT_GT(colours.size(), 10u) << "blank row at " << row.top();
    }
    EXPECT_GE(named, 3);
    // Nothing is wider than the viewport.
    for (QWidget* child : viewport->findChildren<QWidget*>()) {
        if (!child->isVisibleTo(&window)) continue;
        const int left = child->mapTo(viewport, QPoint(0, 0)).x();
        EXPECT_TRUE(left >= 0 && left + child->width() <= viewport->width())
            << child->metaObject()->className() << " " << child->objectName().toStdString();
    }
}

}  // namespace
}  // namespace klarvesta::testing
