#pragma once
// Sheets: dialogs that belong to one window. A sheet is window-modal to the window of its
// parent widget and centred on that window, and it stays centred while the window moves or
// changes size. A sheet its owner did not size takes the height of its content, within the
// room the window and its screen leave.
class QDialog;

namespace klarvesta {

// Opens `sheet`, which must have a parent widget, as a sheet of that parent's window. A window
// that is shown but not yet on screen (the window manager has not placed it yet) gets the
// sheet as soon as it is, so that the sheet is centred on where the window really is.
void presentSheet(QDialog* sheet);

// True once a sheet opened by presentSheet() is shown at the size it is to have, its content
// laid out in it: what a test waits for before it measures the sheet.
bool sheetHasSettled(const QDialog* sheet);

}  // namespace klarvesta
