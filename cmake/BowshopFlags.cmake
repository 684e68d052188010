# Flags shared by every target of the project.

# The device's char is unsigned; code and data formats rely on it.
add_compile_options(-funsigned-char)

# 64-bit file offsets and inode numbers on every target: on 32-bit ARM, stat and readdir fail with
# EOVERFLOW on file systems with large inode numbers without them. 64-bit targets have them already.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  add_compile_definitions(_FILE_OFFSET_BITS=64)
endif()

set(BOWSHOP_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(BOWSHOP_WERROR)
  list(APPEND BOWSHOP_WARNINGS -Werror)
endif()

if(BOWSHOP_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# lld links the many test programs several times faster than the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld BOWSHOP_HAVE_LLD)
if(BOWSHOP_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Our own targets get the warnings; third-party code compiled in (gtest, benchmark) does not.
function(bowshop_warnings target)
  target_compile_options(${target} PRIVATE ${BOWSHOP_WARNINGS})
endfunction()

# Test programs are straight-line checks that optimisation barely speeds up; compiling them
# unoptimised in the sanitizer build halves their compile time, which is most of the build.
# The same holds for a cross build, whose tests run under emulation anyway.
function(bowshop_test_flags target)
  if(BOWSHOP_SANITIZE OR CMAKE_CROSSCOMPILING)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()
