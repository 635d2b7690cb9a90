#pragma once
// A disclosure control: a heading with a chevron that opens and closes the content below it.
#include <QWidget>

class QToolButton;
class QVBoxLayout;

namespace klarvesta {

class DisclosureControl : public QWidget {
    Q_OBJECT
public:
    // `heading` is drawn next to the chevron and toggles the group when clicked.
    DisclosureControl(QWidget* heading, bool expanded, QWidget* parent = nullptr);

    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);
    // Adds a widget to the content shown while open.
    void addContent(QWidget* widget);
    QToolButton* toggleButton() const { return toggle_; }

signals:
    void expandedChanged(bool expanded);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateChevron();

    bool expanded_;
    QToolButton* toggle_;
    QWidget* heading_;
    QWidget* content_;
    QVBoxLayout* contentLayout_;
};

}  // namespace klarvesta
