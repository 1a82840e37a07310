#include "views/overview/stat_card.h"

#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

QString StatCard::style_rule(const QString &object_name, const QString &background, const QString &border)
{
    // The card's own text colour: the light card reads alike in either theme.
    // The labels pad little, so that the cards leave a laptop screen room
    // for the tables and the quick-access panel.
    return QStringLiteral("#%1, #%1 QLabel { background-color: %2; color: #212121; border: 2px solid %3; "
                          "border-radius: 10px; padding: 5px; }\n#%1 QLabel { padding: 0px; }\n")
        .arg(object_name, background, border);
}

StatCard::StatCard(const QString &title, QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);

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
