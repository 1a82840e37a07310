#include "app/base/long_message_box.h"

#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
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

    // Qt's own text label: moved, whole, into a scroll area when it is
    // taller than the screen allows.
    auto *label = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    auto *grid = qobject_cast<QGridLayout *>(layout());
    const QRect screen = available_geometry(parent);
    const int text_limit = std::max(screen.height() - reserved_height, minimum_text_height);
    if (!label || !grid || label->sizeHint().height() <= text_limit) {
        return;
    }
    const int text_width = std::min(label->sizeHint().width(), std::min(maximum_text_width, screen.width() / 2));
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("message_scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    delete grid->replaceWidget(label, scroll);
    label->setWordWrap(true);
    scroll->setWidget(label);
    scroll->setMinimumSize(text_width + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2, text_limit);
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
