// Text sizes: a design point is one device-independent pixel, for text as for the spacings
// around it, and every control shows the text style its design names: body where it names
// none, the small control font at the small control size. So neighbouring controls and the
// labels beside them never mix sizes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "AnalyticsTestSupport.h"
#include "WidgetFixtures.h"
#include "services/UpdateChecker.h"
#include "ui/StoredLists.h"
#include "ui/widgets/panels/AdobeCacheFoldersView.h"
#include "ui/widgets/sheets/AnalyticsConsentView.h"
#include "ui/widgets/panels/AnalyticsSettingsView.h"
#include "ui/widgets/sheets/CleanupConfirmationSheet.h"
#include "ui/widgets/controls/DisclosureGroup.h"
#include "ui/widgets/app/MainWindow.h"

namespace klarvesta::testing {
namespace {

constexpr int kBody = 13;
constexpr int kSmallControl = 11;

// The visible widget of type T under `root` showing `text`, or nullptr.
template <typename T>
T* showing(QWidget* root, const QString& text) {
    for (T* widget : root->findChildren<T*>())
        if (widget->text() == text && widget->isVisibleTo(root)) return widget;
    return nullptr;
}

int pixelSize(const QWidget* widget) { return widget ? widget->font().pixelSize() : -2; }

// No text under `root` is left in the platform's default font (sized in points, not pixels).
void expectNoDefaultFont(QWidget* root, const char* where) {
    int checked = 0;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
        if (text.isEmpty() || !widget->isVisibleTo(root)) continue;
        EXPECT_GT(pixelSize(widget), 0) << where << ": " << text.toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 5) << where;
}

// Every button, check box and radio button with a text under `root` shows it at `size`.
void expectEveryControlAt(QWidget* root, int size, const char* where) {
    int checked = 0;
    for (QAbstractButton* control : root->findChildren<QAbstractButton*>()) {
        if (control->text().isEmpty() || !control->isVisibleTo(root)) continue;
        EXPECT_EQ(pixelSize(control), size) << where << ": " << control->text().toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 0) << where;
}

class TextSizesTest : public ::testing::Test {
protected:
    void openWindow() {
        FolderItem artifact = findingIn(CleanupCategory::distributionArtifacts, "/Users/me/App/build/App.ipa",
                                        20'000'000, true);
        artifact.kind = FindingKind::distributionArtifact;
        harness.setSystemFindings({findingIn(CleanupCategory::safeCaches, "/c/cache", 5'000'000, true), artifact,
                                   findingIn(CleanupCategory::aerialWallpapers, "/a/video.mov", 300'000'000),
                                   pluginFinding("/p/Synth.vst3", 90'000'000,
                                                 plugin("Synth", "Acme", AudioPluginFormat::vst3, "acme.synth"))});
        harness.store->setStringArray(kProjectFoldersKey, {"/Users/me/Projects"});
        harness.store->setData(kAdobeCacheLocationsKey,
                               *encodeStoredAdobeLocations({{"/Volumes/X/Cache", AdobeCacheType::premiereMedia}}));
        harness.create();
        window = std::make_unique<MainWindow>(*harness.view, checker);
        window->resize(1000, 900);
        window->show();
        ASSERT_TRUE(serveEventsUntil([&] { return harness.scanCalls() == 1 && !harness.view->isScanning(); }));
        serveEventsFor(30);
        serveAllPosted();
    }
    // Scrolls the panels so that `widget` is built and in view.
    void reveal(QWidget* widget) {
        window->findChild<QScrollArea*>("panelsScrollArea")->ensureWidgetVisible(widget);
        serveAllPosted();
    }

