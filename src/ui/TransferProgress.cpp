#include "TransferProgress.h"

#include "common/TCodePage.h"

#include <QHBoxLayout>

#include <algorithm>

namespace tavlets::ui {

TransferProgress::TransferProgress(QWidget* parent, QBoxLayout* layout)
    : status_(new QLabel(parent)), bar_(new QProgressBar(parent)), name_(new QLabel(parent)),
      count_(new QLabel(parent)), bounce_(bar_) {
    status_->setObjectName(QStringLiteral("pnlStatus"));
    layout->addWidget(status_);
    bar_->setTextVisible(false);
    auto* row = new QHBoxLayout;
    row->addWidget(bar_, 1);
    row->addWidget(name_);
    row->addWidget(count_);
    layout->addLayout(row);
    bar_->hide();
}

void TransferProgress::Begin(const QString& status, int total) {
    done_ = 0;
    total_ = total;
    status_->setText(status);
    bar_->setRange(0, std::max(1, total));
    bar_->setValue(0);
    bar_->show();
}

int TransferProgress::Step(const std::string& name) {
    ++done_;
    name_->setText(QString::fromStdString(AnsiCodePage().ToUtf8(name)));
    count_->setText(QStringLiteral("%1/%2").arg(done_).arg(total_));
    bounce_.Step();
    return done_;
}

void TransferProgress::End() {
    bar_->hide();
    status_->clear();
}

} // namespace tavlets::ui
