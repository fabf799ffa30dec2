#include "combo_item_toggle.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QItemSelectionModel>

namespace nadavex {

void ChooseOnItemToggle(QComboBox* box) {
  QItemSelectionModel* selection = box->view()->selectionModel();
  QObject::connect(selection, &QItemSelectionModel::selectionChanged, box,
                   [box](const QItemSelection& selected) {
                     if (selected.indexes().isEmpty()) return;
                     const int row = selected.indexes().first().row();
                     if (row != box->currentIndex()) box->setCurrentIndex(row);
                   });
}

}  // namespace nadavex
