#!/usr/bin/env python3
"""Binds libgamasynth.so from another language (ctypes): reads and writes the
store by name and renders a note, as any C-ABI caller would."""
import ctypes
import sys


def main(path):
    lib = ctypes.CDLL(path)
    freqdim = (ctypes.c_int32 * 5).in_dll(lib, "freqdim")
    assert list(freqdim) == [11, 11, 1, 11, 11], list(freqdim)

    # A store as a load would leave it: six stages, set 2 of 80 samples
    # holding the constant 9000, a drone of 100 samples of 300.
    ctypes.c_int32.in_dll(lib, "numtb").value = 6
    tblsize = (ctypes.c_int32 * 12).in_dll(lib, "tblsize")
    tblsize[2] = 80
    wtb = (ctypes.c_int16 * (11 * 6 * 80)).in_dll(lib, "wtb")
    for i in range(2 * 480, 3 * 480):
        wtb[i] = 9000
    ctypes.c_int32.in_dll(lib, "srlen").value = 100
    drone = (ctypes.c_int16 * 100)(*([300] * 100))

    dwrbin32 = lib.dwrbin32
    dwrbin32.restype = ctypes.c_int32
    dwrbin32.argtypes = [ctypes.POINTER(ctypes.c_int32), ctypes.POINTER(ctypes.c_int16),
                         ctypes.c_int32, ctypes.POINTER(ctypes.c_int16), ctypes.c_int32,
                         ctypes.c_int32, ctypes.c_int32, ctypes.c_int32]
    words = [150, 15, 151, 402, 1648, 150, 149, 139]
    script = (ctypes.c_int32 * len(words))(*words)
    out = (ctypes.c_int16 * 50001)()
    result = dwrbin32(script, out, 100000, drone, 11025, 1, 8, 0)
    assert result == 18190, result
    assert ctypes.c_int32.in_dll(lib, "datapos").value == 7
    # Rest: 8 x 300 / 18. Note at level 4: (40000 + 2400) / 18.
    assert out[0] == 133, out[0]
    assert out[1653] == 2355, out[1653]
    sampsttbl = (ctypes.c_int32 * 8).in_dll(lib, "sampsttbl")
    assert list(sampsttbl)[:6] == [0, 1320, 8800, 14300, 24200, 44000]

    lib.LibMain.restype = ctypes.c_int32
    assert lib.LibMain(0, 0, 0, 0) == 1
    try:
        ctypes.c_int32.in_dll(lib, "srcnt")
    except ValueError:
        pass
    else:
        raise AssertionError("srcnt must stay private")
    print("ok")


if __name__ == "__main__":
    main(sys.argv[1])
