#include "app/base/long_message_box.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {

// Room kept on the screen for the title bar, the button row and the margins.
constexpr int reserved_height = 180;
constexpr int minimum_text_height = 120;
constexpr int maximum_text_width = 600;

QRect available_geometry(const QWidget *parent)
{
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

LongMessageBox::LongMessageBox(QMessageBox::Icon icon, const QString &title, const QString &text, QWidget *parent)
    : QMessageBox(icon, title, text, QMessageBox::Ok, parent), owner_(parent ? parent->window() : nullptr)
{
    setObjectName(QStringLiteral("long_message_box"));
    // The events name what the user typed; shown as typed.
    setTextFormat(Qt::PlainText);
    if (owner_) {
        owner_->installEventFilter(this);
    }

    // A text taller than the screen allows goes into a read-only text view
    // in place of Qt's own label, which stays (hidden) as the box's text. The
    // view lays out only the lines in sight; the label would lay out every
    // line, again at each size the box tries. The height is told by the
    // number of lines: the label does not wrap plain text.
    auto *label = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    auto *grid = qobject_cast<QGridLayout *>(layout());
    const QRect screen = available_geometry(parent);
    const int text_limit = std::max(screen.height() - reserved_height, minimum_text_height);
    const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
    if (!label || !grid || lines * QFontMetrics(label->font()).lineSpacing() <= text_limit) {
        return;
    }
    const int text_width = std::min(maximum_text_width, screen.width() / 2);
    auto *view = new QPlainTextEdit(this);
    view->setObjectName(QStringLiteral("message_scroll"));
    view->setFrameShape(QFrame::NoFrame);
    view->setReadOnly(true);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    view->setFont(label->font());
    // The box's own background, as behind the label.
    QPalette colours = view->palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::Window));
    view->setPalette(colours);
    view->setPlainText(text);
    delete grid->replaceWidget(label, view);
    label->hide();
    view->setMinimumSize(text_width + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2, text_limit);
}

void LongMessageBox::showEvent(QShowEvent *event)
{
    // The box has its final size once Qt's own handling is done.
    QMessageBox::showEvent(event);
    centre_on_owner();
}

bool LongMessageBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == owner_ && isVisible() && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        centre_on_owner();
    }
    return QMessageBox::eventFilter(watched, event);
}

void LongMessageBox::centre_on_owner()
{
    if (!owner_ || !owner_->isVisible()) {
        return;
    }
    QRect box(QPoint(), frameGeometry().size());
    box.moveCenter(owner_->frameGeometry().center());
    move(box.topLeft());
}
