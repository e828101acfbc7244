#include "TPlaybackBar.h"

#include "TWebPages.h"

#include "common/TCodePage.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>

namespace tavlets::ui {

namespace {

constexpr const char* kSpaceOrEnter = "<SPACE> or <ENTER>";
const QString kHelpPage = QString(kMakerSite) + QStringLiteral("help/playback.htm#");

QString FromAnsi(const std::string& text) {
    return QString::fromStdString(AnsiCodePage().ToUtf8(text));
}

} // namespace

TPlaybackInfo PlaybackInfoFor(const std::string& name, const TActivationSettings& s) {
    TPlaybackInfo info;
    if (name.empty()) {
        return info;
    }
    info.Visible = true;
    for (const char c : name) {
        if (s.InvalidChars.test(static_cast<unsigned char>(c))) {
            info.BadChars.push_back(c);
        }
    }
    if (!info.BadChars.empty()) {
        info.Bad = true;
        info.Instruction = "Warning: ";
        info.Middle = " This tavlet cannot be launched  ";
        info.ToolTip = "This tavlet cannot be played back because\r\n" + info.BadChars + " " +
                       (info.BadChars.size() == 1 ? "is" : "are") +
                       " in the list of \"Solitary Usage Separator Characters\". " + "\r\n" +
                       "\r\n" + "Click mouse for more details.";
        info.HelpCode = "errch";
        return info;
    }
    info.Instruction = "To play back:";
    info.Middle = FromAnsi(name);
    std::string tip = "Type these keys to play back this tavlet. \r\n";
    if (s.UseSuffix) {
        info.Suffix = s.Punctuation ? "<SPACE> or <ENTER> or <Punctuation Key>" : kSpaceOrEnter;
        info.SuffixShown = true;
        if (s.SolitaryUsage) {
            info.Prefix = kSpaceOrEnter;
            info.PrefixShown = true;
        }
        tip += "\r\n";
        if (s.SolitaryUsage) {
            tip += std::string("You need to type '") + kSpaceOrEnter +
                   "' before the tavlet activation " + "\r\n" +
                   "because the Solitary Usage option is enabled." + "\r\n\r\n";
        }
        if (s.Punctuation) {
            tip += std::string("You need to type ") + kSpaceOrEnter +
                   " or a punctuation key after " + "\r\n" +
                   "the tavlet activation because the Suffix Keys and Use Punctuation " + "\r\n" +
                   "Characters options are enabled." + "\r\n";
        } else {
            tip += std::string("You need to type ") + kSpaceOrEnter + " " +
                   "after the tavlet activation " + "\r\n" +
                   "because the Suffix Keys option is enabled." + "\r\n";
        }
        info.HelpCode =
            s.Punctuation ? (s.SolitaryUsage ? "ssp" : "sp") : (s.SolitaryUsage ? "ss" : "s");
    } else {
        if (!s.Prefix.empty()) {
            info.Prefix = FromAnsi(s.Prefix);
            info.PrefixShown = true;
        } else if (s.SolitaryUsage) {
            info.Prefix = kSpaceOrEnter;
            info.PrefixShown = true;
        } else {
            info.PrefixShown = true; // shown empty
        }
        if (s.SolitaryUsage || !s.Prefix.empty()) {
            tip += "\r\n";
        }
        if (s.SolitaryUsage && s.Prefix.empty()) {
            tip += std::string("You need to type '") + kSpaceOrEnter + "' before the " + "\r\n" +
                   "tavlet activation because the Solitary Usage option is enabled." + "\r\n";
        }
        if (!s.Prefix.empty()) {
            tip += "You need to type '" + s.Prefix + "' before the tavlet activation " + "\r\n" +
                   "because the Prefix Keys option is enabled. " + "\r\n";
        }
        info.HelpCode =
            !s.Prefix.empty() ? (s.SolitaryUsage ? "pks" : "pk") : (s.SolitaryUsage ? "ps" : "p");
    }
    tip += "\r\nClick mouse for more details.";
    info.ToolTip = tip;
    return info;
}

TPlaybackBar::TPlaybackBar(QWidget* parent) : QFrame(parent) {
    setObjectName("pnlPlaybackBar");
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    const int gap = logicalDpiX() > 0 ? 5 * logicalDpiX() / 96 : 5;
    outer->setSpacing(gap);
    lblPlaybackInstructions = new QLabel("To play back:", this);
    lblPlaybackInstructions->setObjectName("lblPlaybackInstructions");
    outer->addWidget(lblPlaybackInstructions);

    pnlPlayback = new QFrame(this);
    pnlPlayback->setObjectName("pnlPlayback");
    pnlPlayback->setAutoFillBackground(true);
    QPalette tipColours = pnlPlayback->palette();
    tipColours.setColor(QPalette::Window, palette().color(QPalette::ToolTipBase));
    tipColours.setColor(QPalette::WindowText, palette().color(QPalette::ToolTipText));
    pnlPlayback->setPalette(tipColours);
    pnlPlayback->setFrameShape(QFrame::Box);
    auto* inner = new QHBoxLayout(pnlPlayback);
    inner->setContentsMargins(3, 1, 3, 1);
    inner->setSpacing(2);
    lblPlaybackPrefix = new QLabel(pnlPlayback);
    lblPlaybackPrefix->setObjectName("lblPlaybackPrefix");
    lblPlayback = new QLabel(pnlPlayback);
    lblPlayback->setObjectName("lblPlayback");
    lblPlaybackSuffix = new QLabel(pnlPlayback);
    lblPlaybackSuffix->setObjectName("lblPlaybackSuffix");
    for (QLabel* grey : {lblPlaybackPrefix, lblPlaybackSuffix}) {
        QPalette p = grey->palette();
        p.setColor(QPalette::WindowText, Qt::gray);
        grey->setPalette(p);
    }
    inner->addWidget(lblPlaybackPrefix);
    inner->addWidget(lblPlayback);
    inner->addWidget(lblPlaybackSuffix);
    outer->addWidget(pnlPlayback);
    outer->addSpacing(gap * 2);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    hide();
}

void TPlaybackBar::Show(const TPlaybackInfo& info) {
    info_ = info;
    if (!info.Visible) {
        hide();
        return;
    }
    lblPlaybackInstructions->setText(info.Instruction);
    lblPlaybackPrefix->setText(info.Prefix);
    lblPlaybackPrefix->setVisible(info.PrefixShown && !info.Prefix.isEmpty());
    lblPlaybackSuffix->setText(info.Suffix);
    lblPlaybackSuffix->setVisible(info.SuffixShown);
    lblPlayback->setText(info.Middle);
    QPalette p = lblPlayback->palette();
    p.setColor(QPalette::WindowText,
               info.Bad ? QColor(128, 0, 0) : palette().color(QPalette::WindowText));
    lblPlayback->setPalette(p);
    setToolTip(QString::fromStdString(AnsiCodePage().ToUtf8(info.ToolTip)));
    show();
}

void TPlaybackBar::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || info_.HelpCode.empty()) {
        return;
    }
    if (opener_) {
        opener_(info_.HelpCode);
    } else {
        QDesktopServices::openUrl(QUrl(kHelpPage + QString::fromStdString(info_.HelpCode)));
    }
}

} // namespace tavlets::ui
