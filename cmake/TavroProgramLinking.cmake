# How the programs link, as against the libraries' tests and benchmarks.
#
# A short run of a program is mostly start-up when its libraries are large:
# the dynamic loader resolves OpenBLAS's many thousand symbols and those of
# the C++ runtime and copies the pages it relocates before main runs: some
# 15% of the CPU samples of a run at n = 500. The programs therefore take OpenBLAS
# from its archive, and (outside the sanitizer and fuzz builds, where start-up
# does not matter and the sanitizer runtimes expect the shared C++ runtime)
# the C++ runtime statically. They stay position-independent: a
# position-dependent link saves OpenBLAS's per-processor tables of function
# addresses from being relocated at every start (about 1.5 ms and 30 page
# faults), which is not worth giving up the randomised addresses of code that
# reads files from anywhere. The libraries' own tests keep the shared
# OpenBLAS.

# LAPACK for code that programs and tests share: the archive for a target
# that set TAVRO_STATIC_OPENBLAS (tavro_program_linking below), the shared
# library for everything else.
add_library(tavro_lapack INTERFACE)
if(TAVRO_OPENBLAS_ARCHIVE)
  add_library(tavro_openblas_archive STATIC IMPORTED)
  set_target_properties(tavro_openblas_archive PROPERTIES IMPORTED_LOCATION "${TAVRO_OPENBLAS_ARCHIVE}")
  set(_tavro_archive_deps Threads::Threads m)
  if(TAVRO_GFORTRAN_LIBRARY)
    list(PREPEND _tavro_archive_deps "-Wl,--push-state,--as-needed" "${TAVRO_GFORTRAN_LIBRARY}"
         "-Wl,--pop-state")
  endif()
  set_target_properties(tavro_openblas_archive PROPERTIES INTERFACE_LINK_LIBRARIES "${_tavro_archive_deps}")
  # The thread controls the code refers to weakly (apps/virerudezudevava/
  # blas_threads.cpp, so that other BLAS libraries link too): a weak
  # reference does not take a member out of an archive, and a control that
  # nothing else needs would be missing, its guard doing nothing.
  set_target_properties(tavro_openblas_archive PROPERTIES INTERFACE_LINK_OPTIONS
    "LINKER:--undefined=openblas_get_parallel,--undefined=openblas_get_num_threads,--undefined=openblas_set_num_threads,--undefined=blas_thread_shutdown_")
  target_link_libraries(tavro_lapack INTERFACE
    "$<IF:$<BOOL:$<TARGET_PROPERTY:TAVRO_STATIC_OPENBLAS>>,tavro_openblas_archive,LAPACK::LAPACK>")
else()
  target_link_libraries(tavro_lapack INTERFACE LAPACK::LAPACK)
endif()

# tavro_program_linking(<target>): links the executable <target> the way the
# programs are linked (see above).
function(tavro_program_linking target)
  set_target_properties(${target} PROPERTIES TAVRO_STATIC_OPENBLAS ON)
  if(NOT TAVRO_SANITIZE AND NOT TAVRO_FUZZ)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
