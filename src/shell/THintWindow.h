#pragma once
// The hint of suffix mode: a small borderless window, always on top and without
// a taskbar button, that shows which tavlet the next suffix key would fire.
// Its caption is "Tavlets Hint".

#include <QLabel>
#include <QWidget>

namespace tavlets::shell {

class THintWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int Width = 254;
    static constexpr int Height = 39;

    explicit THintWindow(QWidget* parent = nullptr);

    // name and text are UTF-8 already; position is "Hint Position".
    void ShowHint(const QString& name, const QString& text, int position);

    QString ShownName() const { return name_->text(); }
    QString ShownText() const { return text_->text(); }

private:
    QLabel* name_;
    QLabel* text_;
};

} // namespace tavlets::shell
