#include "TfrmEditor.h"

#include "BasicColours.h"
#include "THelp.h"
#include "TSpellUnderline.h"
#include "TfrmFindReplace.h"

#include "common/TCodePage.h"
#include "config/TConfigManager.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace tavlets::ui {

namespace {

struct MiscKey {
    const char* item;
    const char* tag;
};
constexpr MiscKey kMiscKeys[] = {
    {"Tab", "<TAB>"},           {"Arrow Left", "<ARROW LEFT>"}, {"Arrow Right", "<ARROW RIGHT>"},
    {"Arrow Up", "<ARROW UP>"}, {"Arrow Down", "<ARROW DOWN>"}, {"Backspace", "<BACKSPACE>"},
    {"Insert", "<INSERT>"},     {"Delete", "<DELETE>"},         {"Home", "<HOME>"},
    {"End", "<END>"},           {"Page Up", "<PAGE UP>"},       {"Page Down", "<PAGE DOWN>"},
    {"Esc", "<ESC>"},           {"Shift", "<SHIFT>"},           {"Control", "<CONTROL>"},
    {"Alt", "<ALT>"},           {"Left Win", "<LEFTWIN>"},      {"Right Win", "<RIGHTWIN>"},
};

constexpr int kFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// Whether the selection, or with nothing selected the caret's format, is
// already shown at the point size; characters without a size of their own
// take the box's font.
bool AllOfSize(const QTextEdit& box, int size) {
    const auto sizeOf = [&box](const QTextCharFormat& format) {
        return format.fontPointSize() > 0 ? format.fontPointSize() : box.font().pointSizeF();
    };
    const QTextCursor cursor = box.textCursor();
    if (!cursor.hasSelection()) {
        return sizeOf(box.currentCharFormat()) == size;
    }
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    for (QTextBlock block = box.document()->findBlock(start);
         block.isValid() && block.position() < end; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() < end && fragment.position() + fragment.length() > start &&
                sizeOf(fragment.charFormat()) != size) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

TfrmEditor::TfrmEditor(TEditorContext context, QWidget* parent)
    : QMainWindow(parent), ctx_(std::move(context)), search_(ctx_.Prompt) {
    setObjectName("frmEditor");
    setWindowTitle("Modify Keys");
    setAttribute(Qt::WA_DeleteOnClose, false);
    BuildActions();
    BuildMenus();
    BuildToolbar();
    BuildPanels();
    ConnectCommands();
    ApplyScriptFont();
    if (ctx_.Config.Boolean("Spell As You Type")) {
        SetSpellAsYouType(true);
    }
    resize(640, 420);
}

TfrmEditor::~TfrmEditor() = default;

QAction* TfrmEditor::MakeAction(EditorCommand command, const QString& caption,
                                const QKeySequence& shortcut) {
    auto* action = new QAction(caption, this);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
    }
    actions_[command] = action;
    return action;
}

void TfrmEditor::MarkComing(EditorCommand command, const QString& what) {
    QAction* action = actions_.at(command);
    action->setEnabled(false);
    action->setToolTip(what);
    action->setStatusTip(what);
}

QAction* TfrmEditor::Action(EditorCommand command) const {
    const auto it = actions_.find(command);
    return it == actions_.end() ? nullptr : it->second;
}

void TfrmEditor::BuildActions() {
    using C = EditorCommand;
    MakeAction(C::Save, "&Save", QKeySequence("Ctrl+S"));
    MakeAction(C::SaveAndClose, "Save and C&lose");
    MakeAction(C::ImportText, "&Import Text File...");
    MakeAction(C::ExportText, "&Export As Text File...");
    MakeAction(C::Print, "&Print...");
    MakeAction(C::Exit, "E&xit", QKeySequence("Ctrl+F4"));
    MakeAction(C::Undo, "&Undo", QKeySequence("Ctrl+Z"));
    MakeAction(C::Cut, "Cu&t", QKeySequence("Ctrl+X"));
    MakeAction(C::Copy, "&Copy", QKeySequence("Ctrl+C"));
    MakeAction(C::Paste, "&Paste", QKeySequence("Ctrl+V"));
    MakeAction(C::Delete, "&Delete", QKeySequence("Ctrl+D"));
    MakeAction(C::Find, "&Find...", QKeySequence("Ctrl+F"));
    MakeAction(C::FindAgain, "Find &Again...", QKeySequence("F3"));
    MakeAction(C::SearchReplace, "Search and &Replace...", QKeySequence("Ctrl+R"));
    MakeAction(C::SelectAll, "Select &All", QKeySequence("Ctrl+A"));
    MakeAction(C::Options, "&Options");
    MakeAction(C::Symbols, "&Symbols");
    MakeAction(C::DateTime, "&Date/Time");
    MakeAction(C::SpellCheck, "Spell &Check");
    MakeAction(C::IncludeWords, "I&nclude Words...");
    MakeAction(C::ExcludeWords, "E&xclude Words...");
    MakeAction(C::SpellAsYouType, "Check Spelling As You &Type")->setCheckable(true);
    MakeAction(C::Delay, "D&elay");
    MakeAction(C::WaitForKeypress, "&Wait for Keypress");
    MakeAction(C::Help, "&Help");
    for (const C c : {C::Bold, C::Italics, C::Underline, C::Strikeout, C::AlignLeft, C::AlignCenter,
                      C::AlignRight}) {
        static const std::map<C, const char*> captions = {{C::Bold, "Bold"},
                                                          {C::Italics, "Italics"},
                                                          {C::Underline, "Underline"},
                                                          {C::Strikeout, "Strikeout"},
                                                          {C::AlignLeft, "Align Left"},
                                                          {C::AlignCenter, "Align Center"},
                                                          {C::AlignRight, "Align Right"}};
        MakeAction(c, captions.at(c))->setCheckable(true);
    }
}

void TfrmEditor::BuildMenus() {
    using C = EditorCommand;
    QMenuBar* bar = menuBar();
    bar->setObjectName("Menu Bar");
    QMenu* file = bar->addMenu("&File");
    file->addActions({Action(C::Save), Action(C::SaveAndClose)});
    file->addSeparator();
    file->addActions({Action(C::ImportText), Action(C::ExportText)});
    file->addSeparator();
    file->addAction(Action(C::Print));
    file->addSeparator();
    file->addAction(Action(C::Exit));

    QMenu* edit = bar->addMenu("&Edit");
    edit->addAction(Action(C::Undo));
    edit->addSeparator();
    edit->addActions({Action(C::Cut), Action(C::Copy), Action(C::Paste), Action(C::Delete)});
    edit->addSeparator();
    edit->addActions({Action(C::Find), Action(C::FindAgain), Action(C::SearchReplace)});
    edit->addSeparator();
    edit->addAction(Action(C::SelectAll));
    connect(edit, &QMenu::aboutToShow, this, &TfrmEditor::UpdateEditCommands);

    MiscKeyMenu = new QMenu("&Misc Key", this);
    for (const MiscKey& key : kMiscKeys) {
        const QString tag = key.tag;
        MiscKeyMenu->addAction(key.item, this, [this, tag] { InsertTag(tag); });
    }
    QMenu* misc = bar->addMenu("&Misc");
    misc->setToolTipsVisible(true);
    misc->addAction(Action(C::Options));
    misc->addSeparator();
    misc->addMenu(MiscKeyMenu);
    misc->addActions({Action(C::Symbols), Action(C::DateTime)});
    misc->addSeparator();
    misc->addActions({Action(C::SpellCheck), Action(C::SpellAsYouType), Action(C::IncludeWords),
                      Action(C::ExcludeWords), Action(C::Delay), Action(C::WaitForKeypress)});

    QMenu* help = bar->addMenu("&Help");
    help->setToolTipsVisible(true);
    help->addAction(Action(C::Help));

    InsertMenu = new QMenu(this);
    InsertMenu->setToolTipsVisible(true);
    InsertMenu->addMenu(MiscKeyMenu);
    InsertMenu->addActions({Action(C::Symbols), Action(C::DateTime)});
    InsertMenu->addSeparator();
    InsertMenu->addActions({Action(C::Delay), Action(C::WaitForKeypress)});

    ReplacementMenu = new QMenu(this);
    ReplacementMenu->addActions(
        {Action(C::Undo), Action(C::Cut), Action(C::Copy), Action(C::Paste), Action(C::Delete)});
    ReplacementMenu->addSeparator();
    ReplacementMenu->addAction(Action(C::SelectAll));
}

void TfrmEditor::BuildToolbar() {
    using C = EditorCommand;
    MainToolbar = addToolBar("Main Toolbar");
    MainToolbar->setObjectName("Main Toolbar");
    MainToolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const auto icon = [this](QStyle::StandardPixmap pixmap) {
        return style()->standardIcon(pixmap);
    };
    Action(C::Save)->setIcon(icon(QStyle::SP_DialogSaveButton));
    Action(C::SaveAndClose)->setIcon(icon(QStyle::SP_DialogApplyButton));
    Action(C::Print)->setIcon(icon(QStyle::SP_FileDialogDetailedView));
    Action(C::Undo)->setIcon(icon(QStyle::SP_ArrowBack));
    Action(C::Options)->setIcon(icon(QStyle::SP_FileDialogInfoView));
    Action(C::SpellCheck)->setIcon(icon(QStyle::SP_DialogYesButton));
    MainToolbar->addAction(Action(C::Save));
    MainToolbar->addSeparator();
    MainToolbar->addAction(Action(C::SaveAndClose));
    MainToolbar->addSeparator();
    MainToolbar->addAction(Action(C::Print));
    MainToolbar->addSeparator();
    MainToolbar->addActions({Action(C::Cut), Action(C::Copy), Action(C::Paste), Action(C::Undo)});
    MainToolbar->addSeparator();
    MainToolbar->addAction(Action(C::Options));
    MainToolbar->addSeparator();
    MainToolbar->addAction(Action(C::SpellCheck));
}

void TfrmEditor::BuildRichToolbar() {
    using C = EditorCommand;
    tbrRichText = new QToolBar("tbrRichText");
    tbrRichText->setObjectName("tbrRichText");
    tbrRichText->addActions(
        {Action(C::Bold), Action(C::Italics), Action(C::Underline), Action(C::Strikeout)});
    tbrRichText->addSeparator();
    tbrRichText->addActions({Action(C::AlignLeft), Action(C::AlignCenter), Action(C::AlignRight)});
    tbrRichText->addSeparator();
    QFont bold = tbrRichText->font();
    Action(C::Bold)->setText("B");
    Action(C::Italics)->setText("I");
    Action(C::Underline)->setText("U");
    Action(C::Strikeout)->setText("S");
    Action(C::Bold)->setToolTip("Bold");
    Action(C::Italics)->setToolTip("Italics");
    Action(C::Underline)->setToolTip("Underline");
    Action(C::Strikeout)->setToolTip("Strikeout");
    Action(C::AlignLeft)->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    Action(C::AlignCenter)->setIcon(style()->standardIcon(QStyle::SP_TitleBarShadeButton));
    Action(C::AlignRight)->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));

    cmbxColor = new QComboBox;
    cmbxColor->setObjectName("cmbxColor");
    for (const NamedColour& c : BasicColours()) {
        AddColourItem(cmbxColor, c.name, c.colour);
    }
    tbrRichText->addWidget(cmbxColor);
    cmbxFont = new QFontComboBox;
    cmbxFont->setObjectName("cmbxFont");
    tbrRichText->addWidget(cmbxFont);
    cxcbxSize = new QComboBox;
    cxcbxSize->setObjectName("cxcbxSize");
    cxcbxSize->setEditable(true);
    for (const int size : kFontSizes) {
        cxcbxSize->addItem(QString::number(size));
    }
    cxcbxSize->setValidator(
        new QRegularExpressionValidator(QRegularExpression("\\s*[0-9]{0,2}\\s*"), cxcbxSize));
    cxcbxSize->installEventFilter(this);
    tbrRichText->addWidget(cxcbxSize);
    tbrRichText->hide();
}

