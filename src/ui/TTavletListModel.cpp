#include "TTavletListModel.h"

#include "TavletRowText.h"

#include "common/TCodePage.h"

#include <exception>

namespace tavlets::ui {

TTavletListModel::TTavletListModel(const TMemRecArray& rows, engine::TFormatSettings format,
                                   QObject* parent)
    : QAbstractTableModel(parent), rows_(rows), format_(std::move(format)) {
    italic_.setItalic(true);
}

void TTavletListModel::Reset() {
    beginResetModel();
    endResetModel();
}

void TTavletListModel::SetColours(const QColor& enabled, const QColor& disabled) {
    enabled_ = enabled;
    disabled_ = disabled;
    if (rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, ListColumnCount - 1),
                         {Qt::ForegroundRole});
    }
}

void TTavletListModel::SetFont(const QFont& font) {
    font_ = font;
    italic_ = font;
    italic_.setItalic(true); // disabled rows are always in italics
    if (rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, ListColumnCount - 1), {Qt::FontRole});
    }
}

int TTavletListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_.Count();
}

int TTavletListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ListColumnCount;
}

QVariant TTavletListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rows_.Count()) {
        return {};
    }
    const TMemRec& row = rows_.Get(index.row());
    switch (role) {
    case Qt::DisplayRole:
        try {
            return QString::fromStdString(
                AnsiCodePage().ToUtf8(ListCellText(row, index.column(), letters_, format_)));
        } catch (const std::exception&) {
            return {}; // a row that cannot be produced stays empty
        }
    case Qt::ForegroundRole:
        return row.Enabled ? enabled_ : disabled_;
    case Qt::FontRole:
        return row.Enabled ? font_ : italic_;
    default:
        return {};
    }
}

QVariant TTavletListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        return QString::fromUtf8(ListColumnCaption(section));
    }
    return {};
}

Qt::ItemFlags TTavletListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

int TTavletListModel::FindByNamePrefix(const QString& prefix) const {
    const TCodePage& cp = AnsiCodePage();
    const std::string wanted = cp.UpperCase(cp.FromUtf8(prefix.toStdString()));
    for (int i = 0; i < rows_.Count(); ++i) {
        const std::string name = cp.UpperCase(rows_.Get(i).Name.View());
        if (name.starts_with(wanted)) {
            return i;
        }
    }
    return -1;
}

} // namespace tavlets::ui
