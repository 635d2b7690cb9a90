#pragma once
// A group whose content the user shows and hides with the chevron in its heading. The heading
// is either a title, drawn beside the chevron on the same button, or a widget of the owner's
// that toggles the group when clicked. The group keeps its own expanded state.
#include <QWidget>

class QToolButton;
class QVBoxLayout;

namespace klarvesta {

class DisclosureGroup : public QWidget {
    Q_OBJECT

public:
    explicit DisclosureGroup(const QString& title, bool expanded = false, QWidget* parent = nullptr);
    DisclosureGroup(QWidget* heading, bool expanded, QWidget* parent = nullptr);

    // The title beside the chevron (empty for a group with a heading widget).
    void setTitle(const QString& title);
    QString title() const;
    // What the chevron is named after for screen readers ("Show <title>", "Hide <title>"): the
    // title, else the heading's text when it is a label, unless the owner names it here.
    void setAccessibleTitle(const QString& title);
    // The layout the owner fills with the group's content.
    QVBoxLayout* contentLayout() const { return contentLayout_; }
    QWidget* content() const { return content_; }
    void addContent(QWidget* widget);
    // The chevron button (what the user clicks).
    QToolButton* toggleButton() const { return toggle_; }

    // The height of the heading alone (the group closed).
    int headingHeight() const;

    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);

signals:
    void expandedChanged(bool expanded);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DisclosureGroup(bool expanded, QWidget* parent);
    void layOut(QWidget* heading);
    void updateChevron();
    void nameToggle();

    bool expanded_;
    QToolButton* toggle_;
    QWidget* heading_ = nullptr;
    QLayout* headingRow_ = nullptr;
    QWidget* content_;
    QVBoxLayout* contentLayout_;
    QString accessibleTitle_;
};

}  // namespace klarvesta
