#pragma once
// A titled group whose content the user shows and hides with the disclosure button in its
// title. It starts collapsed and keeps its own expanded state.
#include <QWidget>

class QToolButton;
class QVBoxLayout;

namespace klarvesta {

class DisclosureGroup : public QWidget {
    Q_OBJECT

public:
    explicit DisclosureGroup(const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    // The layout the owner fills with the group's content.
    QVBoxLayout* contentLayout() const { return contentLayout_; }
    QWidget* content() const { return content_; }
    // The title's disclosure button (what the user clicks).
    QToolButton* titleButton() const { return titleButton_; }

    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);

signals:
    void expandedChanged(bool expanded);

private:
    QToolButton* titleButton_;
    QWidget* content_;
    QVBoxLayout* contentLayout_;
    bool expanded_ = false;
};

}  // namespace klarvesta
