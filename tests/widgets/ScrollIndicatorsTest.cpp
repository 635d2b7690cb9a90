#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QStyle>

#include "WidgetFixtures.h"
#include "services/UpdateChecker.h"
#include "ui/widgets/sheets/CleanupConfirmationSheet.h"
#include "ui/widgets/sheets/CleanupResultSheet.h"
#include "ui/widgets/app/MainWindow.h"

namespace klarvesta::testing {
namespace {

// The vertical indicator of `area` is on screen and stays there: shown even when everything
// fits, and not one that fades out after scrolling.
void expectPersistentIndicator(QAbstractScrollArea* area, const char* where) {
    ASSERT_TRUE(area) << where;
    QScrollBar* bar = area->verticalScrollBar();
    EXPECT_EQ(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn) << where;
    EXPECT_TRUE(bar->isVisible()) << where;
    EXPECT_EQ(bar->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar), 0) << where;
}

TEST(ScrollIndicators, DashboardAndBothCleanupSheetsAlwaysShowTheirScrollIndicator) {
    Harness harness;
    harness.setSystemFindings({finding("/c/one", 10)});
    harness.create();
    UpdateChecker checker("1.0", 1, QString("14.0.0"), [](const QNetworkRequest&, std::function<void(FeedReply)>) {});
    MainWindow window(*harness.view, checker);
    window.resize(1000, 3000);  // everything fits: an indicator shown only when needed would be hidden
    window.show();
    ASSERT_TRUE(serveEventsUntil([&] { return harness.scanCalls() == 1 && !harness.view->isScanning(); }));
    expectPersistentIndicator(window.findChild<QAbstractScrollArea*>("panelsScrollArea"), "main window");

    CleanupConfirmationSheet confirmation({harness.view->items(), {}}, &window);
    confirmation.show();
    expectPersistentIndicator(confirmation.findChild<QAbstractScrollArea*>("findingList"), "confirmation sheet");

    CleanupResultSheet result(QString::fromStdString(harness.view->resultSheetText()), &window);
    result.show();
    expectPersistentIndicator(result.findChild<QAbstractScrollArea*>("resultSummary"), "result sheet");
}

}  // namespace
}  // namespace klarvesta::testing
