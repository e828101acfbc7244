// The editor's work with the file: opening a tavlet, saving it, the close
// question, text import and export, printing, and what is kept between runs.

#include "TfrmEditor.h"

#include "DocumentToRtf.h"
#include "QtFormWindow.h"
#include "RtfToDocument.h"
#include "TToolbarStore.h"

#include "common/TCodePage.h"
#include "config/TConfigManager.h"
#include "platform/ReadSmallFile.h"
#include "store/TDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>

#include <algorithm>

namespace tavlets::ui {

namespace {

constexpr const char* kTextFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
constexpr std::size_t kNameLength = NameLength;

// Stored plain text (ANSI, "\r\n" line ends) for a box, and back.
QString FromStored(const std::string& ansi) {
    QString text = QString::fromStdString(AnsiCodePage().ToUtf8(ansi));
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    return text;
}

std::string ToStored(QString text) {
    text.replace(QChar::LineSeparator, '\n');
    text.replace(QChar::ParagraphSeparator, '\n');
    text.replace(QChar::Nbsp, QChar(0xA0));
    std::string ansi = AnsiCodePage().FromUtf8(text.toStdString());
    std::string out;
    out.reserve(ansi.size() + ansi.size() / 16);
    for (const char c : ansi) {
        if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

TTavletHead TfrmEditor::NewTavletHead(const config::TConfigManager& config,
                                      std::int32_t categoryId) {
    TTavletHead head{};
    head.Enabled = 1;
    head.ReplLen = 0;
    head.UseClipboard = config.Integer("Execution") == 0 ? 1 : 0;
    head.CaseMode = static_cast<std::uint8_t>(config.Integer("Case Sensitive"));
    head.KeyDelay = static_cast<std::uint32_t>(std::max(0, config.Integer("Text Delay")));
    head.UseGlobal = 1;
    head.NoRemove = config.Boolean("No Remove") ? 1 : 0;
    head.CategoryId = categoryId == -2 ? -1 : categoryId;
    return head;
}

std::string TfrmEditor::CurrentFile() const {
    return ctx_.Config.Text("Current File");
}

void TfrmEditor::OpenNew(std::int32_t categoryId) {
    head_ = NewTavletHead(ctx_.Config, categoryId);
    replacement_.clear();
    notes_.clear();
    scopes_ = TScopeArray();
    globalScope_ = 1;
    recordId_ = -1;
    newMode_ = true;
    LoadRecordIntoControls();
    SetModified(true);
}

bool TfrmEditor::OpenTavlet(std::int32_t recordId) {
    const std::string file = CurrentFile();
    TTavletHead head{};
    std::string text;
    std::string notes;
    if (!ctx_.Database.LoadTavlet(file, recordId, head, text, notes)) {
        return false;
    }
    TScopeArray scopes;
    std::uint8_t global = 1;
    ctx_.Database.LoadScope(file, recordId, scopes, global);
    head_ = head;
    replacement_ = std::move(text);
    notes_ = std::move(notes);
    scopes_ = std::move(scopes);
    globalScope_ = global;
    recordId_ = recordId;
    newMode_ = false;
    LoadRecordIntoControls();
    SetModified(false);
    return true;
}

void TfrmEditor::RunNew(TEditorContext context, QWidget* parent, std::int32_t categoryId) {
    TfrmEditor editor(std::move(context), parent);
    editor.OpenNew(categoryId);
    editor.Exec();
}

void TfrmEditor::RunEdit(TEditorContext context, QWidget* parent, std::int32_t recordId) {
    TfrmEditor editor(std::move(context), parent);
    if (editor.OpenTavlet(recordId)) {
        editor.Exec();
    }
}

void TfrmEditor::Exec() {
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(this, &TfrmEditor::Closed, &loop, &QEventLoop::quit);
    show();
    loop.exec();
}

void TfrmEditor::LoadRecordIntoControls() {
    loading_ = true;
    edtName->setText(QString::fromStdString(AnsiCodePage().ToUtf8(head_.Name.View())));
    mmNotes->setPlainText(FromStored(notes_));
    QTextDocument& doc = *mmKeys->document();
    if (head_.RichText != 0) {
        cbxRichText->setChecked(true);
        if (!RtfToDocument(replacement_, doc)) {
            mmKeys->setPlainText(FromStored(replacement_));
        }
    } else {
        cbxRichText->setChecked(false);
        mmKeys->setPlainText(FromStored(replacement_));
        QTextCursor all(&doc);
        all.select(QTextCursor::Document);
        QTextCharFormat script;
        script.setFont(mmKeys->font());
        all.mergeCharFormat(script);
    }
    doc.clearUndoRedoStacks();
    QTextCursor start(&doc);
    mmKeys->setTextCursor(start);
    tbrRichText->setVisible(cbxRichText->isChecked());
    loading_ = false;
    UpdateFormatControls();
    UpdateEditCommands();
    EnableDisable();
}

void TfrmEditor::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (positioned_) {
        return;
    }
    positioned_ = true;
    QtFormWindow form(*this);
    QtScreenLayout screen;
    ctx_.Config.AdjustFormPos(form, screen, objectName().toStdString(), 0);
    if (const auto layout = TToolbarStore(ctx_.Config).Load(TToolbarOwner::Editor)) {
        restoreState(QByteArray(layout->data(), qsizetype(layout->size())));
    }
    if (newMode_) {
        edtName->setFocus();
    } else {
        mmKeys->setFocus();
    }
    SetModified(newMode_ || modified_);
    UpdateFormatControls();
    UpdateEditCommands();
    EnableDisable();
}

bool TfrmEditor::KeepsEveryCharacter(bool rich) {
    // Plain texts, names and notes are kept in the code page: a character it
    // has no place for would be saved as '?'. Rich text keeps any character.
    struct Part {
        const char* what;
        QString text;
    };
    const Part parts[] = {{"original tavlet", edtName->text()},
                          {"text", rich ? QString() : mmKeys->toPlainText()},
                          {"notes", mmNotes->toPlainText()}};
    for (const Part& part : parts) {
        const std::string lacking = AnsiCodePage().Lacking(part.text.toStdString());
        if (lacking.empty()) {
            continue;
        }
        ctx_.Prompt.ShowError(
            "Error",
            std::string("The ") + part.what +
                " holds characters that cannot be saved in it: " + lacking + "\r\n" +
                (part.what == std::string("text") ? "Tick Rich Text to keep them, or remove them."
                                                  : "Please remove them.") +
                "\r\n" + "Please correct.");
        return false;
    }
    return true;
}

bool TfrmEditor::SaveEditedTavlet() {
    const std::string file = CurrentFile();
    config::Globals& globals = ctx_.Config.GetGlobals();
    if (!globals.CanOpenForWriting(file)) {
        ctx_.Prompt.ShowError(
            "Error", AnsiCodePage().ToUtf8("Cannot change this file: \r\n  " + file + "\r\n\r\n" +
                                           "Due to the following:" + "\r\n" + "  " +
                                           globals.LastFileError() + "\r\n\r\n" +
                                           "Please make sure that the file is not read only and "
                                           "that you have permission to write to the file."));
        return false;
    }
    const std::string name = AnsiCodePage().FromUtf8(edtName->text().toStdString());
    if (name.empty()) {
        ctx_.Prompt.ShowError("Error", "You must specify the original tavlet.\r\nPlease correct.");
        return false;
    }
    if (name.size() > kNameLength &&
        ctx_.Prompt.Ask("Tavlet Too Long",
                        "Your original tavlet is more than " + std::to_string(kNameLength) +
                            " characters." + "\r\n" +
                            "If you continue to save, your tavlet will be truncated." + "\r\n" +
                            "\r\n" + "Do you want to continue?",
                        PromptButtons::YesNo, PromptIcon::Warning) != PromptAnswer::Yes) {
        return false;
    }
    const bool rich = cbxRichText->isChecked();
    if (!KeepsEveryCharacter(rich)) {
        return false;
    }
    TTavletHead head = head_;
    head.Name.Assign(std::string_view(name).substr(0, kNameLength));
    const std::string text =
        rich ? DocumentToRtf(*mmKeys->document()) : ToStored(mmKeys->toPlainText());
    head.RichText = rich ? 1 : 0;
    const std::string notes = ToStored(mmNotes->toPlainText());
    std::int32_t id = newMode_ ? -1 : recordId_;

    std::string failure;
    if (ctx_.Database.LockFile(file)) {
        try {
            id = ctx_.Database.SaveTavlet(file, id, notes, text, head);
            if (id != -1) {
                ctx_.Database.SaveScope(file, id, scopes_, globalScope_);
            }
            ctx_.Database.UnlockFile(file); // writes the tavlet and its scope, or raises
        } catch (const std::exception& error) {
            failure = error.what();
            id = -1;
            ctx_.Database.UnlockFile(file); // nothing of the save is written
        }
    } else {
        id = -1;
        ctx_.Database.UnlockFile(file);
    }
    if (!failure.empty()) {
        ctx_.Prompt.ShowError("Error", "The tavlet could not be saved:\r\n" + failure);
    }
    if (id != -1) {
        head_ = head;
        replacement_ = text;
        notes_ = notes;
        recordId_ = id;
        newMode_ = false;
        SetModified(false);
        emit TavletSaved(id);
    }
    if (ctx_.ClearTypedBuffer) {
        ctx_.ClearTypedBuffer();
    }
    return id != -1;
}

void TfrmEditor::closeEvent(QCloseEvent* event) {
    if (modified_) {
        const PromptAnswer answer = ctx_.Prompt.Ask(
            "Confirm Save", "The tavlet has been modified.\r\nDo you want to save the changes?",
            PromptButtons::YesNoCancel, PromptIcon::Question);
        if (answer == PromptAnswer::Yes) {
            if (!SaveEditedTavlet()) {
                event->ignore();
                return;
            }
        } else if (answer != PromptAnswer::No && !sessionEnding_) {
            event->ignore();
            return;
        }
    }
    StoreOnClose();
    event->accept();
    emit Closed();
}

void TfrmEditor::StoreOnClose() {
    QtFormWindow form(*this);
    QtScreenLayout screen;
    ctx_.Config.SaveFormPos(form, screen, objectName().toStdString());
    const QByteArray state = saveState();
    TToolbarStore(ctx_.Config)
        .Save(TToolbarOwner::Editor, std::string(state.constData(), std::size_t(state.size())));
}

void TfrmEditor::ImportTextFile() {
    FileChoice choice;
    choice.caption = "Select a Text File";
    choice.filter = kTextFilter;
    choice.defaultName = "*.txt";
    const std::optional<std::string> path = ctx_.Prompt.ChooseFile(choice);
    if (!path) {
        return;
    }
    platform::FileError error;
    platform::FileSystem& files = ctx_.Config.GetGlobals().Files();
    // A replacement text of more than a few megabytes is no tavlet's: a
    // larger file is not taken into memory and the box.
    constexpr std::uint64_t kMaxTextFileBytes = platform::MaxSmallFileBytes;
    if (const auto file =
            files.Open(*path, platform::fm::OpenRead | platform::fm::ShareDenyNone, error);
        file && file->Size() > kMaxTextFileBytes) {
        ctx_.Prompt.ShowError("Error", "Could not read the file, \"" + *path +
                                           "\", due to the following error:\r\n" +
                                           "It is larger than 16 MB, more than a tavlet holds.");
        return;
    }
    const std::optional<std::string> bytes = files.ReadAll(*path, error);
    if (!bytes) {
        ctx_.Prompt.ShowError("Error", "Could not read the file, \"" + *path +
                                           "\", due to the following error:\r\n" + error.message);
        return;
    }
    if (!RtfToDocument(*bytes, *mmKeys->document())) {
        mmKeys->setPlainText(FromStored(*bytes));
    }
    SetModified(true);
    mmKeys->setFocus();
}

void TfrmEditor::ExportTextFile() {
    FileChoice choice;
    choice.caption = "Save as Text File";
    choice.filter = kTextFilter;
    choice.defaultName = "*.txt";
    choice.forSaving = true;
    std::optional<std::string> path = ctx_.Prompt.ChooseFile(choice);
    if (!path) {
        return;
    }
    if (path->find('.', path->find_last_of('/') + 1) == std::string::npos) {
        *path += ".txt";
    }
    // A plain tavlet is written as the text it is; a rich one as its document.
    const std::string bytes = cbxRichText->isChecked() ? DocumentToRtf(*mmKeys->document())
                                                       : ToStored(mmKeys->toPlainText());
    platform::FileError error;
    if (!ctx_.Config.GetGlobals().Files().WriteAllAtomic(*path, bytes, error)) {
        ctx_.Prompt.ShowError("Error", "Could not write the file, \"" + *path +
                                           "\", due to the following error:\r\n" + error.message);
    }
}

void TfrmEditor::PrintWithDialog() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PrintTo(printer);
    QApplication::restoreOverrideCursor();
}

void TfrmEditor::PrintTo(QPagedPaintDevice& device) {
    QPainter painter;
    if (!painter.begin(&device)) {
        ctx_.Prompt.ShowError("Error", "The printer could not be started.");
        return;
    }
    QFont font("MS Sans Serif");
    font.setPointSize(8);
    painter.setPen(Qt::black);
    const int pageWidth = device.width();
    const int pageHeight = device.height();
    const int x = pageWidth / 17;
    const int u = pageHeight / 22;
    const int printable = pageWidth - 2 * x;
    int page = 0;
    int y = 0;
    int lineHeight = 0;
    const QString name = edtName->text();
    const auto header = [&] {
        ++page;
        if (page > 1) {
            device.newPage();
        }
        QFont bold = font;
        bold.setBold(true);
        painter.setFont(bold);
        const QFontMetrics metrics(bold, &device);
        lineHeight = metrics.height();
        painter.drawText(x, u, "Tavlet:");
        painter.drawText(x + metrics.horizontalAdvance("Tavlet:  "), u, name);
        const QString number = QString::number(page);
        painter.drawText((pageWidth - metrics.horizontalAdvance(number)) / 2, 21 * u, number);
        y = u + 2 * lineHeight;
    };
    const auto printLine = [&](const QString& line) {
        painter.drawText(x, y, line);
        y += lineHeight;
        if (y >= 20 * u) {
            header();
        }
    };
    header();
    const QFontMetrics metrics(painter.font(), &device);
    for (QTextBlock block = mmKeys->document()->begin(); block.isValid(); block = block.next()) {
        for (const QString& line : block.text().split(QChar::LineSeparator)) {
            const int space = line.left(line.size() - 1).lastIndexOf(' ');
            if (metrics.horizontalAdvance(line) > printable && space >= 0) {
                printLine(line.left(space + 1));
                printLine(line.mid(space + 1));
            } else {
                printLine(line);
            }
        }
    }
    painter.end();
}

} // namespace tavlets::ui
