find_package(Threads REQUIRED)
find_package(spdlog REQUIRED)
find_package(GTest REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(MPFR REQUIRED IMPORTED_TARGET mpfr)
pkg_check_modules(GMP REQUIRED IMPORTED_TARGET gmp)

# Debian's reference LAPACK and BLAS, named by their own folders: the generic
# liblapack.so.3 is an alternatives link that an optimised BLAS may take over,
# and those give different last bits. The run path keeps the loader on them.
set(KELVARA_LAPACK_DIR /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/lapack)
set(KELVARA_BLAS_DIR /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/blas)
find_library(KELVARA_LAPACK_LIB NAMES liblapack.so.3 lapack PATHS ${KELVARA_LAPACK_DIR} NO_DEFAULT_PATH REQUIRED)
find_library(KELVARA_BLAS_LIB NAMES libblas.so.3 blas PATHS ${KELVARA_BLAS_DIR} NO_DEFAULT_PATH REQUIRED)
add_library(kelvara_lapack INTERFACE)
target_link_libraries(kelvara_lapack INTERFACE ${KELVARA_LAPACK_LIB} ${KELVARA_BLAS_LIB})
target_link_options(kelvara_lapack INTERFACE
  "LINKER:-rpath,${KELVARA_LAPACK_DIR}:${KELVARA_BLAS_DIR}" "LINKER:--disable-new-dtags")

if(KELVARA_BUILD_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Network Svg PrintSupport Test)
  find_package(QCustomPlotQt6 REQUIRED)
  # The shaper Qt drives, asked by the PDF writer itself which characters
  # each glyph stands for and where each mark goes.
  pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
  # Joins the parts of a long PDF report, whatever layout the engine gives
  # each part's file.
  pkg_check_modules(QPDF REQUIRED IMPORTED_TARGET libqpdf)
endif()
if(KELVARA_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