void TfrmEditor::BuildPanels() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);

    auto* caption = new QWidget(central);
    caption->setObjectName("pnlCaption");
    auto* row = new QHBoxLayout(caption);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel("Original Tavlet:", caption));
    edtName = new QLineEdit(caption);
    edtName->setObjectName("edtName");
    edtName->setMaxLength(static_cast<int>(NameLength));
    edtName->installEventFilter(this);
    row->addWidget(edtName, 1);
    btnInsert = new QPushButton("&Insert", caption);
    btnInsert->setObjectName("btnInsert");
    btnInsert->setMenu(InsertMenu);
    btnReplaceWord = new QPushButton("&Replace Word", caption);
    btnReplaceWord->setObjectName("btnReplaceWord");
    btnScope = new QPushButton("Sco&pe", caption);
    btnScope->setObjectName("btnScope");
    row->addWidget(btnInsert);
    row->addWidget(btnReplaceWord);
    row->addWidget(btnScope);
    layout->addWidget(caption);

    pnlPlaybackBar = new TPlaybackBar(central);
    auto* barRow = new QHBoxLayout;
    barRow->addWidget(pnlPlaybackBar);
    barRow->addStretch(1);
    layout->addLayout(barRow);

    auto* splitter = new QSplitter(Qt::Horizontal, central);
    splitter->setObjectName("Splitter");
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QHBoxLayout;
    heading->addWidget(new QLabel("  Replacement Text", left));
    heading->addStretch(1);
    cbxRichText = new QCheckBox("Playback rich text", left);
    cbxRichText->setObjectName("cbxRichText");
    heading->addWidget(cbxRichText);
    leftLayout->addLayout(heading);
    BuildRichToolbar();
    tbrRichText->setParent(left);
    leftLayout->addWidget(tbrRichText);
    mmKeys = new QTextEdit(left);
    mmKeys->setObjectName("mmKeys");
    mmKeys->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmKeys->setContextMenuPolicy(Qt::CustomContextMenu);
    mmKeys->installEventFilter(this);
    leftLayout->addWidget(mmKeys, 1);

    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(new QLabel("  Notes", right));
    mmNotes = new QPlainTextEdit(right);
    mmNotes->setObjectName("mmNotes");
    rightLayout->addWidget(mmNotes, 1);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    setCentralWidget(central);
}

