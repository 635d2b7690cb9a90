#pragma once
// A link to an outside page: its title drawn in the link colour, opened in the default web
// browser by a click, or by Return or Space once Tab has brought the focus to it. Screen readers
// find it as a link named by its title, with a press action that opens it.
#include <QLabel>
#include <QUrl>

namespace klarvesta {

class LinkLabel : public QLabel {
    Q_OBJECT
public:
    // `wraps` lets a long title take as many lines as it needs.
    LinkLabel(const QString& title, const QUrl& url, const QFont& font, bool wraps = false, QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    const QUrl& url() const { return url_; }
    // Opens the page, as a click on the link does: `linkActivated` with the URL, then the
    // desktop's handler.
    void activate();

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Writes the link's colour into the text (a label draws links in the application's link
    // colour, enabled or not): the link colour while enabled, the disabled text colour while
    // disabled, like every other control.
    void showLink();

    QString title_;
    QUrl url_;
};

}  // namespace klarvesta
