#include "tools/copy_progress_dialog.h"

#include "tools/copy_job.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

CopyProgressDialog::CopyProgressDialog(const QString &lead, QWidget *parent) : QDialog(parent), lead_(lead)
{
    setObjectName(QStringLiteral("copy_progress_dialog"));
    setWindowTitle(lead);
    setWindowModality(Qt::WindowModal);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("copy_progress_label"));
    label_->setMinimumWidth(360);
    layout->addWidget(label_);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    layout->addWidget(bar_);
    show_percent(0);
}

void CopyProgressDialog::show_percent(int percent)
{
    label_->setText(lead_ + QStringLiteral(" %1 %").arg(percent));
    bar_->setValue(percent);
}

void CopyProgressDialog::run(QWidget *parent, CopyJob &job, const QString &lead)
{
    CopyProgressDialog dialog(lead, parent ? parent->window() : nullptr);
    connect(&job, &CopyJob::progress, &dialog, &CopyProgressDialog::show_percent);
    dialog.show();
    job.run_to_end();
}
