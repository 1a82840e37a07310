/*
 * Switches a list between its cap and all its records through one flag, which a click sets and
 * reset clears. After each fill, update decides from the counts whether the button is needed.
 */
#include "views/capped_list.h"

#include "views/field_builders.h"

#include <QPushButton>

#include <utility>

CappedList::CappedList(QWidget *parent, const QString &stem, int cap, std::function<void()> refresh)
    : cap_(cap)
    , button_(field_builders::make_button(parent, stem + QStringLiteral("_show_all_button"),
                                          QStringLiteral("Показать все")))
{
    button_->setFlat(true);
    // A link in the theme's own link colour, so it reads as one to click.
    button_->setStyleSheet(QStringLiteral(
        "QPushButton { color: palette(link); text-decoration: underline; border: none; padding: 2px 4px; }"));
    button_->setCursor(Qt::PointingHandCursor);
    button_->setToolTip(QStringLiteral("Показать все записи периода, пока фильтры не применены снова"));
    button_->hide();
    // The flag is set before refresh runs, so a read made there already gets all_records from
    // limit(). The lambda holds `this` while the connection lasts as long as the button, so this
    // object must outlive the clicks.
    QObject::connect(button_, &QPushButton::clicked, button_, [this, refresh = std::move(refresh)] {
        showing_all_ = true;
        refresh();
    });
}

int CappedList::limit() const
{
    return showing_all_ ? all_records : cap_;
}

void CappedList::update(int shown, qint64 matched)
{
    // 100 rows shown of 250 matched show the button; 250 of 250 hide it.
    button_->setVisible(matched > shown);
}
