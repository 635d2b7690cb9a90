// What a screen reader is told about the controls whose stock presentation says nothing useful:
// the outside links, the disk usage bar, the preview's controls, the result text, and the
// confirmation sheet's list and method options. Read through QAccessible on the real widgets.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <functional>
#include <vector>

#include "UserInput.h"
#include "WidgetFixtures.h"
#include "model/DiskSpaceInfo.h"
#include "ui/ContentViewHarness.h"
#include "ui/widgets/panels/AdobeCacheFoldersView.h"
#include "ui/widgets/sheets/AerialVideoPreview.h"
#include "ui/widgets/panels/AnalyticsDisclosure.h"
#include "ui/widgets/sheets/CleanupConfirmationSheet.h"
#include "ui/widgets/sheets/CleanupResultSheet.h"
#include "ui/widgets/dashboard/DashboardHeader.h"
#include "ui/widgets/desktop/DesktopActions.h"
#include "ui/widgets/controls/DisclosureGroup.h"
#include "ui/widgets/controls/LinkLabel.h"
#include "ui/widgets/dashboard/UsageBar.h"

namespace klarvesta {
namespace {

const QUrl kPrivacyUrl("https://collect.example/v1/privacy");

// The names of the labels that `node` is labelled by, joined with " | ".
QString labelledBy(QAccessibleInterface* node) {
    QStringList names;
    for (const auto& [label, relation] : node->relations(QAccessible::Label))
        names << label->text(QAccessible::Name);
    return names.join(" | ");
}

LinkLabel* linkTitled(QWidget* root, const QString& title) {
    for (LinkLabel* link : root->findChildren<LinkLabel*>())
        if (link->title() == title) return link;
    return nullptr;
}

// One of each view that holds the controls, as the application builds them.
struct Views {
    testing::Harness harness;
    QWidget window;
    std::unique_ptr<AdobeCacheFoldersView> adobe;
    AnalyticsDisclosure disclosure{kPrivacyUrl};
    DashboardHeader header;
    std::unique_ptr<AerialVideoPreview> preview;
    std::unique_ptr<CleanupResultSheet> result;
    std::unique_ptr<CleanupConfirmationSheet> sheet;

