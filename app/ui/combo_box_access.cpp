/*
 * Turns a row selected in a combo box's closed list into the box's current item and reports it
 * like a user's own choice.
 */
#include "ui/combo_box_access.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QItemSelectionModel>

namespace nadavex {

void ChooseOnItemToggle(QComboBox& box) {
  QAbstractItemView* list = box.view();
  QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, &box,
                   [&box, list](const QItemSelection& selected) {
                     if (list->isVisible() || selected.indexes().isEmpty()) return;
                     const int row = selected.indexes().constFirst().row();
                     if (row == box.currentIndex()) return;
                     box.setCurrentIndex(row);
                     // setCurrentIndex does not emit activated, so handlers connected to that
                     // signal would miss the choice.
                     emit box.activated(row);
                   });
}

}  // namespace nadavex
