/*
 * Shows a box while a CopyJob runs, in one of two forms fixed at construction: a percentage for a
 * copy, or a busy bar with a cancel button for a check. The static run() ties the parts together:
 * it feeds the job's progress signal to the box, and its local dialog lives exactly as long as the
 * job's run.
 */
#include "tools/copy_progress_dialog.h"

#include "tools/core/copy_job.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CopyProgressDialog::CopyProgressDialog(const QString &lead, Kind kind, CopyJob &job, QWidget *parent)
    : QDialog(parent), lead_(lead), kind_(kind), job_(job)
{
    setObjectName(QStringLiteral("copy_progress_dialog"));
    setWindowTitle(lead);
    setWindowModality(Qt::WindowModal);
    if (kind_ == Kind::copy) {
        setWindowFlag(Qt::WindowCloseButtonHint, false);
    }
    auto *layout = new QVBoxLayout(this);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("copy_progress_label"));
    label_->setMinimumWidth(360);
    layout->addWidget(label_);
    bar_ = new QProgressBar(this);
    layout->addWidget(bar_);
    if (kind_ == Kind::check) {
        // No share to tell: the bar moves to and fro.
        bar_->setRange(0, 0);
        label_->setText(lead_);
        auto *buttons = new QDialogButtonBox(this);
        // Stays null for Kind::copy, so reject() has to test the kind before it touches the
        // button.
        cancel_ = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
        cancel_->setObjectName(QStringLiteral("cancel_button"));
        connect(buttons, &QDialogButtonBox::rejected, this, &CopyProgressDialog::reject);
        layout->addWidget(buttons);
    } else {
        bar_->setRange(0, 100);
        show_percent(0);
    }
}

void CopyProgressDialog::show_percent(int percent)
{
    if (kind_ == Kind::copy) {
        // arg() applies to the literal alone, so a "%1" inside the lead would stay as it is.
        label_->setText(lead_ + QStringLiteral(" %1 %").arg(percent));
        bar_->setValue(percent);
    }
}

// QDialog::reject() is not called, so Escape, the close button and "Отмена" leave the box open.
// After a cancel it stays, with the button disabled, until the job has wound down and run()
// returns.
void CopyProgressDialog::reject()
{
    if (kind_ == Kind::check && job_.running()) {
        cancel_->setEnabled(false);
        job_.stop();
    }
}

void CopyProgressDialog::run(QWidget *parent, CopyJob &job, const QString &lead, Kind kind)
{
    // A local object: the box goes, and its connection with it, also when run_to_end() throws.
    CopyProgressDialog dialog(lead, kind, job, parent ? parent->window() : nullptr);
    connect(&job, &CopyJob::progress, &dialog, &CopyProgressDialog::show_percent);
    dialog.show();
    job.run_to_end();
}
