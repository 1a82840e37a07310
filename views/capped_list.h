#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class QPushButton;
class QWidget;

// How many records a capped list reads: the latest `cap` under the tab's
// filters, or, after its "Показать все" button, every one of them until the
// filters are applied or cleared again (reset). The button shows only while
// the list leaves records out.
class CappedList
{
public:
    // The button is a child of `parent` named "<stem>_show_all_button"; a
    // click lists everything through `refresh`.
    CappedList(QWidget *parent, const QString &stem, int cap, std::function<void()> refresh);
    CappedList(const CappedList &) = delete;
    CappedList &operator=(const CappedList &) = delete;

    // The limit for the next read.
    int limit() const;
    bool showing_all() const { return showing_all_; }
    // Back to the cap, for the next read.
    void reset() { showing_all_ = false; }
    // After a fill of `shown` rows out of `matched`.
    void update(int shown, qint64 matched);

    QPushButton *button() const { return button_; }

    // A limit that reads every record.
    static constexpr int all_records = 2147483647;

private:
    int cap_;
    bool showing_all_ = false;
    QPushButton *button_;
};
