#pragma once
// Findings and helpers shared by the view tests.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>
#include <optional>
#include <ostream>
#include <string>

#include "ui/ContentViewHarness.h"
#include "model/FolderItem.h"

#include "support/Printers.h"
#include "support/QtPrinters.h"

namespace klarvesta::testing {

inline FolderItem findingIn(CleanupCategory category, const std::string& path, std::int64_t size,
                            bool selected = false, std::optional<std::string> restriction = std::nullopt) {
    FolderItem item = finding(path, size, selected, std::move(restriction));
    item.category = category;
    return item;
}

inline AudioPluginMetadata plugin(const std::string& product, const std::string& vendor, AudioPluginFormat format,
                                  std::optional<std::string> groupKey = std::nullopt) {
    AudioPluginMetadata metadata;
    metadata.product = product;
    metadata.vendor = vendor;
    metadata.version = "1.2";
    metadata.format = format;
    metadata.bundleIdentifier = "com." + vendor + "." + product;
    metadata.resolvedGroupKey = std::move(groupKey);
    return metadata;
}

inline FolderItem pluginFinding(const std::string& path, std::int64_t size, AudioPluginMetadata metadata) {
    FolderItem item = findingIn(CleanupCategory::dormantPlugins, path, size);
    item.safetyTier = SafetyTier::caution;
    item.audioPlugin = std::move(metadata);
    return item;
}

// The visible child of `root` with `name` and type T, or nullptr.
template <typename T>
T* visibleChild(QWidget* root, const QString& name) {
    if (!root) return nullptr;
    for (T* child : root->findChildren<T*>(name))
        if (child->isVisibleTo(root)) return child;
    return nullptr;
}

// Serves what is posted, and what that posts in turn (layouts, then the rows they bring on
// screen), however long each round takes.
inline void serveAllPosted() {
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// A left click in the middle of `widget`, delivered as the window system would deliver it: a
// disabled widget ignores it.
inline void userClick(QWidget* widget) {
    ASSERT_TRUE(widget);
    const QPointF local = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// A key pressed and released on the focused widget, as the keyboard delivers it (Shift held for
// Backtab).
inline void userKey(Qt::Key key) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_TRUE(target);
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
}

inline QString labelText(QWidget* root, const QString& name) {
    auto* label = visibleChild<QLabel>(root, name);
    return label ? label->text() : QString("<absent>");
}

}  // namespace klarvesta::testing
