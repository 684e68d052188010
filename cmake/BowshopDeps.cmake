# System libraries, all from Debian packages that scripts/setup installs.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(Boost 1.74 REQUIRED)

pkg_check_modules(GLIBMM REQUIRED IMPORTED_TARGET glibmm-2.4)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GLESV1 REQUIRED IMPORTED_TARGET glesv1_cm)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(UNITTESTPP REQUIRED IMPORTED_TARGET UnitTest++)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
# vorbisenc.pc leaves libvorbis and libogg, which the encoder also calls, to Requires.private.
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)

if(BOWSHOP_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(BOWSHOP_BENCH)
  find_package(benchmark REQUIRED)
endif()
