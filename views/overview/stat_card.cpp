#include "views/overview/stat_card.h"

#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

StatCard::StatCard(const QString &title, const QString &background, const QString &border, QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    // The frame alone carries the border: its labels sit flat inside it.
    setStyleSheet(QStringLiteral("StatCard { background-color: %1; border: 2px solid %2; border-radius: 10px; "
                                 "padding: 2px; } QLabel { color: #212121; background-color: %1; border: none; "
                                 "padding: 0px; }")
                      .arg(background, border));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(2);

    auto *title_label = new QLabel(title, this);
    title_label->setObjectName(QStringLiteral("title"));
    title_label->setAlignment(Qt::AlignCenter);
    title_label->setFont(QFont(QStringLiteral("Arial"), 9, QFont::Bold));
    layout->addWidget(title_label);

    value_label_ = new QLabel(QStringLiteral("0"), this);
    value_label_->setAlignment(Qt::AlignCenter);
    value_label_->setFont(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
    layout->addWidget(value_label_);
}