void TfrmEditor::ConnectCommands() {
    using C = EditorCommand;
    ConnectDialogCommands();
    connect(Action(C::Help), &QAction::triggered, this, [this] { ShowHelp(this, kHelpTopic); });
    InstallHelpKey(this, kHelpTopic);
    connect(Action(C::Save), &QAction::triggered, this, [this] { SaveEditedTavlet(); });
    connect(Action(C::SaveAndClose), &QAction::triggered, this, [this] {
        SaveEditedTavlet();
        close();
    });
    connect(Action(C::ImportText), &QAction::triggered, this, &TfrmEditor::ImportTextFile);
    connect(Action(C::ExportText), &QAction::triggered, this, &TfrmEditor::ExportTextFile);
    connect(Action(C::Print), &QAction::triggered, this, &TfrmEditor::PrintWithDialog);
    connect(Action(C::Exit), &QAction::triggered, this, &QWidget::close);
    connect(Action(C::Undo), &QAction::triggered, mmKeys, &QTextEdit::undo);
    connect(Action(C::Cut), &QAction::triggered, this, [this] {
        if (edtName->hasFocus()) {
            edtName->cut();
        } else {
            mmKeys->cut();
        }
    });
    connect(Action(C::Copy), &QAction::triggered, this, [this] {
        if (edtName->hasFocus()) {
            edtName->copy();
        } else {
            mmKeys->copy();
        }
    });
    connect(Action(C::Paste), &QAction::triggered, this, [this] {
        if (edtName->hasFocus()) {
            edtName->paste();
        } else if (mmNotes->hasFocus()) {
            mmNotes->paste();
        } else {
            mmKeys->paste();
        }
    });
    connect(Action(C::Delete), &QAction::triggered, this,
            [this] { mmKeys->textCursor().removeSelectedText(); });
    connect(Action(C::SelectAll), &QAction::triggered, this, [this] {
        mmKeys->selectAll();
        mmKeys->setFocus();
    });
    connect(Action(C::Find), &QAction::triggered, this, [this] { OpenFind(false); });
    connect(Action(C::SearchReplace), &QAction::triggered, this, [this] { OpenFind(true); });
    connect(Action(C::FindAgain), &QAction::triggered, this, &TfrmEditor::FindAgain);

    connect(edtName, &QLineEdit::textChanged, this, [this] {
        if (!loading_) {
            SetModified(true);
        }
        EnableDisable();
    });
    connect(edtName, &QLineEdit::selectionChanged, this, &TfrmEditor::UpdateEditCommands);
    connect(mmKeys->document(), &QTextDocument::contentsChanged, this, [this] {
        if (!loading_) {
            SetModified(true);
        }
        UpdateEditCommands();
    });
    connect(mmKeys, &QTextEdit::selectionChanged, this, &TfrmEditor::UpdateEditCommands);
    connect(mmKeys, &QTextEdit::undoAvailable, this, &TfrmEditor::UpdateEditCommands);
    connect(mmKeys, &QTextEdit::cursorPositionChanged, this, &TfrmEditor::UpdateFormatControls);
    connect(mmKeys, &QTextEdit::customContextMenuRequested, this, [this](const QPoint& pos) {
        UpdateEditCommands();
        // The position comes in the coordinates of the box's viewport.
        ReplacementMenu->popup(mmKeys->viewport()->mapToGlobal(pos));
    });
    connect(mmNotes, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_) {
            SetModified(true);
        }
    });
    connect(cbxRichText, &QCheckBox::toggled, this, [this](bool on) {
        tbrRichText->setVisible(on);
        if (!loading_) {
            SetModified(true);
        }
        UpdateFormatControls();
    });

    connect(Action(C::Bold), &QAction::triggered, this, [this](bool on) {
        ApplyCharFormat(
            [on](QTextCharFormat& f) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    });
    connect(Action(C::Italics), &QAction::triggered, this, [this](bool on) {
        ApplyCharFormat([on](QTextCharFormat& f) { f.setFontItalic(on); });
    });
    connect(Action(C::Underline), &QAction::triggered, this, [this](bool on) {
        ApplyCharFormat([on](QTextCharFormat& f) { f.setFontUnderline(on); });
    });
    connect(Action(C::Strikeout), &QAction::triggered, this, [this](bool on) {
        ApplyCharFormat([on](QTextCharFormat& f) { f.setFontStrikeOut(on); });
    });
    connect(Action(C::AlignLeft), &QAction::triggered, this,
            [this] { SetAlignment(Qt::AlignLeft); });
    connect(Action(C::AlignCenter), &QAction::triggered, this,
            [this] { SetAlignment(Qt::AlignHCenter); });
    connect(Action(C::AlignRight), &QAction::triggered, this,
            [this] { SetAlignment(Qt::AlignRight); });
    connect(cmbxColor, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (updatingFormat_ || index < 0) {
            return;
        }
        const QColor colour = cmbxColor->itemData(index).value<QColor>();
        ApplyCharFormat([colour](QTextCharFormat& f) { f.setForeground(colour); });
    });
    connect(cmbxFont, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        if (updatingFormat_) {
            return;
        }
        const QString family = font.family();
        ApplyCharFormat([family](QTextCharFormat& f) { f.setFontFamilies({family}); });
    });
    connect(cxcbxSize, &QComboBox::activated, this, [this] { ApplyFontSize(); });
}

