#pragma once
// The tavlet list as a virtual table: rows are produced on request from the
// main window's view table (one record per row, in display order), so a file
// of any size adds no per-row objects. Enabled rows are drawn in the enabled
// colour and font, disabled rows in the disabled colour, in italics.

#include "common/SuffixLetters.h"
#include "common/TMemRecArray.h"
#include "engine/TFormatSettings.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>

namespace tavlets::ui {

class TTavletListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TTavletListModel(const TMemRecArray& rows, engine::TFormatSettings format,
                     QObject* parent = nullptr);

    // The view table was refilled: every row is produced anew.
    void Reset();
    void SetLetters(const SuffixLetters& letters) { letters_ = letters; }
    void SetColours(const QColor& enabled, const QColor& disabled);
    void SetFont(const QFont& font);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The first row whose name, upper-cased, begins with the prefix upper-cased; -1 when none.
    int FindByNamePrefix(const QString& prefix) const;

private:
    const TMemRecArray& rows_;
    engine::TFormatSettings format_;
    SuffixLetters letters_;
    QColor enabled_;
    QColor disabled_;
    QFont font_;
    QFont italic_;
};

} // namespace tavlets::ui
