#include "TQtPrompt.h"

#include "PromptMessageBox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QVBoxLayout>

namespace tavlets::shell {

namespace {

QString Q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

} // namespace

QString QtFileFilter(const std::string& filter) {
    const QStringList parts = Q(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString name = parts[i];
        if (!name.contains(QLatin1Char('('))) {
            name += QStringLiteral(" (") + patterns + QLatin1Char(')');
        }
        filters << name;
    }
    return filters.join(QStringLiteral(";;"));
}

void TQtPrompt::ShowBusy(bool busy) {
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

PromptAnswer TQtPrompt::Ask(const std::string& caption, const std::string& text,
                            PromptButtons buttons, PromptIcon icon) {
    if (icon == PromptIcon::Error) {
        lastErrorCaption_ = caption;
    }
    // No parent: the box comes to the front even while another program has it.
    QMessageBox box;
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.raise();
    box.activateWindow();
    return AskInMessageBox(box, caption, text, buttons, icon);
}

std::optional<std::string> TQtPrompt::ChooseFile(const FileChoice& choice) {
    QString start = Q(choice.initialFolder);
    if (!choice.defaultName.empty()) {
        start += QLatin1Char('/') + Q(choice.defaultName);
    }
    const QString path =
        choice.folder      ? QFileDialog::getExistingDirectory(nullptr, Q(choice.caption), start)
        : choice.forSaving ? QFileDialog::getSaveFileName(nullptr, Q(choice.caption), start,
                                                          QtFileFilter(choice.filter))
                           : QFileDialog::getOpenFileName(nullptr, Q(choice.caption), start,
                                                          QtFileFilter(choice.filter));
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path.toStdString();
}

std::optional<std::string> TQtPrompt::EnterText(const std::string& caption,
                                                const std::string& label,
                                                const std::string& initial) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(nullptr, Q(caption), Q(label), QLineEdit::Normal, Q(initial), &ok);
    if (!ok) {
        return std::nullopt;
    }
    return text.toStdString();
}

std::optional<int> TQtPrompt::Choose(const ChoiceQuestion& question) {
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("frmPrompt"));
    dialog.setWindowTitle(Q(question.caption));
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(&dialog);
    auto* message = new QLabel(Q(question.message), &dialog);
    message->setObjectName(QStringLiteral("lblMessage"));
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    layout->addWidget(message);
    if (!question.text.empty()) {
        layout->addWidget(new QLabel(Q(question.text), &dialog));
    }
    auto* group = new QButtonGroup(&dialog);
    for (std::size_t i = 0; i < question.options.size(); ++i) {
        auto* option = new QRadioButton(Q(question.options[i]), &dialog);
        option->setChecked(int(i) == question.preset);
        group->addButton(option, int(i));
        layout->addWidget(option);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    buttons->setCenterButtons(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // A long message widens the box rather than wrapping.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    dialog.raise();
    dialog.activateWindow();
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const int chosen = group->checkedId();
    return chosen >= 0 ? chosen : question.preset;
}

} // namespace tavlets::shell