bool TfrmEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtName) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            if (text.size() == 1 && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                const std::string ansi = AnsiCodePage().FromUtf8(text.toStdString());
                const auto byte = ansi.empty() ? 0 : static_cast<unsigned char>(ansi[0]);
                if (text == " " || (ansi.size() == 1 && Activation().InvalidChars.test(byte))) {
                    return true; // discarded
                }
            }
        } else if (event->type() == QEvent::KeyRelease || event->type() == QEvent::FocusIn ||
                   event->type() == QEvent::FocusOut) {
            UpdateEditCommands();
            EnableDisable();
        }
    } else if (watched == mmKeys && event->type() == QEvent::FocusIn) {
        UpdateEditCommands();
    } else if (watched == cxcbxSize && event->type() == QEvent::FocusOut) {
        ApplyFontSize();
    }
    return QMainWindow::eventFilter(watched, event);
}

TActivationSettings TfrmEditor::Activation() const {
    const config::TConfigManager& c = ctx_.Config;
    TActivationSettings s;
    s.UseSuffix = c.Boolean("Use Suffix");
    s.Punctuation = c.Boolean("Punctuation");
    s.SolitaryUsage = c.Boolean("Solitary Usage");
    s.Prefix = c.Text("Prefix");
    s.InvalidChars = c.SeparatorSet();
    return s;
}

