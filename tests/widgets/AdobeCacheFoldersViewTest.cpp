/*
 * Drives the Adobe cache locations panel over a ContentView whose folder chooser is scripted. The
 * harness opens the panel as a user does, then reads its visible texts, its Remove buttons in
 * screen order, its status line and its drawn pixels. The tests cover the empty state and adding a
 * location through the menu and the chooser. They also cover one path stored under two types, the
 * status line during and after a scan, the guide link targets, and how the links are drawn while
 * disabled.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

#include "Pixels.h"
#include "UserInput.h"
#include "ui/ContentViewHarness.h"
#include "ui/StoredLists.h"
#include "ui/widgets/panels/AdobeCacheFoldersView.h"
#include "ui/widgets/controls/DisclosureGroup.h"

namespace klarvesta {
namespace {

using testing::click;
using testing::colouredPixels;
using testing::findByText;

// Compared word for word with the label, including the em dash.
const char* const kExplanation =
    "Premiere and After Effects caches are checked in known locations. For a custom location or external drive, "
    "add the exact cache folder shown in Adobe's settings\u2014not a project, footage folder, or disk root.";
// Appended to the count of Adobe findings, for example "0" before any scan and "2" after the scan
// in StatusLineFollowsTheScan.
const char* const kFoundSuffix =
    " cache folder(s) found. Unrecognized or mixed contents remain available for review, with removal disabled.";

struct AdobeHarness : testing::Harness {
    // The scripted chooser records each panel it is asked to show and lets the test answer it.
    std::shared_ptr<testing::ScriptedFolderPanel> panel = std::make_shared<testing::ScriptedFolderPanel>();
    std::unique_ptr<AdobeCacheFoldersView> adobeView;

    // The panel, created and then expanded by the user.
    void open() {
        // The model is created and given the scripted chooser before the Adobe view is built over
        // it.
        create();
        view->setFolderPanel(panel);
        adobeView = std::make_unique<AdobeCacheFoldersView>(*view);
        adobeView->resize(700, 400);
        adobeView->show();
        testing::settle();
        // The group starts collapsed, and one click on its toggle must show its content.
        ASSERT_FALSE(adobeView->group()->isExpanded());
        click(adobeView->group()->toggleButton());
        ASSERT_TRUE(adobeView->group()->content()->isVisibleTo(adobeView.get()));
    }
    QString status() { return adobeView->findChild<QLabel*>("status")->text(); }
    // Only visible "Remove" buttons count. They are sorted by their top edge inside the view, so
    // index 0 is the top row.
    QList<QPushButton*> removeButtons() {
        QList<QPushButton*> found;
        for (QPushButton* button : adobeView->findChildren<QPushButton*>())
            if (button->text() == "Remove" && button->isVisibleTo(adobeView.get())) found.push_back(button);
        std::sort(found.begin(), found.end(), [this](QPushButton* a, QPushButton* b) {
            return a->mapTo(adobeView.get(), QPoint()).y() < b->mapTo(adobeView.get(), QPoint()).y();
        });
        return found;
    }
    void storeLocations(const std::vector<AdobeCacheLocation>& locations) {
        // Writes the encoded list straight into the store under the Adobe key. Called before
        // open(), the panel starts with these rows.
        store->setData(kAdobeCacheLocationsKey, *encodeStoredAdobeLocations(locations));
    }
};

// A plain finding moved into the Adobe category, so the status line counts it.
FolderItem adobeFinding(const std::string& path) {
    FolderItem item = testing::finding(path);
    item.category = CleanupCategory::adobeCaches;
    return item;
}

TEST(AdobeCacheFoldersView, EmptyListShowsExplanationMenuStatusAndLinks) {
    AdobeHarness harness;
    harness.open();
    // The visible texts in on-screen order: the explanation, the status with a count of 0, and the
    // two guide links.
    const QStringList expected = {kExplanation, QString("0") + kFoundSuffix, "Premiere cleanup guide",
                                  "After Effects cache guide"};
    QStringList texts = testing::visibleTexts(harness.adobeView.get());
    // Link labels carry HTML anchors. Stripping the tags leaves just their titles to compare.
    for (QString& text : texts) text.remove(QRegularExpression("<[^>]*>"));  // the links' markup
    EXPECT_EQ(texts, expected);
    EXPECT_NE(findByText<QPushButton>(harness.adobeView.get(), "Add Custom Cache Folder\u2026"), nullptr);
    EXPECT_TRUE(harness.removeButtons().empty());
    EXPECT_EQ(harness.adobeView->group()->title(), "Adobe Cache Locations");
}

TEST(AdobeCacheFoldersView, TheAddMenuOffersTheThreeTypesAndAddsTheChosenOne) {
    AdobeHarness harness;
    harness.open();
    auto* add = findByText<QPushButton>(harness.adobeView.get(), "Add Custom Cache Folder\u2026");
    ASSERT_NE(add, nullptr);
    QStringList items;
    for (QAction* action : add->menu()->actions()) items.push_back(action->text());
    EXPECT_EQ(items, QStringList({"Premiere Media Cache Files", "Adobe Media Cache Database",
                                  "After Effects Disk Cache"}));

    // Choosing a type shows one folder chooser titled after that type. Confirming a folder adds a
    // row with the type name, the path and one Remove button.
    testing::chooseFromMenu(add, "After Effects Disk Cache");
    ASSERT_EQ(harness.panel->shown.size(), 1u);
    EXPECT_EQ(harness.panel->shown[0].title, "Choose After Effects Disk Cache");
    harness.panel->answer(PanelResponse::confirm, {"/Volumes/Media/AE Cache"});
    testing::settle();

    const QStringList texts = testing::visibleTexts(harness.adobeView.get());
    EXPECT_TRUE(texts.contains("After Effects Disk Cache"));
    EXPECT_TRUE(texts.contains("/Volumes/Media/AE Cache"));
    EXPECT_EQ(harness.removeButtons().size(), 1);
}

TEST(AdobeCacheFoldersView, OnePathUnderTwoTypesShowsTwoRowsAndRemovingOneKeepsTheOther) {
    AdobeHarness harness;
    const AdobeCacheLocation media{"/Volumes/X/Cache", AdobeCacheType::premiereMedia};
    const AdobeCacheLocation database{"/Volumes/X/Cache", AdobeCacheType::premiereDatabase};
    // The locations are stored before open(), so both rows appear at once. The same path shows
    // under two types, with the media row above the database row.
    harness.storeLocations({media, database});
    harness.open();
    QStringList texts = testing::visibleTexts(harness.adobeView.get());
    EXPECT_EQ(texts.count("/Volumes/X/Cache"), 2);
    EXPECT_LT(texts.indexOf("Premiere Media Cache Files"), texts.indexOf("Adobe Media Cache Database"));
    testing::saveShot(harness.adobeView.get(), "AdobeCacheFoldersView");

    auto buttons = harness.removeButtons();
    ASSERT_EQ(buttons.size(), 2);
    // The top button belongs to the media row, so only the database location is left.
    click(buttons[0]);
    EXPECT_EQ(harness.view->adobeLocations(), std::vector<AdobeCacheLocation>{database});
    texts = testing::visibleTexts(harness.adobeView.get());
    EXPECT_FALSE(texts.contains("Premiere Media Cache Files"));
    EXPECT_TRUE(texts.contains("Adobe Media Cache Database"));
    EXPECT_EQ(harness.removeButtons().size(), 1);
}

TEST(AdobeCacheFoldersView, StatusLineFollowsTheScan) {
    AdobeHarness harness;
    // Two of the three findings are in the Adobe category, so the finished scan reports "2".
    harness.setSystemFindings({adobeFinding("/h/Library/Caches/Adobe/Media Cache Files"), testing::finding("/h/x"),
                               adobeFinding("/Volumes/X/Cache")});
    harness.open();
    // A closed gate holds the scan in progress, so the "Scanning…" status can be read. Opening the
    // gate lets the scan finish.
    harness.script->pipelineGate.close();
    bool finished = false;
    harness.view->performScan([&finished] { finished = true; });
    ASSERT_TRUE(testing::serveEventsUntil([&] { return harness.view->isScanning(); }));
    EXPECT_EQ(harness.status(), "Scanning cache locations\u2026");
    harness.script->pipelineGate.open();
    ASSERT_TRUE(testing::serveEventsUntil([&] { return finished; }));
    EXPECT_EQ(harness.status(), QString("2") + kFoundSuffix);
}

TEST(AdobeCacheFoldersView, GuideLinksOpenTheirPages) {
    AdobeHarness harness;
    harness.open();
    const std::pair<const char*, const char*> links[] = {
        {"Premiere cleanup guide", AdobeCacheFoldersView::kPremiereGuideUrl},
        {"After Effects cache guide", AdobeCacheFoldersView::kAfterEffectsGuideUrl},
    };
    for (const auto& [title, url] : links) {
        QLabel* link = nullptr;
        // The last label whose text contains the title is the one taken.
        for (QLabel* label : harness.adobeView->findChildren<QLabel*>())
            if (label->text().contains(title)) link = label;
        ASSERT_NE(link, nullptr) << title;
        QString activated;
        QObject::connect(link, &QLabel::linkActivated, [&activated](const QString& target) { activated = target; });
        click(link);
        EXPECT_EQ(activated, url) << title;
        // Both guide targets must use https.
        EXPECT_TRUE(QUrl(activated).scheme() == "https");
    }
}

// While a scan or cleanup runs the main window disables the panel: the guide links are then
// drawn disabled like every other control, and in their link colour again afterwards.
TEST(AdobeCacheFoldersView, TheGuideLinksAreDrawnDisabledWhileThePanelIsDisabled) {
    // The two labels whose text contains "guide" are the links. Each must draw link-coloured
    // pixels while enabled, none while disabled, and some again after it is enabled.
    AdobeHarness harness;
    harness.open();
    QList<QLabel*> links;
    for (QLabel* label : harness.adobeView->findChildren<QLabel*>())
        if (label->text().contains("guide")) links.push_back(label);
    ASSERT_EQ(links.size(), 2);
    for (QLabel* link : links) EXPECT_GT(colouredPixels(link), 0) << link->text().toStdString();
    harness.adobeView->setEnabled(false);
    testing::settle();
    for (QLabel* link : links) EXPECT_EQ(colouredPixels(link), 0) << link->text().toStdString();
    harness.adobeView->setEnabled(true);
    testing::settle();
    for (QLabel* link : links) EXPECT_GT(colouredPixels(link), 0) << link->text().toStdString();
}

}  // namespace
}  // namespace klarvesta
