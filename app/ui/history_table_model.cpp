#include "history_table_model.h"

#include <QDateTime>

#include "practice_texts.h"

namespace nadavex {

namespace {

enum Column {
  kWhen,
  kRound,
  kNote,
  kSa,
  kStart,
  kTuned,
  kError,
  kOutcome,
  kSteps,
  kPeeks,
  kTime,
  kColumns
};

const char* const kHeaders[kColumns] = {"When",       "Round",      "Note",  "Sa (Hz)",
                                        "Start (Hz)", "Tuned (Hz)", "Error", "Outcome",
                                        "Steps",      "Peeks",      "Time"};

QString Hz(float value) {
  return QString::number(static_cast<double>(value), 'f', 1);
}

}  // namespace

void HistoryTableModel::setRounds(std::vector<RoundRecord> rounds) {
  beginResetModel();
  rounds_ = std::move(rounds);
  endResetModel();
}

int HistoryTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rounds_.size());
}

int HistoryTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant HistoryTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const RoundRecord& r = rounds_[rounds_.size() - 1 - static_cast<std::size_t>(index.row())];
  if (role == Qt::TextAlignmentRole) {
    const bool text =
        index.column() == kWhen || index.column() == kNote || index.column() == kOutcome;
    return QVariant::fromValue(Qt::AlignVCenter | (text ? Qt::AlignLeft : Qt::AlignRight));
  }
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case kWhen:
      // The learner's own clock; the export keeps UTC.
      return QDateTime::fromMSecsSinceEpoch(r.finishedAtMs)
          .toLocalTime()
          .toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    case kRound:
      return r.roundInSession;
    case kNote:
      return QString::fromStdString(r.target) +
             (r.instrument == 4 ? QStringLiteral(", flute") : QString());
    case kSa:
      return Hz(r.saHz);
    case kStart:
      return Hz(r.startHz);
    case kTuned:
      return Hz(r.tunedHz);
    case kError:
      return QString::fromStdString(SignedCentsText(r.cents));
    case kOutcome:
      return r.gaveUp ? QStringLiteral("given up") : r.hit ? QStringLiteral("hit") : QString();
    case kSteps:
      return r.steps;
    case kPeeks:
      return r.peeks;
    case kTime:
      return QString::fromStdString(DurationText(r.durationMs));
    default:
      return {};
  }
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  if (section < 0 || section >= kColumns) return {};
  return QString::fromLatin1(kHeaders[section]);
}

}  // namespace nadavex
