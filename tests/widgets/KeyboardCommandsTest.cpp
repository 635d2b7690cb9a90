// Keys that a keyboard user expects of a desktop window: Shift+F10 opens the focused control's
// menu (a finding's menu for its row's controls), as the Menu key does, anywhere in the window,
// and Escape or Ctrl+W closes the settings window. The keys go through Qt's
// shortcut handling, as typed keys do.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "WidgetFixtures.h"
#include "platform/UserDefaults.h"
#include "services/LaunchAnalytics.h"
#include "services/UpdateChecker.h"
#include "support/Fixture.h"
#include "ui/widgets/dashboard/FolderRow.h"
#include "ui/widgets/focusorder/ContextMenuKey.h"
#include "ui/widgets/app/KlarvestaApp.h"

namespace klarvesta::testing {
namespace {

// The titles of the menu that `key` with `modifiers` opens when typed on `focused`; the menu is
// closed again, choosing `choice` when it shows it.
QStringList menuOpenedBy(QWidget* focused, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& choice = {}) {
    QStringList titles;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            titles.push_back(action->text());
            if (action->text() == choice) chosen = action;
        }
        menu->close();
        if (chosen) chosen->trigger();
    });
    QTest::keyClick(focused, key, modifiers);
    return titles;
}

// A window with the key, a finding's row and a text field, which has a menu of its own.
struct WindowWithARow {
    explicit WindowWithARow(std::function<void()> onExclude)
        : row(new FolderRow(finding("/home/u/Library/Caches/app", 500), [](bool) {}, std::move(onExclude), {})),
          field(new QLineEdit("text")) {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(row);
        column->addWidget(field);
        focusorder::addContextMenuKey(&window);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    QWidget window;
    FolderRow* row;
    QLineEdit* field;
};

TEST(FindingMenuKeys, ShiftF10OpensTheMenuOfTheFocusedRow) {
    int excludes = 0;
    WindowWithARow shown([&excludes] { ++excludes; });
    FolderRow& row = *shown.row;
    const struct {
        const char* control;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QStringList titles;
    } cases[] = {
        {"selectCheckbox", Qt::Key_F10, Qt::ShiftModifier, {FolderRow::kExcludeTitle}},
        {"revealButton", Qt::Key_F10, Qt::ShiftModifier, {FolderRow::kExcludeTitle}},
        {"selectCheckbox", Qt::Key_F10, Qt::NoModifier, {}},
        {"selectCheckbox", Qt::Key_F10, Qt::ControlModifier, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.control) + (c.modifiers == Qt::ShiftModifier ? " Shift+F10" : " other F10"));
        auto* control = row.findChild<QWidget*>(c.control);
        ASSERT_TRUE(control);
        control->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(menuOpenedBy(control, c.key, c.modifiers), c.titles);
    }
    auto* checkbox = row.findChild<QWidget*>("selectCheckbox");
    checkbox->setFocus(Qt::TabFocusReason);
    menuOpenedBy(checkbox, Qt::Key_F10, Qt::ShiftModifier, FolderRow::kExcludeTitle);
    EXPECT_EQ(excludes, 1);
}

TEST(FindingMenuKeys, ShiftF10OpensTheMenuOfAnyFocusedControlOfTheWindow) {
    WindowWithARow shown([] {});
    shown.field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(shown.field, Qt::Key_F10, Qt::ShiftModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu) << "the text field's own menu did not open";
    EXPECT_FALSE(menu->actions().isEmpty());
    menu->close();
}

class SettingsWindowKeys : public ::testing::Test {
protected:
    SettingsWindowKeys()
        : defaults(dir / "defaults.plist"),
          analytics(defaults, QString("https://analytics.example.com/event"), [](const QUrl&, const QByteArray&, std::function<void()>) {
              return std::function<void()>([] {});
          }),
          checker("1.0", 1, QString("14.0.0"), [](const QNetworkRequest&, std::function<void(FeedReply)>) {}),
          app({[this]() -> LaunchAnalytics& { return analytics; }, [this]() -> UpdateChecker& { return checker; },
               [this] { return std::make_unique<ContentView>(scriptedServices(script, store)); }}) {}

    TempDir dir;
    UserDefaults defaults;
    LaunchAnalytics analytics;
    UpdateChecker checker;
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::shared_ptr<MemorySettingsStore> store = std::make_shared<MemorySettingsStore>();
    KlarvestaApp app;
};

TEST_F(SettingsWindowKeys, EscapeAndCtrlWCloseTheSettingsWindow) {
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    } cases[] = {
        {"Escape", Qt::Key_Escape, Qt::NoModifier, true},
        {"Ctrl+W", Qt::Key_W, Qt::ControlModifier, true},
        {"W alone", Qt::Key_W, Qt::NoModifier, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<QWidget> settings = app.openSettings();
        QApplication::setActiveWindow(settings);
        serveAllPosted();
        ASSERT_TRUE(settings->isVisible());
        // With the focus on its switch, which takes keys of its own.
        auto* toggle = settings->findChild<QCheckBox*>();
        ASSERT_TRUE(toggle);
        toggle->setFocus(Qt::TabFocusReason);
        QTest::keyClick(toggle, c.key, c.modifiers);
        serveAllPosted();
        EXPECT_EQ(!settings || !settings->isVisible(), c.closes);
        if (settings) settings->close();
        serveAllPosted();
    }
}

}  // namespace
}  // namespace klarvesta::testing
