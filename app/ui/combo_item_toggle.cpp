#include "combo_item_toggle.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QItemSelectionModel>

namespace nadavex {

void ChooseOnItemToggle(QComboBox* box) {
  QItemSelectionModel* selection = box->view()->selectionModel();
  QObject::connect(selection, &QItemSelectionModel::selectionChanged, box,
                   [box](const QItemSelection& selected) {
                     // In the open list the highlight follows the mouse and
                     // the arrows; only a click or Enter chooses there.
                     if (box->view()->isVisible() || selected.indexes().isEmpty()) return;
                     const int row = selected.indexes().first().row();
                     if (row != box->currentIndex()) box->setCurrentIndex(row);
                   });
}

}  // namespace nadavex
