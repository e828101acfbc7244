#pragma once
// The editor's "To play back:" bar: what the user must type to fire the tavlet
// named in the name box, or a warning when the name holds characters that
// separate words (the "Invalid Chars" set) and so can never be typed whole.

#include <QFrame>
#include <QString>

#include <bitset>
#include <functional>
#include <string>

class QLabel;

namespace tavlets::ui {

// The activation settings the bar shows.
struct TActivationSettings {
    bool UseSuffix = false;
    bool Punctuation = true;
    bool SolitaryUsage = false;
    std::string Prefix = "//"; // ANSI
    std::bitset<256> InvalidChars;
};

// What the bar shows for a name (ANSI).
struct TPlaybackInfo {
    bool Visible = false;
    bool Bad = false;
    std::string BadChars; // the name's bad characters in order, repeats kept
    QString Instruction;  // "To play back:" or "Warning: "
    QString Prefix;
    bool PrefixShown = false;
    QString Middle;
    QString Suffix;
    bool SuffixShown = false;
    std::string ToolTip;  // ANSI, with "\r\n" line breaks
    std::string HelpCode; // "errch", "ssp", "sp", "ss", "s", "pks", "pk", "ps", "p"
};

TPlaybackInfo PlaybackInfoFor(const std::string& name, const TActivationSettings& settings);

class TPlaybackBar : public QFrame {
    Q_OBJECT
public:
    explicit TPlaybackBar(QWidget* parent = nullptr);

    void Show(const TPlaybackInfo& info);
    const TPlaybackInfo& Info() const { return info_; }
    // Opens the help page of a code; the default opens the web site.
    void SetHelpOpener(std::function<void(const std::string&)> opener) {
        opener_ = std::move(opener);
    }

    QLabel* lblPlaybackInstructions = nullptr;
    QFrame* pnlPlayback = nullptr;
    QLabel* lblPlaybackPrefix = nullptr;
    QLabel* lblPlayback = nullptr;
    QLabel* lblPlaybackSuffix = nullptr;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TPlaybackInfo info_;
    std::function<void(const std::string&)> opener_;
};

} // namespace tavlets::ui
