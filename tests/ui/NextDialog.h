#pragma once
// Works the next modal dialog from inside its own event loop, so that a test
// can open a dialog with exec() and still drive it.

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace tavlets::testing {

// How the dialog is closed when the work is done: Ok presses OK (a dialog
// that refuses it fails the test), Cancel closes it with Cancel unless the
// work closed it already.
enum class DialogEnd { Ok, Cancel };

// The next modal dialog must be a D: work is run on it, then it is closed as
// end says. Anything else fails the test and is closed, so that no dialog is
// left waiting.
template <class D> void WorkNextDialog(DialogEnd end, std::function<void(D&)> work) {
    QTimer::singleShot(0, [end, work] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<D*>(modal);
        if (dialog == nullptr) {
            ADD_FAILURE() << "the expected dialog was not shown";
            if (auto* other = qobject_cast<QDialog*>(modal)) {
                other->reject();
            }
            return;
        }
        work(*dialog);
        if (end == DialogEnd::Ok && dialog->isVisible()) {
            dialog->accept();
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog refused OK";
            }
        }
        if (dialog->isVisible()) {
            dialog->reject();
        }
    });
}

} // namespace tavlets::testing
