#pragma once

class QComboBox;
class QSpinBox;

namespace nadavex {

// The learner's Sa as the practice windows choose it: a key of the
// harmonium's octave (C to B, with its kattai) and a fine tuning of up to 50
// cents either way. Each window names the two alike: cboKey and spnFine.
QComboBox* MakeSaKeyBox();
QSpinBox* MakeSaFineBox();
// Shows `saHz` in the two boxes: its nearest key and the cents from it.
void ShowSa(QComboBox& keyBox, QSpinBox& fineBox, double saHz);
// The Sa the two boxes show, in Hz.
double SaHzOf(const QComboBox& keyBox, const QSpinBox& fineBox);

}  // namespace nadavex
