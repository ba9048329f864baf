# How the programs link, as against the libraries' tests and benchmarks.
#
# A short run of a program is mostly start-up when its libraries are large:
# the dynamic loader resolves OpenBLAS's many thousand symbols and those of
# the C++ runtime and copies the pages it relocates before main runs (about
# 8 ms of a run at n = 500). OpenBLAS therefore comes from its archive, and
# (outside the sanitizer and fuzz builds, where start-up does not matter and
# the sanitizer runtimes expect the shared C++ runtime) the programs take the
# C++ runtime statically. They stay position-independent: a
# position-dependent link saves OpenBLAS's per-processor tables of function
# addresses from being relocated at every start (about 1.5 ms and 30 page
# faults), which is not worth giving up the randomised addresses of code that
# reads files from anywhere.

# LAPACK and BLAS for tavro_virerudezudevava's code and its tests: OpenBLAS's
# OpenMP archive, which TavroDependencies.cmake insists on.
add_library(tavro_openblas_archive STATIC IMPORTED)
set_target_properties(tavro_openblas_archive PROPERTIES IMPORTED_LOCATION "${TAVRO_OPENMP_OPENBLAS_ARCHIVE}")
set(_tavro_archive_deps OpenMP::OpenMP_CXX m)
if(TAVRO_GFORTRAN_LIBRARY)
  list(PREPEND _tavro_archive_deps "-Wl,--push-state,--as-needed" "${TAVRO_GFORTRAN_LIBRARY}" "-Wl,--pop-state")
endif()
set_target_properties(tavro_openblas_archive PROPERTIES INTERFACE_LINK_LIBRARIES "${_tavro_archive_deps}")
add_library(tavro_lapack INTERFACE)
target_link_libraries(tavro_lapack INTERFACE tavro_openblas_archive)

# tavro_program_linking(<target>): links the executable <target> the way the
# programs are linked (see above).
function(tavro_program_linking target)
  if(NOT TAVRO_SANITIZE AND NOT TAVRO_FUZZ)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