void TfrmEditor::EnableDisable() {
    const std::string name = AnsiCodePage().FromUtf8(edtName->text().toStdString());
    pnlPlaybackBar->Show(PlaybackInfoFor(name, Activation()));
}

void TfrmEditor::SetModified(bool modified) {
    modified_ = modified;
    UpdateCaption();
}

void TfrmEditor::UpdateCaption() {
    setWindowTitle("Modify Keys - [" + edtName->text() + "]" + (modified_ ? "*" : ""));
}

void TfrmEditor::UpdateEditCommands() {
    using C = EditorCommand;
    const bool nameSel = edtName->hasFocus() && edtName->hasSelectedText();
    const bool keysSel = mmKeys->textCursor().hasSelection();
    const bool keysFocus = mmKeys->hasFocus() || !edtName->hasFocus();
    Action(C::Cut)->setEnabled(nameSel || (keysFocus && keysSel));
    Action(C::Copy)->setEnabled(nameSel || (keysFocus && keysSel));
    Action(C::Delete)->setEnabled(keysSel);
    Action(C::SelectAll)->setEnabled(!mmKeys->document()->isEmpty());
    Action(C::Undo)->setEnabled(mmKeys->document()->isUndoAvailable());
    Action(C::Paste)->setEnabled(true);
}