    UpdateChecker checker{"1.0", 1, QString("14.0.0"), [](const QNetworkRequest&, std::function<void(FeedReply)>) {}};
    Harness harness;
    std::unique_ptr<MainWindow> window;
};

TEST_F(TextSizesTest, TheMainWindowsTextsHaveTheirDesignSizesInPixels) {
    openWindow();
    const struct {
        const char* name;
        int size;
    } texts[] = {
        {"volumeTitle", 13},   {"capacityLabel", 10},      {"capsuleText", 14},   {"categoriesTitle", 13},
        {"sectionTitle", 15},  {"sectionDescription", 10}, {"sectionTotal", 13},  {"nameLabel", 13},
        {"tierBadge", 10},     {"pathLabel", 10},          {"sizeLabel", 14},     {"revealButton", 10},
        {"statusText", 11},    {"selectionCount", 10},     {"selectionSize", 15}, {"cleanButton", kBody},
        {"rescanButton", kBody}, {"selectAllButton", kSmallControl}, {"wallpaperSettingsButton", kSmallControl},
    };
    for (const auto& text : texts) {
        QWidget* widget = visibleChild<QWidget>(window.get(), text.name);
        ASSERT_TRUE(widget) << text.name;
        EXPECT_EQ(pixelSize(widget), text.size) << text.name;
    }
    // Every other text too, the panels and the coverage note opened.
    userClick(window->findChild<AdobeCacheFoldersView*>()->group()->toggleButton());
    userClick(visibleChild<QWidget>(visibleChild<QWidget>(window.get(), "coverageNote"), "disclosureToggle"));
    serveAllPosted();
    expectNoDefaultFont(window.get(), "main window");
}

TEST_F(TextSizesTest, ControlsBesideEachOtherShareTheirSize) {
    openWindow();
    QWidget* panels = window->findChild<QScrollArea*>("panelsScrollArea")->widget();
    // The project folders' heading and its button; the bottom bar's two buttons.
    const std::pair<QWidget*, QWidget*> neighbours[] = {
        {showing<QLabel>(panels, "Project Folders"), showing<QPushButton>(panels, "Choose Projects Folder\u2026")},
        {visibleChild<QWidget>(window.get(), "rescanButton"), visibleChild<QWidget>(window.get(), "cleanButton")},
    };
    for (const auto& [first, second] : neighbours) {
        ASSERT_TRUE(first && second);
        EXPECT_EQ(pixelSize(first), kBody) << first->objectName().toStdString();
        EXPECT_EQ(pixelSize(second), pixelSize(first)) << second->objectName().toStdString();
    }
    // The Adobe cache panel, opened: its button, and the small "Remove" buttons of both panels.
    userClick(window->findChild<AdobeCacheFoldersView*>()->group()->toggleButton());
    QPushButton* addFolder = showing<QPushButton>(panels, "Add Custom Cache Folder\u2026");
    ASSERT_TRUE(addFolder && addFolder->menu());
    EXPECT_EQ(pixelSize(addFolder), kBody);
    EXPECT_EQ(pixelSize(addFolder->menu()), kBody) << "its menu";
    int removeButtons = 0;
    for (QPushButton* remove : panels->findChildren<QPushButton*>()) {
        if (remove->text() != "Remove" || !remove->isVisibleTo(panels)) continue;
        EXPECT_EQ(pixelSize(remove), kSmallControl);
        ++removeButtons;
    }
    EXPECT_EQ(removeButtons, 2);
    // The audio workstation check boxes, at the bottom of the dashboard.
    QScrollBar* bar = window->findChild<QScrollArea*>("panelsScrollArea")->verticalScrollBar();
    bar->setValue(bar->maximum());
    serveAllPosted();
    QWidget* plugins = visibleChild<QWidget>(window.get(), "section_dormantPlugins");
    ASSERT_TRUE(plugins);
    expectEveryControlAt(plugins, kBody, "audio workstations");
}

TEST_F(TextSizesTest, SheetsAndTheSettingsWindowShowTheirControlsInBody) {
    openWindow();
    harness.view->requestCleanup();
    ASSERT_TRUE(serveEventsUntil([&] { return window->confirmationSheet() != nullptr; }));
    CleanupConfirmationSheet* sheet = window->confirmationSheet();
    ASSERT_NE(sheet->findChild<QCheckBox*>("artifactAcknowledgment"), nullptr);
    ASSERT_NE(sheet->findChild<QRadioButton*>("permanentOption"), nullptr);
    expectEveryControlAt(sheet, kBody, "confirmation sheet");
    expectNoDefaultFont(sheet, "confirmation sheet");
    EXPECT_EQ(pixelSize(sheet->findChild<QWidget*>("summary")), kBody);
    sheet->close();

    AnalyticsHarness analytics;
    AnalyticsSettingsView settings(analytics.launch());
    settings.show();
    expectEveryControlAt(&settings, kBody, "settings");
    expectNoDefaultFont(&settings, "settings");
    AnalyticsConsentView consent(*analytics.analytics, window.get());
    consent.open();
    expectEveryControlAt(&consent, kBody, "consent");
    expectNoDefaultFont(&consent, "consent");
    consent.hide();
}

}  // namespace
}  // namespace klarvesta::testing
