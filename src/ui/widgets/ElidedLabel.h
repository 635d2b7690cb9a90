#pragma once
// A one-line plain-text label that shows as much of its text as its width allows and ends a
// cut text with "…". It takes whatever width its layout gives it: its text never asks for more.
#include <QLabel>

namespace klarvesta {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // The whole text; line breaks in it show as spaces. text() is what is shown.
    void setFullText(const QString& text);
    const QString& fullText() const { return fullText_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    QString fullText_;
};

}  // namespace klarvesta
