# The data files of the program's folder, named once: sounds/ generates
# them, packaging/ installs them, and C++ code that lists them includes the
# generated data_files.h (target nadavex_data_files).

set(NADAVEX_VEENA_TABLE_FILE vnm16a.tbn)
set(NADAVEX_FLUTE_TABLE_FILE flm16b.tbn)
# One tambura drone per sruthi, C to G kattai.
set(NADAVEX_DRONE_FILES sr1e2.wav sr2e.wav sr3e.wav sr4e.wav sr5.wav)
# The drone played where a sruthi's recording is missing.
set(NADAVEX_SILENCE_FILE sil.wav)
set(NADAVEX_HELP_FILE UsingNadavex.txt)

# What nadavex-sounds writes, and every data file the program's folder holds.
set(NADAVEX_SOUND_FILE_NAMES ${NADAVEX_VEENA_TABLE_FILE} ${NADAVEX_FLUTE_TABLE_FILE}
    ${NADAVEX_DRONE_FILES} ${NADAVEX_SILENCE_FILE})
set(NADAVEX_DATA_FILES ${NADAVEX_SOUND_FILE_NAMES} ${NADAVEX_HELP_FILE})

# The lists as C++ initialisers: "a", "b", ...
function(nadavex_cxx_strings out)
  list(TRANSFORM ARGN REPLACE "^(.+)$" "\"\\1\"")
  list(JOIN ARGN ", " text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
nadavex_cxx_strings(NADAVEX_DRONE_FILES_CXX ${NADAVEX_DRONE_FILES})
nadavex_cxx_strings(NADAVEX_DATA_FILES_CXX ${NADAVEX_DATA_FILES})
list(LENGTH NADAVEX_DRONE_FILES NADAVEX_DRONE_FILE_COUNT)
list(LENGTH NADAVEX_DATA_FILES NADAVEX_DATA_FILE_COUNT)

configure_file(${CMAKE_CURRENT_LIST_DIR}/data_files.h.in
               ${CMAKE_BINARY_DIR}/generated/data_files.h @ONLY)
add_library(nadavex_data_files INTERFACE)
target_include_directories(nadavex_data_files INTERFACE ${CMAKE_BINARY_DIR}/generated)
