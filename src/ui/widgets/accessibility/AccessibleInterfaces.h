#pragma once
// Our own accessibility interfaces for widgets that Qt would present by their base class (a
// link that would read as a label, a bar that would read as a filler): each widget class names
// its interface class once, and every instance of exactly that class is then presented by it.
#include <QAccessible>
#include <QLatin1String>

namespace klarvesta::accessibility {

// Installs `factory` for the process, once however often it is called.
void installFactoryOnce(QAccessible::InterfaceFactory factory);

template <class Widget, class Interface>
QAccessibleInterface* interfaceOf(const QString& className, QObject* object) {
    if (className != QLatin1String(Widget::staticMetaObject.className())) return nullptr;
    return new Interface(static_cast<Widget*>(object));
}

// From now on, screen readers see every `Widget` through an `Interface` made for it.
template <class Widget, class Interface>
void presentWith() {
    installFactoryOnce(&interfaceOf<Widget, Interface>);
}

}  // namespace klarvesta::accessibility
