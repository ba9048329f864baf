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

# OpenBLAS's archive, beside the shared library found above (the same build
# of it: the alternatives link resolved to its real directory), for the
# programs that link it statically (TavroProgramLinking.cmake). Empty when
# the BLAS in use is not OpenBLAS or its package ships no archive.
set(TAVRO_OPENBLAS_ARCHIVE "")
foreach(_blas_lib IN LISTS BLAS_LIBRARIES)
  if(_blas_lib MATCHES "libopenblas[^/]*\\.so" AND EXISTS "${_blas_lib}")
    get_filename_component(_blas_real "${_blas_lib}" REALPATH)
    get_filename_component(_blas_dir "${_blas_real}" DIRECTORY)
    if(EXISTS "${_blas_dir}/libopenblas.a")
      set(TAVRO_OPENBLAS_ARCHIVE "${_blas_dir}/libopenblas.a")
    endif()
    break()
  endif()
endforeach()
# The archive's LAPACK part is compiled Fortran; most of it needs nothing of
# the Fortran runtime, so it is linked only where a member asks for it.
find_library(TAVRO_GFORTRAN_LIBRARY NAMES gfortran libgfortran.so.5)
