/*
 * Turns a script of integers into 16-bit samples, mixing wavetable notes with a looping drone.
 * copyLibraryStore has to run first, because dwrbin32 takes its tables, sizes and drone length
 * from the struct's own copies. A rest writes the drone alone; a note first lays out its segment
 * and stage boundaries in samples, then steps a phase through the table. datapos restarts on each
 * call, but srcnt carries on, so the next call continues the drone where the last one stopped.
 */
#include "reference_renderer.h"

#include <cstring>

#include "gamasynth.h"

namespace nadavex::testing {

// The working arrays are copied too, so entries that a render never writes still match the
// library's when compared afterwards.
void ReferenceRenderer::copyLibraryStore() {
  std::memcpy(wtb, ::wtb, sizeof wtb);
  numtb = ::numtb;
  srlen = ::srlen;
  std::memcpy(tblsize, ::tblsize, sizeof tblsize);
  std::memcpy(freq, ::freq, sizeof freq);
  std::memcpy(dur, ::dur, sizeof dur);
  std::memcpy(trans, ::trans, sizeof trans);
  std::memcpy(sampstdur, ::sampstdur, sizeof sampstdur);
  std::memcpy(sampsttr, ::sampsttr, sizeof sampsttr);
  std::memcpy(sampsttbl, ::sampsttbl, sizeof sampsttbl);
  std::memcpy(sampstdif, ::sampstdif, sizeof sampstdif);
  datapos = ::datapos;
}

int32_t ReferenceRenderer::dwrbin32(const int32_t* script, int16_t* outBuf, int32_t outBytes,
                                    const int16_t* droneBuf, int32_t rate, int32_t instrument,
                                    int32_t droneWeight) {
  const int32_t tblstcs01[6] = {0, 12, 80, 130, 220, 400};
  const int32_t tblstcs2[6] = {0, 15, 50, 100, 180, 280};

  int32_t maxsamp = outBytes / 2;
  datapos = 0;
  int32_t samppos = 0;
  // The division comes first and truncates: at rate 11025 the second stage starts at 110 * 12 =
  // 1320, not 1323.
  if (instrument == 0 || instrument == 1) {
    for (int k = 0; k < numtb; k++) sampsttbl[k] = (rate / 100) * tblstcs01[k];
  } else if (instrument == 2) {
    for (int k = 0; k < numtb; k++) sampsttbl[k] = (rate / 100) * tblstcs2[k];
  } else {
    sampsttbl[0] = 0;
  }

  while (true) {
    int32_t code = script[datapos];
    if (code == 148) {
      datapos = datapos + 1;
      continue;
    }
    if (code == 149) {
      datapos = datapos + 1;
      return samppos;
    }
    if (code == 139) return -1;
    datapos = datapos + 1;
    int32_t m = code - 150;
    // An unknown code is taken to carry one operand, so both are skipped.
    if (m < 0 || m > 20) {
      datapos = datapos + 1;
      continue;
    }

    if (m == 0) {
      // A rest: the drone alone.
      int32_t restsamp = (rate * script[datapos]) / 100;
      datapos = datapos + 1;
      while (restsamp > 0) {
        if (srcnt >= srlen) srcnt = 0;
        int32_t droneSample = droneBuf[srcnt];
        int32_t v = (droneWeight * droneSample) / (droneWeight + 10);
        outBuf[samppos] = (int16_t)(v & 0xffff);
        srcnt = srcnt + 1;
        if (srcnt == srlen) srcnt = 0;
        restsamp = restsamp - 1;
        samppos = samppos + 1;
        // A rest stops only once it is past maxsamp, so it can store maxsamp + 1 samples; outBuf
        // must have room for outBytes / 2 + 1.
        if (samppos > maxsamp) return samppos;
      }
      continue;
    }

    // A note of m pitch points.
    int32_t noteWord = script[datapos];
    datapos = datapos + 1;
    int32_t level = noteWord / 100;
    int32_t set = noteWord % 100;
    // Word 405 means level 4 on set 5; a bare 5 has level 0 and plays at full gain, like 9 and
    // above.
    if (level == 0) level = 9;
    if (level > 9) level = 9;
    float gain = (float)level / 9.0f;
    if (set > 10) return -10 * set;
    int32_t tlen = tblsize[set];

    int32_t totdur = 0;
    for (int i = 0; i < m - 1; i++) {
      freq[i] = script[datapos];
      datapos = datapos + 1;
      dur[i] = script[datapos];
      datapos = datapos + 1;
      trans[i] = script[datapos];
      datapos = datapos + 1;
      totdur = totdur + dur[i] + trans[i];
    }
    freq[m - 1] = script[datapos];
    datapos = datapos + 1;
    dur[m - 1] = script[datapos];
    datapos = datapos + 1;
    totdur = totdur + dur[m - 1];

    int32_t totsamp = (rate * totdur) / 100;
    // Each segment truncates separately, so the end can fall short of totsamp: 5, 30 and 5 at rate
    // 11025 give 551 + 3307 + 551 = 4409 against 4410.
    sampstdur[0] = 0;
    for (int i = 1; i < m; i++) {
      sampsttr[i - 1] = sampstdur[i - 1] + (rate * dur[i - 1]) / 100;
      sampstdur[i] = sampsttr[i - 1] + (rate * trans[i - 1]) / 100;
    }
    sampsttr[m - 1] = sampstdur[m - 1] + (rate * dur[m - 1]) / 100;
    // These starts count back from the note's end, so they are redone per note. In a short note
    // they do not ascend: 1000 samples at rate 11025 put entry 2 at -1756, and the search below
    // jumps from stage 0 to stage 3.
    if (instrument == 3 || instrument == 4) {
      sampsttbl[0] = 0;
      sampsttbl[1] = rate / 20;
      sampsttbl[2] = totsamp - rate / 4;
      sampsttbl[3] = totsamp - rate / 10;
      sampsttbl[4] = totsamp;
    }
    for (int k = 0; k <= numtb - 2; k++) sampstdif[k] = sampsttbl[k + 1] - sampsttbl[k];

    float phase = 0.0f;
    int32_t notecnt = 0;

    // One sample at the current phase and notecnt, stored at samppos.
    auto makeSample = [&]() -> int16_t {
      int64_t iphase = (int64_t)phase;  // phases here stay far below 2^63
      int32_t idx = (int32_t)(iphase % tlen);
      int32_t nxt = idx + 1;
      if (nxt == tlen) nxt = 0;
      float frac = phase - (float)iphase;

      int32_t stage = -2;
      // The first start above notecnt ends the current stage; with none found, the last pair of
      // tables applies, so stage + 1 stays below numtb.
      for (int k = 0; k <= numtb - 2; k++) {
        if (notecnt < sampsttbl[k]) {
          stage = k - 1;
          break;
        }
      }
      if (stage == -2) stage = numtb - 2;

      int32_t a = wtb[set][stage][idx];
      int32_t b = wtb[set][stage][nxt];
      int32_t stval = (int32_t)((double)a + (double)(b - a) * (double)frac);
      int32_t na = wtb[set][stage + 1][idx];
      int32_t nb = wtb[set][stage + 1][nxt];
      int32_t nsval = (int32_t)((double)na + (double)(nb - na) * (double)frac);
      // 64 bits are needed: a difference of 65535 over 40000 samples exceeds 2^31. Halfway between
      // starts 1320 and 8800, at notecnt 5060, half the difference is added.
      int64_t product = (int64_t)(nsval - stval) * (int64_t)(notecnt - sampsttbl[stage]);
      int64_t blend = product / sampstdif[stage];
      if (instrument <= 2 && notecnt > sampsttbl[5]) {
        stval = 0;
        blend = 0;
      }
      if (srcnt >= srlen) srcnt = 0;
      int32_t droneSample = droneBuf[srcnt];
      int32_t noteTimesTen = 10 * (stval + (int32_t)blend);
      int32_t droneTimesWeight = droneWeight * droneSample;
      double mixed = ((double)noteTimesTen * (double)gain + (double)droneTimesWeight) /
                     (double)(droneWeight + 10);
      int32_t val = (int32_t)mixed;
      int16_t stored = (int16_t)(val & 0xffff);
      outBuf[samppos] = stored;
      return stored;
    };

    for (int i = 0; i < m; i++) {
      // Frequencies are in tenths of a hertz: 1648 on an 80-sample table at rate 11025 moves the
      // phase about 1.196 per sample.
      float phinc = (float)(((double)tlen * (double)freq[i]) / (double)rate / 10.0);
      while (notecnt < sampsttr[i]) {
        phase = phase + phinc;
        makeSample();
        srcnt = srcnt + 1;
        if (srcnt == srlen) srcnt = 0;
        samppos = samppos + 1;
        notecnt = notecnt + 1;
        if (samppos >= maxsamp) return samppos;
      }
      if (i < m - 1) {
        int32_t glsamp = (int32_t)((double)trans[i] * (double)rate / 100.0);
        float glfreq = (float)freq[i];
        float glstep = 0.0f;
        if (glsamp > 0) glstep = (float)((double)(freq[i + 1] - freq[i]) / (double)glsamp);
        while (notecnt < sampstdur[i + 1]) {
          glfreq = glfreq + glstep;
          double increment = (double)tlen * (double)glfreq / (double)rate / 10.0;
          // The phase runs on from the steady part and is narrowed to float at each step; keeping
          // it in double would change the rounding.
          phase = (float)((double)phase + increment);
          makeSample();
          notecnt = notecnt + 1;
          srcnt = srcnt + 1;
          if (srcnt == srlen) srcnt = 0;
          samppos = samppos + 1;
          if (samppos >= maxsamp) return samppos;
        }
      }
    }
    if (samppos >= maxsamp) return samppos;
  }
}

}  // namespace nadavex::testing