void TfrmEditor::InsertTag(const QString& text) {
    QTextCursor cursor = mmKeys->textCursor();
    cursor.insertText(text);
    mmKeys->setTextCursor(cursor);
    mmKeys->setFocus();
}

void TfrmEditor::ApplyCharFormat(const std::function<void(QTextCharFormat&)>& change) {
    if (updatingFormat_) {
        return;
    }
    QTextCharFormat fmt;
    change(fmt);
    mmKeys->mergeCurrentCharFormat(fmt);
    mmKeys->setFocus();
    SetModified(true);
}

void TfrmEditor::SetAlignment(Qt::Alignment alignment) {
    if (updatingFormat_) {
        return;
    }
    mmKeys->setAlignment(alignment);
    mmKeys->setFocus();
    SetModified(true);
    UpdateFormatControls();
}

void TfrmEditor::ApplyFontSize() {
    if (updatingFormat_) {
        return;
    }
    bool ok = false;
    int size = cxcbxSize->currentText().trimmed().toInt(&ok);
    if (!ok || size <= 0) {
        size = 8;
    }
    if (AllOfSize(*mmKeys, size)) {
        return;
    }
    ApplyCharFormat([size](QTextCharFormat& f) { f.setFontPointSize(size); });
}

void TfrmEditor::UpdateFormatControls() {
    using C = EditorCommand;
    updatingFormat_ = true;
    const QTextCharFormat fmt = mmKeys->currentCharFormat();
    Action(C::Bold)->setChecked(fmt.fontWeight() > QFont::Medium);
    Action(C::Italics)->setChecked(fmt.fontItalic());
    Action(C::Underline)->setChecked(fmt.fontUnderline());
    Action(C::Strikeout)->setChecked(fmt.fontStrikeOut());
    const Qt::Alignment align = mmKeys->alignment() & Qt::AlignHorizontal_Mask;
    Action(C::AlignCenter)->setChecked(align & Qt::AlignHCenter);
    Action(C::AlignRight)->setChecked((align & Qt::AlignRight) != 0);
    Action(C::AlignLeft)->setChecked(!(align & (Qt::AlignHCenter | Qt::AlignRight)));
    const QColor colour =
        fmt.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : fmt.foreground().color();
    cmbxColor->setCurrentIndex(cmbxColor->findData(colour));
    const QStringList families = fmt.fontFamilies().toStringList();
    cmbxFont->setCurrentFont(
        QFont(families.isEmpty() ? mmKeys->font().family() : families.front()));
    const double size = fmt.fontPointSize() > 0 ? fmt.fontPointSize() : mmKeys->font().pointSizeF();
    cxcbxSize->setEditText(QString::number(qRound(size)));
    updatingFormat_ = false;
}

void TfrmEditor::ApplyScriptFont() {
    const config::TConfigManager& c = ctx_.Config;
    QFont font(QString::fromStdString(AnsiCodePage().ToUtf8(c.Text("Script Font"))));
    const int size = c.Integer("Script Font Size");
    font.setPointSize(size > 0 ? size : 8);
    font.setBold(c.Boolean("Script Font Bold"));
    font.setItalic(c.Boolean("Script Font Italic"));
    font.setUnderline(c.Boolean("Script Font Underline"));
    font.setStrikeOut(c.Boolean("Script Font Strikeout"));
    mmKeys->setFont(font);
    mmKeys->document()->setDefaultFont(font);
}

void TfrmEditor::OpenFind(bool replace) {
    TfrmFindReplace::Execute(
        this, replace ? TFindMode::EditReplace : TFindMode::EditFind, ctx_.Config,
        [this](const QString& text, bool matchCase) {
            search_.SetEditorFindText(*mmKeys, text, matchCase);
        },
        [this](const QString& find, const QString& with, bool all, bool matchCase) {
            if (search_.EditorReplace(*mmKeys, find, with, all, matchCase) > 0) {
                SetModified(true);
            }
        });
}

void TfrmEditor::FindAgain() {
    if (search_.HasFindText()) {
        search_.EditorFindNext(*mmKeys);
    } else {
        OpenFind(false);
    }
}

} // namespace tavlets::ui
