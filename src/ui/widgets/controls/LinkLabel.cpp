#include "ui/widgets/controls/LinkLabel.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

#include "ui/widgets/accessibility/AccessibleInterfaces.h"
#include "ui/widgets/desktop/DesktopActions.h"
#include "ui/widgets/focusorder/FocusRing.h"
#include "ui/widgets/style/Style.h"

namespace klarvesta {
namespace {

constexpr double kRingRadius = 4;

// How a screen reader sees the link: the role link, the title as its name, the address as its
// value, and a press action that opens it.
class AccessibleLink : public QAccessibleWidget {
public:
    explicit AccessibleLink(LinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return link()->url().toString(QUrl::FullyEncoded);
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = true;
        return state;
    }
    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << pressAction(); }
    void doAction(const QString& action) override {
        if (action == pressAction() && link()->isEnabled())
            link()->activate();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    LinkLabel* link() const { return static_cast<LinkLabel*>(widget()); }
};

bool activatesLink(const QKeyEvent* event) {
    if (event->modifiers() & ~Qt::KeypadModifier) return false;
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
}

}  // namespace

LinkLabel::LinkLabel(const QString& title, const QUrl& url, const QFont& font, bool wraps, QWidget* parent)
    : QLabel(parent), title_(title), url_(url) {
    accessibility::presentWith<LinkLabel, AccessibleLink>();
    setFont(font);
    setWordWrap(wraps);
    setAccessibleName(title);
    const int ringRoom = style::kFocusRingRoom;
    setContentsMargins(ringRoom, ringRoom, ringRoom, ringRoom);
    setTextFormat(Qt::RichText);
    // The mouse opens the link through the label's own link handling; the keyboard through
    // keyPressEvent, so that Return and Space both open it.
    setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    setFocusPolicy(Qt::StrongFocus);
    // The stored address itself, not the text read back from the link.
    connect(this, &QLabel::linkActivated, this, [this] { desktopActions().openUrl(url_); });
    showLink();
}

void LinkLabel::activate() { emit linkActivated(url_.toString(QUrl::FullyEncoded)); }

void LinkLabel::showLink() {
    const QColor color =
        isEnabled() ? style::link() : palette().color(QPalette::Disabled, QPalette::WindowText);
    setText(QString("<a href=\"%1\" style=\"color: %2\">%3</a>")
                .arg(url_.toString(QUrl::FullyEncoded).toHtmlEscaped(), color.name(), title_.toHtmlEscaped()));
}

void LinkLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange) showLink();
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    if (!activatesLink(event)) return QLabel::keyPressEvent(event);
    activate();
    event->accept();
}

void LinkLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    QPainter painter(this);
    style::paintFocusRing(painter, this, rect(), kRingRadius);
}

}  // namespace klarvesta
