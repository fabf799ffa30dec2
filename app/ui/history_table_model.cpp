/*
 * Presents the rounds, stored oldest first, as a flat table with the newest on top. The stored
 * order is left alone: data turns a row number into an index from the end at each read. Cell text,
 * header and alignment come from the column descriptions fetched once at construction.
 */
#include "ui/history_table_model.h"

#include "practice/ear_test/round_columns.h"

namespace nadavex {

HistoryTableModel::HistoryTableModel(QObject* parent)
    : QAbstractTableModel(parent), columns_(TableColumns()) {}

void HistoryTableModel::setRounds(std::vector<RoundRecord> rounds) {
  // The new rounds go in between the two reset calls, so attached views drop their old indexes and
  // counts.
  beginResetModel();
  rounds_ = std::move(rounds);
  endResetModel();
}

int HistoryTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rounds_.size());
}

int HistoryTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant HistoryTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  const RoundColumn& column = *columns_[static_cast<std::size_t>(index.column())];
  if (role == Qt::TextAlignmentRole) {
    return QVariant::fromValue(
        Qt::AlignVCenter |
        (column.tableAlign == ColumnAlign::kLeft ? Qt::AlignLeft : Qt::AlignRight));
  }
  if (role != Qt::DisplayRole) return {};
  // With 5 rounds, row 0 reads index 4 and row 4 reads index 0; the row check above keeps this
  // from wrapping.
  const RoundRecord& r = rounds_[rounds_.size() - 1 - static_cast<std::size_t>(index.row())];
  return QString::fromStdString(column.tableText(r));
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  if (section < 0 || section >= columnCount()) return {};
  return QString::fromLatin1(columns_[static_cast<std::size_t>(section)]->tableHeader);
}

}  // namespace nadavex
