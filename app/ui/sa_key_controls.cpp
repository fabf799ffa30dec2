/*
 * Makes the two boxes that choose Sa and converts between them and a frequency. The key box's
 * index is the index into kSaKeys, so its items must stay in that table's order.
 */
#include "ui/sa_key_controls.h"

#include <QComboBox>
#include <QSpinBox>

#include "practice/sing/just_swaras.h"

namespace nadavex {

QComboBox* MakeSaKeyBox() {
  auto* box = new QComboBox;
  box->setObjectName(QStringLiteral("cboKey"));
  for (const sing::SaKey& key : sing::kSaKeys) {
    box->addItem(QStringLiteral("%1  (%2)").arg(key.note, key.kattai));
  }
  box->setAccessibleName(QStringLiteral("Sa key"));
  return box;
}

QSpinBox* MakeSaFineBox() {
  auto* box = new QSpinBox;
  box->setObjectName(QStringLiteral("spnFine"));
  box->setRange(-50, 50);
  box->setSuffix(QStringLiteral(" cents"));
  box->setAccessibleName(QStringLiteral("Sa fine tuning"));
  return box;
}

// Each box emits its own change signal, so a listener can see the new key with the old fine tuning
// for a moment.
void ShowSa(QComboBox& keyBox, QSpinBox& fineBox, double saHz) {
  const sing::SaChoice choice = sing::SaChoiceOf(saHz);
  keyBox.setCurrentIndex(choice.key);
  fineBox.setValue(choice.fineCents);
}

double SaHzOf(const QComboBox& keyBox, const QSpinBox& fineBox) {
  return sing::SaHzOf(keyBox.currentIndex(), fineBox.value());
}

}  // namespace nadavex
