# Every dependency is a Debian package; scripts/install-deps installs them.
find_package(Threads REQUIRED)
find_package(OpenMP REQUIRED COMPONENTS CXX)
find_package(Boost 1.74 REQUIRED COMPONENTS program_options filesystem)
find_package(EXPAT REQUIRED)
find_package(Eigen3 3.3 REQUIRED NO_MODULE)
# Prefer OpenBLAS for BLAS; LAPACK follows the BLAS vendor when it provides one.
set(BLA_VENDOR OpenBLAS)
find_package(BLAS)
if(NOT BLAS_FOUND)
  unset(BLA_VENDOR)
  find_package(BLAS REQUIRED)
endif()
find_package(LAPACK REQUIRED)
if(TAVRO_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(TAVRO_BUILD_BENCH)
  find_package(benchmark QUIET)
endif()

# OpenBLAS's OpenMP build as an archive (Debian's libopenblas-openmp-dev), for
# tavro_virerudezudevava and the code it shares with its tests
# (TavroProgramLinking.cmake). The program shares its work out over OpenMP
# itself: this build has no threads of its own (it takes the program's
# OpenMP team) and runs a call on the calling thread alone inside a parallel
# region. The serial build will not do: its work buffers are not guarded,
# and calls from several threads at once (a batch, the blocked LU) give
# wrong numbers at times (2 of 800 concurrent products). Whatever LAPACK the
# system has selected may be that build, so without the archive the programs
# are not configured at all.
find_file(TAVRO_OPENMP_OPENBLAS_ARCHIVE libopenblas.a
          PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/openblas-openmp /usr/lib/openblas-openmp
          NO_DEFAULT_PATH)
if(NOT TAVRO_OPENMP_OPENBLAS_ARCHIVE)
  message(FATAL_ERROR "OpenBLAS's OpenMP build (libopenblas.a in openblas-openmp/) not found: install the Debian "
                      "package libopenblas-openmp-dev (scripts/install-deps does). tavro_virerudezudevava calls "
                      "LAPACK from several threads at once, and the serial OpenBLAS then gives wrong numbers.")
endif()
# The archive's LAPACK part is compiled Fortran; most of it needs nothing of
# the Fortran runtime, so it is linked only where a member asks for it.
find_library(TAVRO_GFORTRAN_LIBRARY NAMES gfortran libgfortran.so.5)
