#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "practice/ear_test/round_record.h"

namespace nadavex {

struct RoundColumn;

// The history's rounds as table rows, newest first, made only for the rows
// on screen: 100 000 rounds cost no more than the few shown. The columns
// are those of the round record that the table shows.
class HistoryTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit HistoryTableModel(QObject* parent = nullptr);

  void setRounds(std::vector<RoundRecord> rounds);
  const std::vector<RoundRecord>& rounds() const { return rounds_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  std::vector<const RoundColumn*> columns_;
  std::vector<RoundRecord> rounds_;  // oldest first, as stored
};

}  // namespace nadavex
