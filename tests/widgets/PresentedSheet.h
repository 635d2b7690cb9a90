#pragma once
// A cleanup confirmation sheet presented over a plain window of a given size, as the main
// window presents it, for the tests that look at the sheet's own controls.
#include <QAbstractButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <string>
#include <vector>

#include "UserInput.h"
#include "WidgetFixtures.h"
#include "ui/widgets/sheets/CleanupConfirmationSheet.h"
#include "ui/widgets/sheets/SheetPresentation.h"

namespace klarvesta::testing {

// A selected finding of `kind` named after the last component of `path`.
inline FolderItem findingOfKind(const std::string& path, FindingKind kind) {
    FolderItem item = finding(path, 4096, true);
    item.name = path.substr(path.find_last_of('/') + 1);
    item.kind = kind;
    return item;
}

// The indicator of `button` (the box of a check box, the circle of a radio button) in the
// coordinates of `root`.
inline QRect indicatorIn(QAbstractButton* button, QWidget* root) {
    QStyleOptionButton option;
    option.initFrom(button);
    const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
    const QRect indicator = button->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, button);
    return indicator.translated(button->mapTo(root, QPoint()));
}

struct PresentedSheet {
    QWidget window;
    CleanupConfirmationSheet* sheet;

    PresentedSheet(std::vector<FolderItem> items, QSize size) {
        window.resize(size);
        window.show();
        settle();
        sheet = new CleanupConfirmationSheet({std::move(items), [](RemovalMethod, bool) {}}, &window);
        presentSheet(sheet);
        settle();
    }
};

}  // namespace klarvesta::testing