    Views() {
        harness.create();
        adobe = std::make_unique<AdobeCacheFoldersView>(*harness.view);
        adobe->show();
        testing::click(adobe->group()->toggleButton());  // the links are inside the collapsed group
        // 494.38 GB in all, 171.8 GB of it free, 412 MB selected.
        header.setFigures(DiskSpaceInfo{494'384'795'648, 171'798'691'840}, 412'000'000);
        window.resize(900, 700);
        window.show();
        const FolderItem video = testing::findingIn(CleanupCategory::aerialWallpapers,
                                                    "/nonexistent/Aerials/videos/A1.mov", 734'003'200);
        preview = std::make_unique<AerialVideoPreview>(video, &window);
        result = std::make_unique<CleanupResultSheet>("Moved 1 item to the Trash.", &window);
        const FolderItem cache =
            testing::findingIn(CleanupCategory::safeCaches, "/Users/me/Library/Caches/com.example.mail", 25'000'000);
        sheet = std::make_unique<CleanupConfirmationSheet>(CleanupConfirmationInput{{cache}, {}}, &window);
    }
};

TEST(ControlRoles, EachControlTellsAScreenReaderWhatItIs) {
    Views views;
    struct Expected {
        const char* what;
        QWidget* widget;
        QAccessible::Role role;
        QString name;
        QString labelledBy;
    };
    const Expected table[] = {
        {"Premiere guide", linkTitled(views.adobe.get(), "Premiere cleanup guide"), QAccessible::Link,
         "Premiere cleanup guide", ""},
        {"After Effects guide", linkTitled(views.adobe.get(), "After Effects cache guide"), QAccessible::Link,
         "After Effects cache guide", ""},
        {"privacy policy", views.disclosure.findChild<LinkLabel*>("privacyLink"), QAccessible::Link,
         "Launch analytics privacy policy", ""},
        {"usage bar", views.header.findChild<UsageBar*>(), QAccessible::ProgressBar,
         "Disk usage: 322.59 GB used, 412 MB selected, 171.8 GB free", ""},
        {"play button", views.preview->findChild<QToolButton*>("playPause"), QAccessible::Button, "Play", ""},
        {"position slider", views.preview->findChild<QSlider*>("position"), QAccessible::Slider, "Playback position",
         ""},
        {"result text", views.result->findChild<QPlainTextEdit*>("resultSummary"), QAccessible::EditableText,
         "Cleanup Results", ""},
        {"sheet list", views.sheet->findChild<QScrollArea*>("findingList"), QAccessible::List,
         "1 item(s) \u00B7 25 MB estimated", ""},
        {"trash option", views.sheet->findChild<QRadioButton*>("trashOption"), QAccessible::RadioButton,
         "Move to Trash", "Removal method"},
        {"permanent option", views.sheet->findChild<QRadioButton*>("permanentOption"), QAccessible::RadioButton,
         "Delete Permanently", "Removal method"},
    };
    for (const Expected& expected : table) {
        SCOPED_TRACE(expected.what);
        ASSERT_NE(expected.widget, nullptr);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(expected.widget);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->role(), expected.role);
        EXPECT_EQ(node->text(QAccessible::Name), expected.name);
        EXPECT_EQ(labelledBy(node), expected.labelledBy);
    }
}

// The method options say which one is chosen, and a screen reader's press chooses one.
TEST(ControlRoles, TheMethodOptionsReadAndTakeTheChoice) {
    Views views;
    QAccessibleInterface* trash =
        QAccessible::queryAccessibleInterface(views.sheet->findChild<QRadioButton*>("trashOption"));
    QAccessibleInterface* permanent =
        QAccessible::queryAccessibleInterface(views.sheet->findChild<QRadioButton*>("permanentOption"));
    ASSERT_TRUE(trash && permanent);
    EXPECT_TRUE(trash->state().checked);
    EXPECT_FALSE(permanent->state().checked);
    ASSERT_NE(permanent->actionInterface(), nullptr);
    permanent->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(views.sheet->method(), RemovalMethod::permanent);
    EXPECT_TRUE(permanent->state().checked);
    EXPECT_FALSE(trash->state().checked);
}

// The bar's value is the share of it that is filled, in percent, whatever the figures; it is
// read as text, and nothing offers to change it: the screen-reader bridge gives every object
// with a value interface Increase and Decrease actions, so the bar has none.
TEST(ControlRoles, TheUsageBarReadsTheFilledShareAndOffersNoWayToChangeIt) {
    struct Case {
        const char* what;
        DiskSpaceInfo info;
        std::int64_t selected;
        int percent;
    };
    const Case cases[] = {
        {"no capacity", {0, 0}, 0, 0},
        {"used, nothing selected", {1000, 400}, 0, 60},
        {"part of the used space selected", {1000, 400}, 100, 60},
        {"more selected than used", {1000, 900}, 500, 50},
        {"more selected than the volume holds", {1000, 900}, 5000, 100},
        {"free space beyond the total", {1000, 2000}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DashboardHeader header;
        header.setFigures(c.info, c.selected);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(header.findChild<UsageBar*>());
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->role(), QAccessible::ProgressBar);
        EXPECT_EQ(node->text(QAccessible::Value), QString("%1%").arg(c.percent));
        EXPECT_TRUE(node->state().readOnly);
        EXPECT_EQ(node->valueInterface(), nullptr);
        const QStringList actions = node->actionInterface() ? node->actionInterface()->actionNames() : QStringList();
        EXPECT_FALSE(actions.contains(QAccessibleActionInterface::increaseAction()));
        EXPECT_FALSE(actions.contains(QAccessibleActionInterface::decreaseAction()));
    }
}

// Replaces the desktop's URL handler for the life of the test, recording what it is asked.
struct OpenedUrls {
    OpenedUrls() {
        desktopActions().openUrl = [this](const QUrl& url) { opened.push_back(url); };
    }
    ~OpenedUrls() { desktopActions().openUrl = saved; }
    std::function<void(const QUrl&)> saved = desktopActions().openUrl;
    std::vector<QUrl> opened;
};

void sendKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, key == Qt::Key_Space ? " " : QString());
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
}

// Each link opens its own address once by a click, Return, Enter, Space or a screen reader's
// press, and not by other keys; a disabled link opens nothing.
TEST(ControlRoles, LinksOpenWithAClickReturnSpaceOrAPress) {
    Views views;
    const std::pair<LinkLabel*, QUrl> links[] = {
        {linkTitled(views.adobe.get(), "Premiere cleanup guide"), QUrl(AdobeCacheFoldersView::kPremiereGuideUrl)},
        {linkTitled(views.adobe.get(), "After Effects cache guide"),
         QUrl(AdobeCacheFoldersView::kAfterEffectsGuideUrl)},
        {views.disclosure.findChild<LinkLabel*>("privacyLink"), kPrivacyUrl},
    };
    for (const auto& [link, url] : links) {
        ASSERT_NE(link, nullptr);
        SCOPED_TRACE(link->title().toStdString());
        EXPECT_TRUE(link->focusPolicy() & Qt::TabFocus);
        link->window()->show();
        testing::settle();
        const std::vector<std::pair<const char*, std::function<void()>>> ways = {
            {"click", [link = link] { testing::click(link); }},
            {"Return", [link = link] { sendKey(link, Qt::Key_Return); }},
            {"Enter", [link = link] { sendKey(link, Qt::Key_Enter, Qt::KeypadModifier); }},
            {"Space", [link = link] { sendKey(link, Qt::Key_Space); }},
            {"press action",
             [link = link] {
                 QAccessible::queryAccessibleInterface(link)->actionInterface()->doAction(
                     QAccessibleActionInterface::pressAction());
             }},
        };
        for (const auto& [way, open] : ways) {
            OpenedUrls urls;
            open();
            EXPECT_EQ(urls.opened, std::vector<QUrl>{url}) << way;
        }
        OpenedUrls urls;
        sendKey(link, Qt::Key_A);
        sendKey(link, Qt::Key_Return, Qt::ControlModifier);
        link->setEnabled(false);
        QAccessible::queryAccessibleInterface(link)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        EXPECT_TRUE(urls.opened.empty());
        link->setEnabled(true);
    }
}

}  // namespace
}  // namespace klarvesta
